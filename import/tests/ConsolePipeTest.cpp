// The runner of outside programs: its environment and folder, the group
// kill on a time-out or a cancel, and the bounded tail of its output.

#include "import/utConsolePipe.h"

#include "import/tests/ProcessGroupProbe.h"
#include "tests/support/TempFolder.h"
#include "util/utProgressBar.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

// Cancels from the given step on.
class CancellingProgress : public utProgressBar {
public:
    explicit CancellingProgress(int cancelAt) : cancelAt_(cancelAt) {}
    bool SetProgress(int) override { return Step(); }
    bool Step() override { return ++steps < cancelAt_; }
    bool IsCancelled() override { return steps >= cancelAt_; }
    bool SetStatusText(const QString&, bool) override { return false; }
    int steps = 0;

private:
    int cancelAt_;
};

utConsolePipe::Result Shell(const QString& script, const TempFolder& folder, int milliseconds = 20000,
                            utProgressBar* progress = nullptr)
{
    return utConsolePipe::Run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, folder.path(),
                              QDeadlineTimer(milliseconds), progress);
}

TEST(ConsolePipe, TheChildRunsInTheJobFolderWithAFixedEnvironment)
{
    TempFolder folder;
    qputenv("GS", "/bin/false");
    qputenv("GS_OPTIONS", "-dNOSAFER");
    qputenv("GS_LIB", "/elsewhere");
    // The folder on a line of its own, and T, M and E for each temporary
    // variable that names it: a line with the folder three times more
    // would run past the pipe's cut of long lines when the folder's path is long.
    const auto result = Shell(QStringLiteral("p=$(pwd); echo \"$p\"; "
                                             "echo \"$([ \"$TMPDIR\" = \"$p\" ] && printf T)"
                                             "$([ \"$TMP\" = \"$p\" ] && printf M)$([ \"$TEMP\" = \"$p\" ] && printf E)"
                                             "|$LC_ALL|${GS-none}|${GS_OPTIONS-none}|${GS_LIB-none}\"; "
                                             "read line; echo \"input:$line\"; exit 3"),
                              folder);
    qunsetenv("GS");
    qunsetenv("GS_OPTIONS");
    qunsetenv("GS_LIB");
    ASSERT_EQ(result.outcome, utConsolePipe::Outcome::finished);
    EXPECT_EQ(result.exitCode, 3);
    const QString path = QDir(folder.path()).canonicalPath();
    EXPECT_EQ(result.lastLines,
              QStringList({path, QStringLiteral("TME|C|none|none|none"), QStringLiteral("input:")}));
    EXPECT_GT(result.processGroup, 1);
}

TEST(ConsolePipe, ATimeOutKillsTheWholeGroup)
{
    TempFolder folder;
    QElapsedTimer clock;
    clock.start();
    const auto result = Shell(QStringLiteral("sleep 60 & sleep 60"), folder, 1000);
    EXPECT_EQ(result.outcome, utConsolePipe::Outcome::timedOut);
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(GroupLeftAfterASecond(result.processGroup), 0);
}

TEST(ConsolePipe, ACancelKillsTheWholeGroup)
{
    TempFolder folder;
    CancellingProgress progress(3);
    const auto result = Shell(QStringLiteral("sleep 60 & sleep 60"), folder, 60000, &progress);
    EXPECT_EQ(result.outcome, utConsolePipe::Outcome::cancelled);
    EXPECT_EQ(progress.steps, 3);
    EXPECT_EQ(GroupLeftAfterASecond(result.processGroup), 0);
}

// The resident-memory bound stops a job whose memory grows past it, group
// and all, and leaves one that stays below it alone. It counted the
// program alone: an interpreter the program started (the converter's
// Ghostscript) grew without bound. The job's processes count together, and
// none of them is left when Run returns.
TEST(ConsolePipe, AResidentMemoryBoundKillsTheGroupOnlyPastIt)
{
    constexpr qint64 kBound = 64 * 1024 * 1024;
    struct Case {
        const char* script;
        utConsolePipe::Outcome outcome;
    };
    const Case cases[] = {
        {"sleep 60 & x=a; while :; do x=\"$x$x\"; done", utConsolePipe::Outcome::memoryExceeded},
        {"sh -c 'x=a; while :; do x=\"$x$x\"; done' & wait", utConsolePipe::Outcome::memoryExceeded},
        {"x=a; for i in 1 2 3 4 5 6 7 8 9 10; do x=\"$x$x\"; done; sleep 1", utConsolePipe::Outcome::finished},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        TempFolder folder;
        const auto result = utConsolePipe::Run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QString::fromLatin1(c.script)},
                                               folder.path(), QDeadlineTimer(20000), nullptr, kBound);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(LiveProcessesInGroup(result.processGroup), 0);
    }
}

// An address-space bound is set in the program before it runs, so every
// process it starts carries it too.
TEST(ConsolePipe, AnAddressSpaceBoundBindsEveryProcessOfTheJob)
{
    TempFolder folder;
    utConsolePipe::Options options;
    options.mostAddressSpaceBytes = qint64{300} * 1024 * 1024;
    const auto result = utConsolePipe::Run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("sh -c 'ulimit -v'")},
                                           folder.path(), QDeadlineTimer(20000), nullptr, options);
    ASSERT_EQ(result.outcome, utConsolePipe::Outcome::finished);
    EXPECT_EQ(result.lastLines, QStringList{QStringLiteral("307200")});
}

// The program's reports reach the caller, whole and in order, however its
// output is cut into reads; they are not among the lines kept for a
// message.
TEST(ConsolePipe, ReportLinesGoToTheCallerAndOnlyThere)
{
    TempFolder folder;
    QList<QByteArray> reports;
    utConsolePipe::Options options;
    options.reportPrefix = "dz-report ";
    options.onReport = [&reports](const QByteArray& report) { reports << report; };
    const auto result = utConsolePipe::Run(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("printf 'dz-report 3\\nother\\ndz-rep'; sleep 0.2; printf 'ort 4\\n x dz-report 5\\n'")},
        folder.path(), QDeadlineTimer(20000), nullptr, options);
    ASSERT_EQ(result.outcome, utConsolePipe::Outcome::finished);
    EXPECT_EQ(reports, (QList<QByteArray>{"3", "4"}));
    EXPECT_EQ(result.lastLines, (QStringList{QStringLiteral("other"), QStringLiteral("x dz-report 5")}));
}

// The group kill needs the program alive: killed while an endless
// PostScript job ran, it left the interpreter looping for ever. Each
// process of the job, the converter's interpreter too, now carries a
// processor-time limit of the deadline and five seconds.
TEST(ConsolePipe, TheJobsProcessesStopAtAProcessorLimitOfTheirOwn)
{
    TempFolder folder;
    const auto limited = Shell(QStringLiteral("sh -c 'ulimit -t'"), folder, 20000);
    ASSERT_EQ(limited.outcome, utConsolePipe::Outcome::finished);
    ASSERT_EQ(limited.lastLines.size(), 1);
    const int seconds = limited.lastLines[0].toInt();
    EXPECT_GE(seconds, 24) << limited.lastLines[0].toStdString();
    EXPECT_LE(seconds, 25);
    const auto unbounded =
        utConsolePipe::Run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("ulimit -t")},
                           folder.path(), QDeadlineTimer(QDeadlineTimer::Forever), nullptr);
    EXPECT_EQ(unbounded.lastLines, QStringList{QStringLiteral("unlimited")});
}

TEST(ConsolePipe, OnlyTheOutputsTailAndFirstErrorAreKept)
{
    TempFolder folder;
    const auto result = Shell(QStringLiteral("echo first; echo 'Error: /undefined in foo'; yes filler | head -n 200000;"
                                             " printf '%0300d\\n' 7; echo 'Error: later'; echo last"),
                              folder);
    ASSERT_EQ(result.outcome, utConsolePipe::Outcome::finished);
    EXPECT_EQ(result.errorLine, QStringLiteral("Error: /undefined in foo"));
    ASSERT_EQ(result.lastLines.size(), utConsolePipe::kKeptLines);
    EXPECT_EQ(result.lastLines[0], QStringLiteral("filler"));
    EXPECT_EQ(result.lastLines[1], QString(utConsolePipe::kMostLineChars, QLatin1Char('0')));
    EXPECT_EQ(result.lastLines[3], QStringLiteral("last"));
}

TEST(ConsolePipe, AProgramThatIsNotThereDoesNotStart)
{
    TempFolder folder;
    for (const QString& program : {QString(), folder.file(QStringLiteral("no-such-program"))}) {
        const auto result = utConsolePipe::Run(program, {}, folder.path(), QDeadlineTimer(5000), nullptr);
        EXPECT_EQ(result.outcome, utConsolePipe::Outcome::failedToStart);
        EXPECT_EQ(result.processGroup, 0);
    }
}

TEST(ConsolePipe, ASignalCountsAsACrash)
{
    TempFolder folder;
    const auto result = Shell(QStringLiteral("kill -SEGV $$"), folder);
    EXPECT_EQ(result.outcome, utConsolePipe::Outcome::crashed);
}

} // namespace
