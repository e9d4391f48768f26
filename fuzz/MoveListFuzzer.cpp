// Fuzz target: a toolpath's packed move list, the bytes a stored toolpath
// record carries. A list the check accepts is given to a toolpath and used
// as the program uses one: output, statistics, drawing, storing, edits,
// ordering and joining.
//
// Seeds: the moves of two squares with an arc side each, cut at two depths
// with zig-zag ramps; the same joined into one segment; a rotary list.

#include "fuzz/FuzzModelExercise.h"
#include "fuzz/FuzzModelSamples.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "cad/veEntityGroup.h"
#include "machining/mcContourGroupToolpath.h"
#include "machining/mcMoveList.h"
#include "machining/mcTool.h"
#include "machining/mcToolpath.h"

#include <exception>

namespace {

QByteArray Bytes(const mcMoveBytes& moves)
{
    return QByteArray(reinterpret_cast<const char*>(moves.data()), static_cast<qsizetype>(moves.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const mcMoveBytes moves(data, data + size);
    // A list with a point beyond the drawing's reach is refused when a
    // project is read, so no stored toolpath holds one.
    if (dz::machining::CheckMoveList(moves) || !dz::machining::MoveListWithinReach(moves.data(), moves.size()))
        return 0;
    mcToolpath toolpath(QStringLiteral("fuzz"), nullptr, nullptr, nullptr);
    if (!toolpath.SetMoveList(moves))
        FuzzFailure("a move list that passes the check is refused by the toolpath");
    toolpath.SetBool(QStringLiteral("IsRotaryToolpath"), size % 2 == 0);
    RequireStableRoundTrip(toolpath);
    try {
        ExerciseToolpath(toolpath);
    } catch (const std::exception&) {
        // An edit refused by an exception the program reports.
    }
    return 0;
}

std::vector<FuzzSeed> FuzzSeeds()
{
    FixedGuids guids;
    std::unique_ptr<mcContourGroupToolpath> toolpath = SampleContourGroupToolpath(QStringLiteral("Vaciado"));
    std::vector<FuzzSeed> seeds;
    seeds.push_back({"seed-two-squares-with-arcs-and-ramps", Bytes(toolpath->MoveBytes())});
    toolpath->JoinSegments();
    seeds.push_back({"seed-joined", Bytes(toolpath->MoveBytes())});
    seeds.push_back({"seed-rotary", Bytes(SampleRotaryMoveList())});
    return seeds;
}
