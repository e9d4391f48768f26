/*
 * Computes a shallow spherical dome standing in a square pocket and writes it, with its relief,
 * boundary and finishing toolpath, to the given path. The relief samples the finished surface,
 * while the toolpath follows the tip of a ball resting on that surface, so both rest on the same
 * sphere constants. WriteDomeToolpathFile hands the relief, frame and pass to the writer as
 * functions.
 */
#include "tools/MakeSampleProjects/DomeToolpathFile.h"

#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "cad/veEntityGroup.h"
#include "machining/mcMoveListWriter.h"
#include "machining/mcTool.h"
#include "machining/mcToolpath.h"
#include "tools/MakeToolDatabase/ShippedTools.h"
#include "tools/MakeToolpathFixtures/ToolpathFixtures.h"

#include <algorithm>
#include <cmath>

using namespace dz::machining;

namespace {

// The pocket's frame and the dome in it.
constexpr double kFrameLow = 40.0;
constexpr double kFrameHigh = 160.0;
constexpr double kCentre = 100.0;
constexpr double kDomeRadius = 50.0;   // across the floor
constexpr double kDomeHeight = 8.0;    // the pocket's depth, the dome's top at Z 0
// The sphere the dome is cut from: its radius and its centre's Z.
constexpr double kSphere = (kDomeRadius * kDomeRadius + kDomeHeight * kDomeHeight) / (2.0 * kDomeHeight);
// The sphere touches Z 0 at its top. With radius 50 and height 8, kSphere is (2500 + 64) / 16 =
// 160.25, and at 50 mm from the centre the surface is 152.25 - 160.25 = -8, the floor.
constexpr double kSphereZ = -kSphere;
// The finishing pass.
constexpr double kStepover = 2.0;
constexpr double kStep = 2.0;
constexpr double kSafeZ = 5.0;
constexpr double kHomeZ = 20.0;
// Must equal a shipped tool's name exactly; otherwise BallNose finds nothing and FinishingPass
// returns null.
const char* const kBallNose = "Fresa de bola 6 mm";

double Distance(double x, double y)
{
    return std::hypot(x - kCentre, y - kCentre);
}

// The top of the work at (x, y): the dome, or the pocket's floor.
double Surface(double x, double y)
{
    const double d = Distance(x, y);
    const double floor = -kDomeHeight;
    // The distance test keeps the square root's argument positive; the maximum cuts the sphere off
    // at the floor, beyond 50 mm from the centre.
    return d < kSphere ? std::max(floor, kSphereZ + std::sqrt(kSphere * kSphere - d * d)) : floor;
}

// Where the tip of a ball of radius r lies when the ball rests on the work
// above (x, y): its centre on the sphere grown by r, or r above the floor.
double BallTip(double x, double y, double r)
{
    const double d = Distance(x, y);
    const double grown = kSphere + r;
    double centre = -kDomeHeight + r;
    // The higher of the two contacts wins, so the ball cuts into neither. With r = 3 the tip is at
    // 0 over the centre and about -7.85 at 50 mm, reaching the floor only near 50.5 mm.
    if (d < grown)
        centre = std::max(centre, kSphereZ + std::sqrt(grown * grown - d * d));
    return centre - r;
}

std::unique_ptr<mcTool> BallNose()
{
    for (auto& tool : MakeShippedTools())
        if (tool->GetName() == QLatin1String(kBallNose))
            return std::move(tool);
    return nullptr;
}

std::unique_ptr<mcToolpath> FinishingPass()
{
    std::unique_ptr<mcTool> tool = BallNose();
    if (!tool)
        return nullptr;
    // Read before the tool is moved into the toolpath, which leaves the local pointer null.
    const double r = tool->GetRadius(true);
    auto toolpath = std::make_unique<mcToolpath>(QStringLiteral("Acabado de la cúpula"), std::move(tool), nullptr,
                                                 nullptr);
    const std::optional<mcMoveBytes> moves = BuildMoveList([r](mcMoveListWriter& out) {
        const auto at = [r](double x, double y) {
            return mcMovePoint{static_cast<float>(x), static_cast<float>(y), static_cast<float>(BallTip(x, y, r)), 0};
        };
        // Keeps the ball's centre one radius inside the frame, so its side meets the pocket wall
        // without crossing it: 43 to 157 for r = 3.
        const double low = kFrameLow + r;
        const double high = kFrameHigh - r;
        const mcMovePoint home{0, 0, static_cast<float>(kHomeZ), 0};
        const mcMovePoint above{static_cast<float>(low), static_cast<float>(low), static_cast<float>(kSafeZ), 0};
        AddPointRecord(MoveStartPoint, home, out);
        AddLineRecord(MoveRapid, home, above, out);
        AddPointRecord(MoveSegmentStart, above, out);
        mcMovePoint last = at(low, low);
        AddLineRecord(MovePlunge, above, last, out);
        bool forward = true;
        // The margin keeps the last row if the added steps land a hair above the limit; 43 to 157
        // gives 58 rows.
        for (double y = low; y <= high + 1e-9; y += kStepover) {
            // The plunge already stands at the first row's start; later rows are reached by a feed
            // move along the edge.
            if (y > low) {
                const mcMovePoint next = at(last.x, y);
                AddLineRecord(MoveFeed, last, next, out);
                last = next;
            }
            const int steps = static_cast<int>(std::lround((high - low) / kStep));
            for (int i = 1; i <= steps; ++i) {
                // Rows alternate in direction, so each starts at the side where the last one
                // ended.
                const double x = forward ? low + i * kStep : high - i * kStep;
                const mcMovePoint next = at(x, y);
                AddLineRecord(MoveFeed, last, next, out);
                last = next;
            }
            forward = !forward;
        }
        const mcMovePoint up{last.x, last.y, static_cast<float>(kSafeZ), 0};
        AddLineRecord(MoveRetract, last, up, out);
        AddPointRecord(MoveSegmentEnd, up, out);
        AddPointRecord(MoveEnd, home, out);
        return true;
    });
    if (!moves || !toolpath->SetMoveList(*moves))
        return nullptr;
    return toolpath;
}

std::unique_ptr<vdContourGroup> Frame()
{
    auto group = std::make_unique<vdContourGroup>();
    auto frame = std::make_unique<vdContour>(-1, 0.001);
    frame->AddLine2D({kFrameLow, kFrameLow}, {kFrameHigh, kFrameLow}, 1);
    frame->LineTo(kFrameHigh, kFrameHigh);
    frame->LineTo(kFrameLow, kFrameHigh);
    frame->LineTo(kFrameLow, kFrameLow);
    group->AddTail(std::move(frame));
    return group;
}

} // namespace

bool WriteDomeToolpathFile(const QString& path)
{
    constexpr int kCells = 120;
    constexpr double kCell = (kFrameHigh - kFrameLow) / kCells;
    toolpathfixtures::K3m file;
    file.material = {true, kDomeMaterialSize, kDomeMaterialSize, kDomeMaterialThickness, 0};
    file.columns = kCells;
    file.rows = kCells;
    file.reliefWidth = static_cast<float>(kFrameHigh - kFrameLow);
    file.reliefHeight = static_cast<float>(kFrameHigh - kFrameLow);
    file.originX = static_cast<float>(kFrameLow);
    file.originY = static_cast<float>(kFrameLow);
    file.originZ = static_cast<float>(-kDomeHeight);
    file.relief = [] {
        return toolpathfixtures::PackRelief(kCells, kCells, 0.0f, static_cast<float>(kDomeHeight), [](int x, int y) {
            // Sampled at cell centres, 1 mm apart from 40.5, and stored as height above the floor,
            // 0 to 8; originZ of -8 turns that back into Z.
            return Surface(kFrameLow + (x + 0.5) * kCell, kFrameLow + (y + 0.5) * kCell) + kDomeHeight;
        });
    };
    file.boundary = Frame;
    file.toolpath = FinishingPass;
    return toolpathfixtures::WriteK3m(path, file);
}
