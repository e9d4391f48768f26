// Fuzz target: a toolpath form's default tool file ("Kerfex.default"),
// read when a new form opens. The tools read are used, and writing them
// must read back and write again to the same bytes.
//
// Seeds: a V-bit and an end mill, a V-bit with the null second tool, and
// a file of another version.

#include "forms/toolpath/core/uiDefaultToolFile.h"
#include "fuzz/FuzzExercise.h"
#include "fuzz/FuzzModelSamples.h"
#include "fuzz/FuzzSamples.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "machining/mcTool.h"
#include "machining/mcVBitTool.h"
#include "util/MessageBoxes.h"

#include <exception>

using namespace dz::forms;

namespace {

// The form keeps two tools.
constexpr int kFormTools = 2;

std::vector<const mcTool*> Borrowed(const uiDefaultTools& tools)
{
    std::vector<const mcTool*> borrowed;
    for (const auto& tool : tools)
        borrowed.push_back(tool.get());
    return borrowed;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    utRecordingMessageSink messages;
    uiDefaultTools tools;
    try {
        tools = ReadDefaultTools(InputBytes(data, size), kFormTools);
    } catch (const std::exception&) {
        return 0;
    }
    for (const auto& tool : tools) {
        if (tool)
            ExerciseTool(*tool);
    }
    const QByteArray first = WriteDefaultTools(Borrowed(tools));
    if (WriteDefaultTools(Borrowed(ReadDefaultTools(first, kFormTools))) != first)
        FuzzFailure("default tools read back write different bytes");
    return 0;
}

std::vector<FuzzSeed> FuzzSeeds()
{
    FixedGuids guids;
    const std::unique_ptr<mcToolData> data = SampleToolData(12, true, "V-Bit 60");
    const mcVBitTool vbit(60, *data);
    const std::unique_ptr<mcTool> endMill = SampleEndMill();
    QByteArray otherVersion = WriteDefaultTools({&vbit});
    otherVersion[0] = 2;
    return {{"seed-vbit-and-end-mill", WriteDefaultTools({&vbit, endMill.get()})},
            {"seed-vbit-and-null", WriteDefaultTools({&vbit, nullptr})},
            {"seed-version-2", otherVersion}};
}
