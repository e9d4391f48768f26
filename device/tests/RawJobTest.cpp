// A raw job for the engraver: the announcement, the hand-over of the device
// to the print server's backend, the chunks, and what a failure does.

#include "device/core/PrintQueues.h"
#include "device/tests/Bytes.h"
#include "device/tests/CupsTestEnvironment.h"
#include "device/tests/EngraverRig.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace device::test {
namespace {

// Repeatable test bytes from a linear congruential generator whose unsigned arithmetic wraps at 32
// bits. The first step gives 12345 * 214013 + 2531011 = 2644521496, and bits 16 to 23 of that make
// the first byte A0. The same size gives the same bytes, and a shorter pattern is the start of a
// longer one.
std::string Pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    std::uint32_t x = 12345;
    for (char& c : bytes) {
        x = x * 214013 + 2531011;
        c = static_cast<char>(x >> 16);
    }
    return bytes;
}

// A file with these bytes, opened for reading from its start.
class JobFile {
public:
    // The name is fixed, so a second JobFile in the same folder truncates and rewrites the first
    // one's file. Make it only when the first job no longer needs its bytes.
    JobFile(const TempFolder& folder, const std::string& bytes)
    {
        const QString path = folder.file("job.bin");
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        // Closing flushes Qt's buffer, so the descriptor opened next sees the whole content.
        file.close();
        fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    }
    ~JobFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // Lent to the caller: the destructor closes it, so the JobFile has to live until the job has
    // been sent.
    int fd() const { return fd_; }

private:
    int fd_ = -1;
};

TEST(RawJob, TheFileGoesInChunksOf32768BytesAfterTheAnnouncement)
{
    struct Case {
        std::size_t size;
        std::vector<std::size_t> chunks;
    };
    // 70000 is 2 * 32768 + 4464. An exact 32768 must not be followed by an empty write, and an
    // empty file makes a job with no writes at all.
    const Case cases[] = {
        {70000, {32768, 32768, 4464}},
        {0, {}},
        {1, {1}},
        {32768, {32768}},
        {65537, {32768, 32768, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // A fresh rig for each size, so call 0 and job 0 below belong to this case.
        EngraverRig rig;
        ASSERT_TRUE(rig.Open());
        const std::string bytes = Pattern(c.size);
        JobFile file(rig.locks, bytes);
        ASSERT_TRUE(rig.Transport().SendRawSpoolJob(0x5A, file.fd()));

        // The announcement: command 0x64 with the caller's byte.
        ASSERT_FALSE(rig.engraver->Calls().empty());
        const std::vector<std::uint8_t>& phase1 = rig.engraver->Calls()[0].bytes;
        EXPECT_EQ(std::vector<std::uint8_t>(phase1.begin(), phase1.begin() + 6), Bytes("F0 00 00 00 01 5A"));
        EXPECT_EQ(rig.engraver->Mailbox().Commands(), Bytes("64"));
        // The device has to be let go before the print server's backend can open it.
        EXPECT_TRUE(rig.engraver->Released());

        ASSERT_EQ(rig.jobs.jobs.size(), 1u);
        const RecordedJob& job = rig.jobs.jobs[0];
        EXPECT_EQ(job.printerName, "Tavik-B");
        EXPECT_EQ(job.title, "Updater");
        EXPECT_TRUE(job.finished);
        EXPECT_FALSE(job.cancelled);
        std::vector<std::size_t> sizes;
        std::string joined;
        for (const std::string& w : job.writes) {
            sizes.push_back(w.size());
            joined += w;
        }
        EXPECT_EQ(sizes, c.chunks);
        // Compared as a bool, so a mismatch does not print up to 70000 raw bytes.
        EXPECT_TRUE(joined == bytes);
    }
}

TEST(RawJob, TheFileIsReadFromItsCurrentPosition)
{
    EngraverRig rig;
    ASSERT_TRUE(rig.Open());
    JobFile file(rig.locks, "headerBODY");
    // "header" is six bytes long. The sender must carry on from offset 6 and not rewind, so a
    // caller may read the start of a file before handing it over.
    ASSERT_EQ(::lseek(file.fd(), 6, SEEK_SET), 6);
    ASSERT_TRUE(rig.Transport().SendRawSpoolJob(1, file.fd()));
    EXPECT_EQ(rig.jobs.jobs.at(0).writes, std::vector<std::string>{"BODY"});
}

// A failed write dropped the rest of its chunk and the job went on, so a job
// cut short reported success when its last write worked.
TEST(RawJob, AFailedWriteCancelsTheJobAndFails)
{
    // 70000 bytes make three writes, so these are the first, the middle and the last.
    for (const int failing : {0, 1, 2}) {
        SCOPED_TRACE(failing);
        EngraverRig rig;
        ASSERT_TRUE(rig.Open());
        rig.jobs.failWriteAt = failing;
        JobFile file(rig.locks, Pattern(70000));
        EXPECT_FALSE(rig.Transport().SendRawSpoolJob(1, file.fd()));
        const RecordedJob& job = rig.jobs.jobs.at(0);
        // The sink keeps successful writes only and refuses everything from index failing on, so
        // failing = 1 leaves exactly one.
        EXPECT_EQ(static_cast<int>(job.writes.size()), failing);
        EXPECT_TRUE(job.cancelled);
        EXPECT_FALSE(job.finished);
    }
}

TEST(RawJob, OtherFailuresGiveFalse)
{
    // Each case gives one way to break the rig and how far the job should still get. cancelled is
    // compared only when jobStarted is true.
    struct Case {
        const char* what;
        std::function<void(EngraverRig&)> spoil;
        bool announced;
        bool jobStarted;
        bool cancelled;
    };
    const Case cases[] = {
        {"the announcement fails", [](EngraverRig& r) { r.engraver->FailCall(r.engraver->CallsMade()); }, false,
         false, false},
        {"the device answers the announcement with an error",
         [](EngraverRig& r) { r.engraver->Mailbox().Script(0x64, StateReply(0xFF)); }, false, false, false},
        {"the queue refuses the job", [](EngraverRig& r) { r.jobs.refuseStart = true; }, true, false, false},
        {"the queue does not accept the finished job", [](EngraverRig& r) { r.jobs.failFinish = true; }, true, true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EngraverRig rig;
        ASSERT_TRUE(rig.Open());
        // Done after Open, so CallsMade() already counts the calls that opening used and the next
        // one is the announcement.
        c.spoil(rig);
        JobFile file(rig.locks, Pattern(100));
        EXPECT_FALSE(rig.Transport().SendRawSpoolJob(1, file.fd()));
        // The device is given up only after a successful announcement. It is then already released
        // when the queue refuses the job.
        EXPECT_EQ(rig.engraver->Released(), c.announced);
        EXPECT_EQ(rig.jobs.jobs.size(), c.jobStarted ? 1u : 0u);
        if (c.jobStarted) {
            EXPECT_EQ(rig.jobs.jobs[0].cancelled, c.cancelled);
        }
    }

    // A file that cannot be read: a folder.
    EngraverRig rig;
    ASSERT_TRUE(rig.Open());
    // A folder can be opened for reading, but read on it fails. The error therefore comes after
    // the job has started, and that job must be cancelled.
    const int folder = ::open(rig.locks.path().toUtf8().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    EXPECT_FALSE(rig.Transport().SendRawSpoolJob(1, folder));
    ::close(folder);
    EXPECT_TRUE(rig.jobs.jobs.at(0).cancelled);
    EXPECT_FALSE(rig.Transport().SendRawSpoolJob(1, -1));
    // The bad descriptor started no job: the one counted here is the folder's.
    EXPECT_EQ(rig.jobs.jobs.size(), 1u);
}

TEST(RawJob, CommandsFailWhileTheBackendHoldsTheDevice)
{
    EngraverRig rig;
    ASSERT_TRUE(rig.Open());
    JobFile file(rig.locks, Pattern(10));
    ASSERT_TRUE(rig.Transport().SendRawSpoolJob(1, file.fd()));
    rig.engraver->SetHeldByBackend(true);
    rig.engraver->ClearCalls();
    // While the backend holds the device a command reports 0. It works again as soon as the
    // backend lets go, without the caller opening the printer again, and the transport then has
    // the device back, as the last check shows.
    EXPECT_EQ(rig.api->CancelJob(), 0);
    rig.engraver->SetHeldByBackend(false);
    EXPECT_EQ(rig.api->CancelJob(), 1);
    EXPECT_FALSE(rig.engraver->Released());
}

// Through a real print server: the queue of the engraver with its queue
// description, its device the test's socket.
TEST(RawJob, ThroughThePrintServerTheDeviceGetsTheFileUnchanged)
{
    PrivateCupsServer server;
    server.AddQueue("Tavik-B", QString(), QStringLiteral(DZ_SOURCE_DIR "/data/Printers/Tavik-B.ppd"));
    DZ_START_CUPS_OR_SKIP(server);
    DefaultCupsServer defaultServer(server.SocketPath());

    TempFolder locks;
    FakeClock clock;
    CupsJobSink cups;
    auto port = std::make_unique<FakeEngraver>(clock);
    CommandTransport transport(std::move(port), clock.Services(locks.path().toStdString(), &cups));
    ASSERT_TRUE(transport.AllocatePacket(0, 32));
    ASSERT_TRUE(transport.Port().OpenPort("Tavik-B"));

    std::string bytes = Pattern(70000);
    // The first 256 bytes take each byte value once, so a conversion of NUL, line ends or bytes
    // above 7F on the way would show.
    for (int i = 0; i < 256; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<char>(i);
    JobFile file(locks, bytes);
    ASSERT_TRUE(transport.SendRawSpoolJob(1, file.fd()));
    QString error;
    const QByteArray received = server.ReceiveJob(20000, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_TRUE(received == QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));

    // An empty file succeeds; its job (the server takes no empty document)
    // is withdrawn and sends the device nothing.
    JobFile empty(locks, "");
    EXPECT_TRUE(transport.SendRawSpoolJob(1, empty.fd()));

    cups_job_t* jobs = nullptr;
    // Asks for the jobs of all users in every state. Finished and cancelled jobs would otherwise
    // be left out.
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "Tavik-B", 0, CUPS_WHICHJOBS_ALL);
    ASSERT_EQ(count, 2);
    // Sorted by job id, so jobs[0] is the 70000-byte job and jobs[1] the empty one, whatever order
    // the server lists them in.
    std::sort(jobs, jobs + count, [](const cups_job_t& a, const cups_job_t& b) { return a.id < b.id; });
    EXPECT_STREQ(jobs[0].title, "Updater");
    EXPECT_STREQ(jobs[0].format, "application/vnd.cups-raw");
    EXPECT_STREQ(jobs[1].title, "Updater");
    EXPECT_EQ(jobs[1].state, IPP_JSTATE_CANCELED);
    cupsFreeJobs(count, jobs);
    QString none;
    // Nothing arriving is the expected result here, so the error text is not checked.
    EXPECT_TRUE(server.ReceiveJob(500, &none).isEmpty());
}

} // namespace
} // namespace device::test
