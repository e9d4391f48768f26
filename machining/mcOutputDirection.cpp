/*
 * Expresses an output direction as a count of anticlockwise quarter turns and derives everything
 * else from it: the matrices there and back, and whether width and height change places. Values
 * outside the known directions fall back to no turn before they are counted.
 */
#include "machining/mcOutputDirection.h"

#include "machining/mcMaterialBlock.h"

namespace {

// Counter-clockwise quarter turns that take the drawing into toolpath
// space for each direction.
int QuarterTurns(int direction)
{
    switch (dz::machining::ValidOutputDirection(direction)) {
    case dz::machining::kHalfTurn: return 2;
    case dz::machining::kQuarterTurnClockwise: return 3;
    case dz::machining::kQuarterTurnAnticlockwise: return 1;
    default: return 0;
    }
}

// Built from the exact cosines and sines, not from an angle: cos(90
// degrees) in floating point is 6e-17, which would smear every coordinate.
geMatrix3 QuarterTurnsMatrix(int turns)
{
    static constexpr double kCos[4] = {1, 0, -1, 0};
    static constexpr double kSin[4] = {0, 1, 0, -1};
    // Brings negative counts into 0 to 3: the way back from 3 turns is -3, which becomes 1, and 3
    // + 1 make a full turn.
    const int t = ((turns % 4) + 4) % 4;
    return {{kCos[t], -kSin[t], 0}, {kSin[t], kCos[t], 0}, {0, 0, 1}};
}

} // namespace

int dz::machining::ValidOutputDirection(int direction)
{
    return direction >= kNoTurn && direction <= kQuarterTurnAnticlockwise ? direction : kNoTurn;
}

bool dz::machining::SwapsSides(int direction)
{
    // Only an odd count of quarter turns lays the width along the height.
    return QuarterTurns(direction) % 2 == 1;
}

geMatrix3 dz::machining::DrawingToToolpath(int direction)
{
    return QuarterTurnsMatrix(QuarterTurns(direction));
}

geMatrix3 dz::machining::ToolpathToDrawing(int direction)
{
    return QuarterTurnsMatrix(-QuarterTurns(direction));
}

geBox2 dz::machining::TurnedBox(const geBox2& box, const geMatrix3& turn)
{
    if (box.IsEmpty())
        return box;
    geBox2 turned;
    for (const gePoint2& corner : {gePoint2(box.minX, box.minY), gePoint2(box.maxX, box.minY),
                                   gePoint2(box.maxX, box.maxY), gePoint2(box.minX, box.maxY)})
        turned.Merge(turn * corner);
    return turned;
}

void dz::machining::SwapBlockSides(mcMaterialBlock& block, int direction)
{
    if (!SwapsSides(direction) || !block.IsDefined())
        return;
    // Height is passed where width belongs and the reverse, so a second call restores the block.
    block.SetBlock(block.InMM(), block.GetHeight(), block.GetWidth(), block.GetThickness(), block.GetXYOrigin(),
                   block.GetXYOriginPoint(), block.GetZOrigin());
}
