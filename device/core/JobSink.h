#pragma once
// Where a raw job for the engraver goes: a print queue that takes the bytes
// unchanged. CUPS in the libraries (CupsJobSink); a recorder in tests.

#include <cstddef>
#include <memory>
#include <string>

namespace device {

class RawJob {
public:
    virtual ~RawJob() = default;
    // One write request with these bytes; false when the queue did not take
    // all of them.
    virtual bool Write(const char* bytes, std::size_t size) = 0;
    // Ends the document; false when the queue did not accept the job.
    virtual bool Finish() = 0;
    // Drops the job so that nothing of it reaches the device.
    virtual void Cancel() = 0;
};

class JobSink {
public:
    virtual ~JobSink() = default;
    // A raw job named `title` on the queue; null when the queue refuses it.
    virtual std::unique_ptr<RawJob> Start(const std::string& printerName, const std::string& title) = 0;
};

} // namespace device
