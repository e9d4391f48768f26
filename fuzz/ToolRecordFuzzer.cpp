// Fuzz target: a tool record, as tool databases, toolpaths and form
// defaults store it. A tool read is used (profile queries, copies in the
// other units, an offset tool, stamping into a sheet, wireframes) and must
// store and read back to the same bytes.
//
// Seeds: one tool of every kind, in millimetres and inches, and a form tool
// whose outline holds an arc and a Bezier segment.

#include "fuzz/FuzzExercise.h"
#include "fuzz/FuzzSamples.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "machining/mcTool.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::unique_ptr<mcTool> tool;
    try {
        CMemFile file(InputBytes(data, size));
        CArchive ar(file, CArchive::load);
        ar >> tool;
    } catch (const std::exception&) {
        return 0;
    }
    if (!tool)
        return 0;
    ExerciseTool(*tool);
    RequireStableRoundTrip(*tool);
    return 0;
}

std::vector<FuzzSeed> FuzzSeeds()
{
    FixedGuids guids;
    const std::vector<std::unique_ptr<mcTool>> tools = SampleTools();
    std::vector<const CObject*> objects;
    for (const auto& tool : tools)
        objects.push_back(tool.get());
    return ObjectSeeds(objects);
}
