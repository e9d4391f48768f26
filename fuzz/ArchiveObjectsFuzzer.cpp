// Fuzz target: the archive reading objects of any registered class, as a
// project file, clipboard data or an undo snapshot is read. Every object
// read is used, then must store and read back to the same bytes.
//
// Seeds: one record of every registered class (the kernel's geometry,
// parameters and tools; the model library's material block, machine
// record, drawing model and toolpath model), and files of four of them
// each, every object twice, the second time as back-references. Writing the seeds fails
// while a registered class has no sample, so that a class added later
// cannot stay out of the corpus.

#include "fuzz/FuzzExercise.h"
#include "fuzz/FuzzModelSamples.h"
#include "fuzz/FuzzSamples.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "machining/mcTool.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"
#include "platform/ClassRegistry.h"
#include "util/utParameter.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

namespace {

// Objects read from one input at most: enough to reach back-references,
// few enough to keep a run short.
constexpr int kMostObjects = 32;
// Objects of one seed that holds each of them twice.
constexpr std::size_t kObjectsTwiceInASeed = 4;
static_assert(2 * kObjectsTwiceInASeed <= kMostObjects);

void RequireEveryRegisteredClass(const std::vector<const CObject*>& objects)
{
    std::set<std::string> sampled;
    for (const CObject* object : objects)
        sampled.insert(object->GetRuntimeClass()->className);
    bool missing = false;
    for (const CRuntimeClass* cls : ClassRegistry::Instance().Classes()) {
        if (!sampled.count(cls->className)) {
            std::fprintf(stderr, "no sample object of the registered class %s\n", cls->className);
            missing = true;
        }
    }
    if (missing)
        FuzzFailure("every registered class needs a sample object in the seeds");
}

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
    objects.push_back(std::make_unique<utParameter>(QStringLiteral("_pkpdDepth"), 1.5));
    objects.push_back(SampleToolData(0.25, false, "Quarter inch"));
    objects.push_back(std::make_unique<mcTool>());
    for (auto& object : SampleModelObjects())
        objects.push_back(std::move(object));
    std::vector<const CObject*> all;
    for (const auto& object : objects)
        all.push_back(object.get());
    RequireEveryRegisteredClass(all);
    std::vector<FuzzSeed> seeds = ObjectSeeds(all);
    // Every object twice in an archive of a few classes, the second time as
    // back-references: each archive small enough that a run reads all of it
    // and stays short (reading a tool flattens its shape, which is slow
    // under coverage).
    for (std::size_t first = 0; first < all.size(); first += kObjectsTwiceInASeed) {
        const std::size_t end = std::min(all.size(), first + kObjectsTwiceInASeed);
        CMemFile file;
        {
            CArchive ar(file, CArchive::store);
            for (int pass = 0; pass < 2; ++pass) {
                for (std::size_t i = first; i < end; ++i)
                    ar.WriteObject(all[i]);
            }
        }
        seeds.push_back({"seed-objects-twice-" + std::to_string(first / kObjectsTwiceInASeed + 1), file.Data()});
    }
    return seeds;
}
