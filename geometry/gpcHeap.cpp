/*
 * Keeps a stack of live jobs and ties raw blocks and regions to them. The constructor pushes a job
 * and the destructor takes it out; Malloc books a block in the innermost job, while Free and
 * ReleaseRegion search the stack for the owner. Destroying a job destroys its containers, and with
 * them the blocks still booked there.
 */
#include "geometry/gpcHeap.h"

#include "geometry/ClipPolygon.h"

#include <algorithm>

namespace {

// The live jobs, innermost last.
std::vector<gpcHeap*>& Jobs()
{
    static std::vector<gpcHeap*> jobs;
    return jobs;
}

} // namespace

gpcHeap::gpcHeap()
{
    Jobs().push_back(this);
}

gpcHeap::~gpcHeap()
{
    std::vector<gpcHeap*>& jobs = Jobs();
    // Removed by value, not popped, so a job that is not the innermost can also end.
    jobs.erase(std::remove(jobs.begin(), jobs.end(), this), jobs.end());
}

gpcHeap* gpcHeap::Current()
{
    return Jobs().empty() ? nullptr : Jobs().back();
}

void gpcHeap::RequireCurrent()
{
    if (!Current())
        throw StringException("gpcHeap::Malloc - no heap");
}

void* gpcHeap::Malloc(std::size_t bytes)
{
    if (bytes == 0)
        return nullptr;
    gpcHeap* job = Current();
    if (!job)
        throw StringException("gpcHeap::Malloc - no heap");
    auto block = std::make_unique<std::byte[]>(bytes);
    void* address = block.get();
    // The address is the key by which Free finds the block again.
    job->blocks_.emplace(address, std::move(block));
    return address;
}

void gpcHeap::Free(void* block)
{
    if (!block)
        return;
    if (!Current())
        throw StringException("gpcHeap::Free - no heap");
    // A block of a job that has ended went with it.
    for (auto it = Jobs().rbegin(); it != Jobs().rend(); ++it)
        if ((*it)->blocks_.erase(block) != 0)
            return;
}

std::weak_ptr<const ClipPolygon> gpcHeap::KeepRegion(std::unique_ptr<ClipPolygon> region)
{
    std::shared_ptr<const ClipPolygon> kept(std::move(region));
    regions_.push_back(kept);
    return kept;
}

void gpcHeap::ReleaseRegion(const ClipPolygon* region)
{
    // A pointer that no job keeps matches nothing and is ignored.
    for (gpcHeap* job : Jobs()) {
        auto& regions = job->regions_;
        const auto it = std::find_if(regions.begin(), regions.end(), [region](const auto& r) { return r.get() == region; });
        if (it != regions.end()) {
            regions.erase(it);
            return;
        }
    }
}
