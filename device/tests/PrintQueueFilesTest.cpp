// The files that set up the engraver's print queue and device access: the
// udev rule made from its template, and the two queue descriptions loaded
// into a print server.

#include "device/core/PrintQueues.h"
#include "device/tests/CupsTestEnvironment.h"
#include "tests/support/QtPrinters.h"
#include "util/utPrinterList.h"

#include <gtest/gtest.h>

#include <QFile>

namespace device::test {
namespace {

// A file that cannot be opened reads as empty, the same as a file with no content, so callers must
// rule that out themselves.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(PrintQueueFiles, TheUdevRuleFilledWithTestIdsEqualsTheExpectedFile)
{
    const QByteArray made = ReadFile(QStringLiteral(TAVIK_TEST_UDEV_RULE));
    const QByteArray expected = ReadFile(QStringLiteral(DZ_SOURCE_DIR "/device/tests/data/60-tavik-engraver.rules.expected"));
    // Without this check, two unreadable files would compare equal and the test would pass.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(made, expected);
}

TEST(PrintQueueFiles, BothQueueDescriptionsLoadAndTheProgramFindsTheirQueues)
{
    PrivateCupsServer server;
    server.AddQueue("Tavik-A", QString(), QStringLiteral(DZ_SOURCE_DIR "/data/Printers/Tavik-A.ppd"));
    server.AddQueue("Tavik-B", QString(), QStringLiteral(DZ_SOURCE_DIR "/data/Printers/Tavik-B.ppd"));
    // A queue without a description, so the driver search has a candidate it must not pick.
    server.AddRawQueue("Other");
    DZ_START_CUPS_OR_SKIP(server);

    // The queue's driver name is the machine's "PrinterDriverName".
    const utPrinterList printers(server.SocketPath());
    QString name;
    // The search fills in the queue's name, which is compared as well, since a match on the wrong
    // queue would also return true.
    ASSERT_TRUE(printers.FindPrinterByDriver("Dravon Tavik-A", name));
    EXPECT_EQ(name, QStringLiteral("Tavik-A"));
    ASSERT_TRUE(printers.FindPrinterByDriver("Dravon Tavik-B", name));
    EXPECT_EQ(name, QStringLiteral("Tavik-B"));

    // Raw bytes pass both queues unchanged.
    DefaultCupsServer defaultServer(server.SocketPath());
    QByteArray bytes;
    // 768 bytes: every byte value three times, including NUL, control characters and the step from
    // 0xFF back to 0x00, so any filter that treats the data as text would show.
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < 256; ++i)
            bytes.append(static_cast<char>(i));
    for (const char* queue : {"Tavik-A", "Tavik-B"}) {
        SCOPED_TRACE(queue);
        CupsJobSink sink;
        const std::unique_ptr<RawJob> job = sink.Start(queue, "Updater");
        ASSERT_NE(job, nullptr);
        ASSERT_TRUE(job->Write(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        // The job is finished before the server is asked for it, and one job is received before
        // the next queue gets its own.
        ASSERT_TRUE(job->Finish());
        QString error;
        const QByteArray received = server.ReceiveJob(20000, &error);
        // Checked before the bytes, so a failed reception is reported by its own message and not
        // as a content mismatch.
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_EQ(received, bytes);
    }
}

TEST(PrintQueueFiles, AQueueTheServerDoesNotKnowTakesNoJob)
{
    PrivateCupsServer server;
    server.AddRawQueue("Other");
    DZ_START_CUPS_OR_SKIP(server);
    DefaultCupsServer defaultServer(server.SocketPath());
    CupsJobSink sink;
    EXPECT_EQ(sink.Start("Tavik-B", "Updater"), nullptr);
    EXPECT_EQ(sink.Start("", "Updater"), nullptr);
    EXPECT_EQ(QueueDeviceUri("Tavik-B"), std::nullopt);
    EXPECT_EQ(QueueDeviceUri(""), std::nullopt);
    // The counterpart to the empty answers above: a known queue does give its address, so those
    // come from the unknown names and not from an unreachable server.
    EXPECT_EQ(QueueDeviceUri("Other"), server.SocketDeviceUri().toStdString());
}

} // namespace
} // namespace device::test
