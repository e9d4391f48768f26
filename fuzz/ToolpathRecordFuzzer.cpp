// Fuzz target: a stored toolpath record of any kind (plain, contour group,
// composite), as a project file or a toolpath undo snapshot holds it. A
// record read must store and read back to the same bytes; then the
// toolpath is used and edited as the program does, and what the edits
// leave must either be refused by the writer or read back.
//
// Seeds: a contour-group toolpath, a composite holding a child and a nested
// composite, a plain rotary toolpath.

#include "fuzz/FuzzModelExercise.h"
#include "fuzz/FuzzModelSamples.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "cad/veEntityGroup.h"
#include "machining/mcCompositeToolpath.h"
#include "machining/mcContourGroupToolpath.h"
#include "machining/mcTool.h"
#include "machining/mcToolpath.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"

#include <cstdio>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::unique_ptr<mcToolpath> toolpath;
    try {
        CMemFile file(InputBytes(data, size));
        CArchive ar(file, CArchive::load);
        ar >> toolpath;
    } catch (const std::exception&) {
        return 0;
    }
    if (!toolpath)
        return 0;
    RequireStableRoundTrip(*toolpath);
    try {
        ExerciseToolpath(*toolpath);
    } catch (const std::exception&) {
        // An edit refused by an exception the program reports.
    }
    QByteArray edited;
    try {
        edited = StoreObjectBytes(*toolpath);
    } catch (const std::exception&) {
        return 0;  // a save the program reports as failed
    }
    try {
        LoadObjectBytes(edited, toolpath->GetRuntimeClass());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "reading the edited toolpath back: %s\n", e.what());
        FuzzFailure("an edited toolpath was stored but cannot be read back");
    }
    return 0;
}

std::vector<FuzzSeed> FuzzSeeds()
{
    FixedGuids guids;
    std::vector<FuzzSeed> seeds;
    seeds.push_back({"seed-contour-group", StoreObjectBytes(*SampleContourGroupToolpath(QStringLiteral("Vaciado")))});
    seeds.push_back({"seed-nested-composite", StoreObjectBytes(*SampleCompositeToolpath())});
    seeds.push_back({"seed-rotary-toolpath", StoreObjectBytes(*SampleRotaryToolpath())});
    return seeds;
}
