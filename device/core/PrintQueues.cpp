#include "device/core/PrintQueues.h"

#include <cups/cups.h>

namespace device {

namespace {

// Time to reach the print server; a raw job is sent on its own connection so
// that a failure can abandon the document without finishing it.
constexpr int kConnectTimeoutMs = 30000;

class CupsRawJob final : public RawJob {
public:
    CupsRawJob(http_t* http, std::string printerName, int jobId)
        : http_(http), printerName_(std::move(printerName)), jobId_(jobId)
    {
    }

    ~CupsRawJob() override
    {
        if (http_)
            httpClose(http_);
    }

    CupsRawJob(const CupsRawJob&) = delete;
    CupsRawJob& operator=(const CupsRawJob&) = delete;

    bool Write(const char* bytes, std::size_t size) override
    {
        if (!http_ || cupsWriteRequestData(http_, bytes, size) != HTTP_STATUS_CONTINUE)
            return false;
        written_ += size;
        return true;
    }

    bool Finish() override
    {
        if (!http_)
            return false;
        // The print server refuses a document without data. An empty job
        // sends the device nothing, so it is withdrawn: nothing reaches the
        // device, as for any empty job.
        if (written_ == 0) {
            Cancel();
            return true;
        }
        const ipp_status_t status = cupsFinishDocument(http_, printerName_.c_str());
        return status <= IPP_STATUS_OK_EVENTS_COMPLETE;
    }

    void Cancel() override
    {
        // Closing the connection mid-document abandons the document; the job
        // itself is cancelled on a fresh connection.
        if (http_) {
            httpClose(http_);
            http_ = nullptr;
        }
        http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                    kConnectTimeoutMs, nullptr);
        if (!http)
            return;
        cupsCancelJob2(http, printerName_.c_str(), jobId_, 0);
        httpClose(http);
    }

private:
    http_t* http_;
    std::string printerName_;
    int jobId_;
    std::size_t written_ = 0;
};

} // namespace

std::optional<std::string> QueueDeviceUri(const std::string& printerName)
{
    // An empty name would ask for the default queue.
    if (printerName.empty())
        return std::nullopt;
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printerName.c_str(), nullptr);
    if (!dest)
        return std::nullopt;
    std::optional<std::string> uri;
    if (const char* value = cupsGetOption("device-uri", dest->num_options, dest->options))
        uri = value;
    cupsFreeDests(1, dest);
    return uri;
}

std::unique_ptr<RawJob> CupsJobSink::Start(const std::string& printerName, const std::string& title)
{
    if (printerName.empty())
        return nullptr;
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                kConnectTimeoutMs, nullptr);
    if (!http)
        return nullptr;
    const int jobId = cupsCreateJob(http, printerName.c_str(), title.c_str(), 0, nullptr);
    if (jobId <= 0) {
        httpClose(http);
        return nullptr;
    }
    auto job = std::make_unique<CupsRawJob>(http, printerName, jobId);
    if (cupsStartDocument(http, printerName.c_str(), jobId, title.c_str(), CUPS_FORMAT_RAW, 1)
        != HTTP_STATUS_CONTINUE) {
        job->Cancel();
        return nullptr;
    }
    return job;
}

} // namespace device
