// Fuzz target: a tool database file (".tool_db") opened by the tool
// database form. The tools read are used, and the list must save, read
// back and save again to the same bytes.
//
// Seeds: two V-bits (the second stored by class index) and an end mill;
// the database the program ships.

#include "fuzz/FuzzExercise.h"
#include "fuzz/FuzzModelSamples.h"
#include "fuzz/FuzzSamples.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "machining/mcToolDatabaseFile.h"
#include "machining/mcVBitTool.h"
#include "tools/MakeToolDatabase/ShippedTools.h"
#include "util/MessageBoxes.h"

#include <cstdio>
#include <exception>

using namespace dz::machining;

namespace {

void RequireStableDatabase(const mcToolList& tools)
{
    QByteArray first;
    try {
        first = WriteToolDatabase(tools);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "saving the tools: %s\n", e.what());
        FuzzFailure("tools that were read cannot be saved");
    }
    mcToolList again;
    if (ReadToolDatabase(first, again) != mcToolDatabaseRead::ok || again.size() != tools.size())
        FuzzFailure("a saved tool database cannot be read back whole");
    if (WriteToolDatabase(again) != first)
        FuzzFailure("a tool database read back saves different bytes");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The file reader, as the form opens it; its messages are recorded.
    utRecordingMessageSink messages;
    mcToolList tools;
    LoadToolDatabase(WriteScratchFile(InputBytes(data, size), "tools.tool_db"), tools);
    for (const auto& tool : tools)
        ExerciseTool(*tool);
    RequireStableDatabase(tools);
    return 0;
}

std::vector<FuzzSeed> FuzzSeeds()
{
    FixedGuids guids;
    const std::unique_ptr<mcToolData> data = SampleToolData(12, true, "V-Bit 60");
    mcToolList tools;
    tools.push_back(std::make_unique<mcVBitTool>(60, *data));
    tools.push_back(std::make_unique<mcVBitTool>(90, *data));
    tools.push_back(SampleEndMill());
    return {{"seed-three-tools", WriteToolDatabase(tools)}, {"seed-shipped", WriteToolDatabase(MakeShippedTools())}};
}
