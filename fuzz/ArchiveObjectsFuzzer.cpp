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

#include <exception>

namespace {

// Objects read from one input at most: enough to reach back-references,
// few enough to keep a run short.
constexpr int kMostObjects = 32;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CMemFile file(InputBytes(data, size));
    CArchive ar(file, CArchive::load);
    std::vector<std::unique_ptr<CObject>> objects;
    try {
        while (ar.BytesRemaining() > 0 && static_cast<int>(objects.size()) < kMostObjects)
            objects.push_back(ar.ReadOwnedObject(nullptr));
    } catch (const std::exception&) {
        // A refused record; the objects read before it are whole.
    }
    for (const auto& object : objects) {
        if (!object)
            continue;
        ExerciseObject(*object);
        RequireStableRoundTrip(*object);
    }
    return 0;
}

std::vector<FuzzSeed> FuzzSeeds()
{
    FixedGuids guids;
    std::vector<FuzzSeed> seeds;
    std::vector<std::unique_ptr<CObject>> objects = SampleObjects();
    for (auto& tool : SampleTools())
        objects.push_back(std::move(tool));
    CMemFile all;
    CArchive ar(all, CArchive::store);
    int index = 0;
    for (const auto& object : objects) {
        seeds.push_back({"seed-" + std::to_string(++index) + "-" + object->GetRuntimeClass()->className,
                         StoreObjectBytes(*object)});
        ar.WriteObject(object.get());
    }
    // The same objects again: back-references to every one of them.
    for (const auto& object : objects)
        ar.WriteObject(object.get());
    seeds.push_back({"seed-all-objects", all.Data()});
    return seeds;
}
