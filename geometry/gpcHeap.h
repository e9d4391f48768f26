#pragma once
// One clipping job. Clipping work (boolean operations, clip shapes) runs
// inside a job: the job is made on the stack around the work and, when it
// goes, releases everything the work still holds. Clipping without a job
// fails with the job's "no heap" texts, and a clip shape made without one
// is empty.
//
// CONTRACT
// - The newest live job is the current one. Jobs nest: an inner job is
//   current while it lives, and when it goes the job around it is current
//   again with all its state; a job never releases another job's memory.
// - Raw blocks from Malloc and the regions kept for clip shapes belong to
//   the job that was current when they were made; Free finds that job.
// - One thread: the job stack is the process's one clipping state.

#include "platform/ArchiveException.h"
#include "platform/Export.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

struct ClipPolygon;

class DZ_EXPORT gpcHeap {
public:
    gpcHeap();
    ~gpcHeap();
    gpcHeap(const gpcHeap&) = delete;
    gpcHeap& operator=(const gpcHeap&) = delete;

    // The innermost live job, or null.
    static gpcHeap* Current();
    // Throws StringException("gpcHeap::Malloc - no heap") without a job.
    static void RequireCurrent();

    // A block of the current job, released with the job at the latest; null
    // for 0 bytes.
    static void* Malloc(std::size_t bytes);
    // Returns a block to the job that gave it; null does nothing.
    static void Free(void* block);

    // Keeps a region for a clip shape until it is released or the job ends;
    // the shape holds it weakly.
    std::weak_ptr<const ClipPolygon> KeepRegion(std::unique_ptr<ClipPolygon> region);
    static void ReleaseRegion(const ClipPolygon* region);

    std::size_t BlockCount() const { return blocks_.size(); }
    std::size_t RegionCount() const { return regions_.size(); }

private:
    std::unordered_map<void*, std::unique_ptr<std::byte[]>> blocks_;
    std::vector<std::shared_ptr<const ClipPolygon>> regions_;
};
