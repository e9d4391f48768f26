/*
 * Streams a file to a CUPS queue as a raw job and reports a failed step with a message box.
 * SpoolFileToPrinter drives the port in a fixed order: Open, Start, a Write for each chunk, then
 * Finish, with Cancel on a failure after Start. The CUPS port keeps the queue name, connection and
 * job id between these calls, so Open must come first to set the name the later requests use.
 */
#include "output/mcRawPrintJob.h"

#include "util/MessageBoxes.h"

#include <QFile>

#include <cups/cups.h>

#include <vector>

namespace {

constexpr int kOpenFailed = 287;
// The steps of a raw job that can fail once the queue is open.
constexpr int kStartFailed = 44155;
constexpr int kReadFailed = 44156;
constexpr int kWriteFailed = 44157;
constexpr int kFinishFailed = 44158;
constexpr int kConnectTimeoutMs = 30000;

http_t* Connect()
{
    // The 1 asks for a blocking connection; an attempt gives up after 30 seconds and yields null.
    return httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectTimeoutMs, nullptr);
}

class CupsRawJobPort final : public mcRawJobPort {
public:
    ~CupsRawJobPort() override
    {
        if (http_ != nullptr)
            httpClose(http_);
    }

    bool Open(const QString& printer) override
    {
        printer_ = printer.toUtf8();
        if (printer_.isEmpty())
            return false;
        cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer_.constData(), nullptr);
        if (dest == nullptr)
            return false;
        // The destination serves just to prove that the queue exists; the caller owns it and has
        // to free it.
        cupsFreeDests(1, dest);
        return true;
    }

    bool Start(const QString& title) override
    {
        http_ = Connect();
        if (http_ == nullptr)
            return false;
        const QByteArray name = title.toUtf8();
        job_ = cupsCreateJob(http_, printer_.constData(), name.constData(), 0, nullptr);
        if (job_ <= 0)
            return false;
        // The final 1 marks this as the job's last document, so the server need not wait for more.
        // The job already exists here, hence the Cancel on refusal.
        if (cupsStartDocument(http_, printer_.constData(), job_, name.constData(), CUPS_FORMAT_RAW, 1)
            != HTTP_STATUS_CONTINUE) {
            Cancel();
            return false;
        }
        return true;
    }

    bool Write(const char* data, int size) override
    {
        return http_ != nullptr && cupsWriteRequestData(http_, data, static_cast<size_t>(size)) == HTTP_STATUS_CONTINUE;
    }

    bool Finish() override
    {
        if (http_ == nullptr)
            return false;
        // IPP numbers its success statuses from zero up to this one, so variants such as ignored
        // attributes also count as accepted.
        return cupsFinishDocument(http_, printer_.constData()) <= IPP_STATUS_OK_EVENTS_COMPLETE;
    }

    void Cancel() override
    {
        // The job's connection may stand in the middle of its request: it
        // is closed, and the job cancelled on a new one.
        if (http_ != nullptr) {
            httpClose(http_);
            http_ = nullptr;
        }
        if (job_ <= 0)
            return;
        if (http_t* http = Connect()) {
            cupsCancelJob2(http, printer_.constData(), job_, 0);
            httpClose(http);
        }
        // Forgetting the id makes a second Cancel do nothing.
        job_ = 0;
    }

private:
    QByteArray printer_;
    http_t* http_ = nullptr;
    int job_ = 0;
};

bool Fail(int stringId)
{
    dz::util::MessageBoxById(stringId, MB_OK);
    return false;
}

} // namespace

std::unique_ptr<mcRawJobPort> dz::output::MakeCupsRawJobPort()
{
    return std::make_unique<CupsRawJobPort>();
}

bool dz::output::SpoolFileToPrinter(const QString& documentName, const QString& path, const QString& printer,
                        const QString& driver, mcRawJobPort& port)
{
    // The driver name is just required to be present; nothing further down uses it.
    if (path.isEmpty() || printer.isEmpty() || driver.isEmpty())
        return false;
    if (!port.Open(printer)) {
        dz::util::MessageBoxById(kOpenFailed, MB_OK);
        return false;
    }
    if (!port.Start(documentName))
        return Fail(kStartFailed);
    // The job is already started at this point, so a file that cannot be opened has to cancel it
    // too.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        port.Cancel();
        return Fail(kReadFailed);
    }
    std::vector<char> chunk(kSpoolChunkBytes);
    for (;;) {
        // A file of 25000 bytes is sent as 10240, 10240 and 4520 bytes; the next read returns 0
        // and ends the loop.
        const qint64 read = file.read(chunk.data(), kSpoolChunkBytes);
        if (read < 0) {
            port.Cancel();
            return Fail(kReadFailed);
        }
        if (read == 0)
            break;
        if (!port.Write(chunk.data(), static_cast<int>(read))) {
            port.Cancel();
            return Fail(kWriteFailed);
        }
    }
    const bool atEnd = file.atEnd();
    file.close();
    if (!port.Finish()) {
        port.Cancel();
        return Fail(kFinishFailed);
    }
    return atEnd;
}
