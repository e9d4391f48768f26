/*
 * Checks the printer list against a print server started for the test, and against a socket path
 * where none answers. The queues set up on the server come back as a map from printer name to
 * driver, and both the lookup by driver and the message box draw on that list. Queues are added
 * before the server starts, and the list is built after it.
 */
#include "util/MessageBoxes.h"
#include "util/utPrinterList.h"
#include "tests/support/PrivateCupsServer.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

const QString kRawDriver = QStringLiteral("Local Raw Printer");

TEST(utPrinterList, ListsTheQueuesOfThePrintServerWithTheirDrivers)
{
    PrivateCupsServer server;
    server.AddRawQueue("Engraver");
    server.AddRawQueue("Mill&Co");
    QString reason;
    // A machine that forbids the server skips the test, while a real failure fails it. Both macros
    // return from the test, so those cases need no break.
    switch (server.Start(&reason)) {
    case PrivateCupsServer::StartResult::Started:
        break;
    case PrivateCupsServer::StartResult::Forbidden:
        GTEST_SKIP() << "this machine does not let a private cupsd run: " << reason.toStdString();
    case PrivateCupsServer::StartResult::Failed:
        FAIL() << reason.toStdString();
    }

    const utPrinterList list(server.SocketPath());
    const std::map<QString, QString> expected{{"Engraver", kRawDriver}, {"Mill&Co", kRawDriver}};
    EXPECT_EQ(list.Printers(), expected);

    QString name;
    // Both queues have this driver; the answer is the one whose name sorts first.
    ASSERT_TRUE(list.FindPrinterByDriver(kRawDriver, name));
    EXPECT_EQ(name, QStringLiteral("Engraver"));

    // The driver name must match with its case.
    name = QStringLiteral("unchanged");
    // A failed lookup, by wrong case or by empty driver name, must leave the caller's variable
    // alone.
    EXPECT_FALSE(list.FindPrinterByDriver(kRawDriver.toLower(), name));
    EXPECT_FALSE(list.FindPrinterByDriver(QString(), name));
    EXPECT_EQ(name, QStringLiteral("unchanged"));

    // The message box shows rich text: names from the server are escaped.
    utRecordingMessageSink sink;
    list.ShowList();
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text,
              QStringLiteral("Found 2 Printers\n\n"
                             "\nPrinter Name:\tEngraver\nAssociated Driver:\tLocal Raw Printer\n"
                             "\nPrinter Name:\tMill&amp;Co\nAssociated Driver:\tLocal Raw Printer\n"));
    EXPECT_EQ(sink.Messages()[0].type, MB_OK);
}

TEST(utPrinterList, AnUnreachableServerGivesAnEmptyList)
{
    const utPrinterList list(QStringLiteral("/nonexistent/cups.sock"));
    EXPECT_TRUE(list.Printers().empty());
    QString name;
    EXPECT_FALSE(list.FindPrinterByDriver(kRawDriver, name));
}

} // namespace
