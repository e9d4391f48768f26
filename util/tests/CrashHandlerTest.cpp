/*
 * Crashes a forked child under the installed handler, then checks the report it left and what the
 * next start does with it. The child writes a .pending file into a folder whose path it shares
 * with the parent. The parent reads that file and calls OfferPendingCrashReports, which asks
 * through a recording message sink and, by the queued answer, keeps the report as .crash or
 * deletes it. The remaining tests cover a linked report folder and the choice of the default
 * folder.
 */
#include "util/CrashHandler.h"
#include "util/CrashReports.h"
#include "util/MessageBoxes.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

using namespace dz::util;

namespace {

// A genuine fault: a write into a page that may not be written. (A null
// write would be caught by the undefined-behaviour checks first.)
void WriteToProtectedPage()
{
    // The write goes through a volatile pointer so that the compiler cannot drop a store nobody
    // reads. The page is not unmapped, as the process is meant to end here.
    void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(page) = 1;
}

void Abort()
{
    std::abort();
}

struct CrashCase {
    const char* name;
    void (*crash)();
    int signal;
    const char* signalLine;
};

// The child dies of the signal, or of the sanitizer's own report of it that
// runs after the handler hands the signal on.
bool DiedAbnormally(int status)
{
    return WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0);
}

// Gives bare file names without the folder, so callers join them to it before opening.
QStringList PendingReports(const QString& folder)
{
    return QDir(folder).entryList({"*.pending"}, QDir::Files);
}

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const CrashCase& c, std::ostream* os)
{
    *os << c.name;
}

class CrashReport : public ::testing::TestWithParam<CrashCase> {};

TEST_P(CrashReport, AChildThatCrashesLeavesAReportThatTheNextStartOffers)
{
    // The child is forked at the statement, so it writes where the parent looks.
    GTEST_FLAG_SET(death_test_style, "fast");
    TempFolder state;
    const QString folder = state.file("crash");
    const CrashCase& c = GetParam();

    // If the handler cannot be installed the child leaves with 0, which DiedAbnormally rejects, so
    // a failed set-up is not mistaken for a crash. The empty pattern accepts whatever the child
    // prints.
    EXPECT_EXIT(
        {
            if (!InstallCrashHandler(QStringLiteral("KerfexPro"), folder))
                std::_Exit(0);
            c.crash();
        },
        DiedAbnormally, "");

    const QStringList pending = PendingReports(folder);
    ASSERT_EQ(pending.size(), 1) << "no report in " << folder.toStdString();
    EXPECT_TRUE(pending[0].startsWith("KerfexPro-"));
    QFile report(QDir(folder).filePath(pending[0]));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(report.readAll());
    report.close();
    EXPECT_TRUE(text.startsWith("Application: KerfexPro\n")) << text.left(200).toStdString();
    EXPECT_TRUE(text.contains(c.signalLine)) << text.left(200).toStdString();
    // At least one frame between the heading and the memory map.
    const qsizetype backtrace = text.indexOf("\nBacktrace:\n");
    const qsizetype map = text.indexOf("\nMemory map:\n");
    ASSERT_GE(backtrace, 0);
    // The backtrace heading is 12 characters long with its line breaks, so the map must begin at
    // least two characters after the heading's end.
    ASSERT_GT(map, backtrace + 13);
    // Linux gives this name to the main stack in a process's memory map.
    EXPECT_TRUE(text.mid(map).contains("[stack]"));
    EXPECT_EQ(report.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    // The next start: the user keeps the report.
    utRecordingMessageSink sink;
    // The answer is queued first because the question is asked inside the next call.
    sink.QueueAnswer(IDYES);
    EXPECT_EQ(OfferPendingCrashReports(folder, QStringLiteral("KerfexPro")), 1);
    // Saying yes gives two boxes: the question, then the notice naming the saved file.
    ASSERT_EQ(sink.Messages().size(), 2u);
    EXPECT_EQ(sink.Messages()[0].type, MB_YESNO | MB_ICONSTOP);
    EXPECT_EQ(sink.Messages()[0].caption, QStringLiteral("KerfexPro"));
    EXPECT_TRUE(sink.Messages()[0].text.endsWith("would you like to save a diagnostic file?"));
    // Keeping a report only changes its ending. The new name no longer matches *.pending, and the
    // second offer below finds nothing.
    const QString kept = QDir(folder).filePath(QString(pending[0]).replace(".pending", ".crash"));
    EXPECT_EQ(sink.Messages()[1].text, QStringLiteral("Saved dump file to '%1'").arg(kept));
    EXPECT_TRUE(QFile::exists(kept));

    // Offered once only.
    EXPECT_EQ(OfferPendingCrashReports(folder, QStringLiteral("KerfexPro")), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, CrashReport,
                         ::testing::Values(CrashCase{"SegmentationFault", &WriteToProtectedPage, SIGSEGV, "Signal: 11 (SIGSEGV)"},
                                           CrashCase{"Abort", &Abort, SIGABRT, "Signal: 6 (SIGABRT)"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CrashReport, DecliningDeletesTheReportAndOtherProgramsReportsStay)
{
    TempFolder folder;
    // The program's name at the start of the file name decides whose report it is.
    for (const char* name : {"KerfexPro-100-7.pending", "Other-100-7.pending"}) {
        QFile file(folder.file(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    utRecordingMessageSink sink;
    sink.QueueAnswer(IDNO);
    // The result counts reports offered, not kept: it is 1 here although the answer is no.
    EXPECT_EQ(OfferPendingCrashReports(folder.path(), QStringLiteral("KerfexPro")), 1);
    EXPECT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(PendingReports(folder.path()), QStringList{"Other-100-7.pending"});
}

TEST(CrashReport, AReportFolderReachedThroughALinkIsRefused)
{
    TempFolder state;
    ASSERT_TRUE(QDir(state.path()).mkdir("elsewhere"));
    ASSERT_TRUE(QFile::link(state.file("elsewhere"), state.file("crash")));
    EXPECT_FALSE(InstallCrashHandler(QStringLiteral("KerfexPro"), state.file("crash")));
    // Reached even if the installing wrongly succeeded, since EXPECT_FALSE does not end the test.
    ReleaseCrashHandler();
}

TEST(CrashReport, TheDefaultFolderFollowsTheStateHome)
{
    // A null array means the variable was not set, which differs from set but empty; the end of
    // the test relies on this to restore the environment exactly.
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", "/home/someone/state");
    EXPECT_EQ(DefaultCrashReportFolder(), QStringLiteral("/home/someone/state/Korvane/Dravon Zentaro/crash"));
    // A relative setting is ignored, as the base-folder rules say.
    qputenv("XDG_STATE_HOME", "relative/state");
    EXPECT_EQ(DefaultCrashReportFolder(), qEnvironmentVariable("HOME") + "/.local/state/Korvane/Dravon Zentaro/crash");
    if (saved.isNull())
        qunsetenv("XDG_STATE_HOME");
    else
        qputenv("XDG_STATE_HOME", saved);
}

} // namespace
