#pragma once
// A raw job queue that keeps what it is given: each job's printer, title,
// every write as it came, and whether the job was finished or cancelled.
// Writes can be told to fail from a given write on.

#include "device/core/JobSink.h"

#include <string>
#include <vector>

namespace device::test {

struct RecordedJob {
    std::string printerName;
    std::string title;
    std::vector<std::string> writes;
    bool finished = false;
    bool cancelled = false;
};

class RecordingJobSink final : public JobSink {
public:
    std::vector<RecordedJob> jobs;
    // Index of the first write (over all jobs) that fails; -1 none.
    int failWriteAt = -1;
    bool refuseStart = false;
    bool failFinish = false;

    std::unique_ptr<RawJob> Start(const std::string& printerName, const std::string& title) override
    {
        if (refuseStart)
            return nullptr;
        jobs.push_back({printerName, title, {}, false, false});
        return std::make_unique<Job>(*this, jobs.size() - 1);
    }

private:
    class Job final : public RawJob {
    public:
        Job(RecordingJobSink& sink, std::size_t index) : sink_(sink), index_(index) {}
        bool Write(const char* bytes, std::size_t size) override
        {
            if (sink_.failWriteAt >= 0 && sink_.writesSeen_++ >= sink_.failWriteAt)
                return false;
            sink_.jobs[index_].writes.emplace_back(bytes, size);
            return true;
        }
        bool Finish() override
        {
            if (sink_.failFinish)
                return false;
            sink_.jobs[index_].finished = true;
            return true;
        }
        void Cancel() override { sink_.jobs[index_].cancelled = true; }

    private:
        RecordingJobSink& sink_;
        std::size_t index_;
    };

    int writesSeen_ = 0;
};

} // namespace device::test
