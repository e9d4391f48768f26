// Fuzz target: the archive reading objects of any registered class, as a
// project file, clipboard data or an undo snapshot is read. Every object
// read is used, then must store and read back to the same bytes.
//
// Seeds: one record of every stored class, and one file holding several
// objects with back-references to classes met before.

#include "fuzz/FuzzExercise.h"
#include "fuzz/FuzzSamples.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "machining/mcTool.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"

namespace {

// Objects read from one input at most: enough to reach back-references,
// few enough to keep a run short.
constexpr int kMostObjects = 32;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CMemFile file(InputBytes(data, size));
    ReadUseAndRoundTrip(file, kMostObjects);
    return 0;
}

std::vector<FuzzSeed> FuzzSeeds()
{
    FixedGuids guids;
    std::vector<std::unique_ptr<CObject>> objects = SampleObjects();
    for (auto& tool : SampleTools())
        objects.push_back(std::move(tool));
    std::vector<const CObject*> all;
    for (const auto& object : objects)
        all.push_back(object.get());
    std::vector<FuzzSeed> seeds = ObjectSeeds(all);
    // Every object twice in one archive: the second time as back-references.
    CMemFile file;
    {
        CArchive ar(file, CArchive::store);
        for (int pass = 0; pass < 2; ++pass) {
            for (const CObject* object : all)
                ar.WriteObject(object);
        }
    }
    seeds.push_back({"seed-all-objects", file.Data()});
    return seeds;
}
