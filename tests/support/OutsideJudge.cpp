/*
 * Runs an outside program to its end and gathers its exit code and both output streams into a
 * JudgeResult. The two public functions choose the program and its leading arguments; Run does the
 * starting, waiting and collecting for both.
 */
#include "tests/support/OutsideJudge.h"

#include <QProcess>

namespace {

constexpr int kTimeLimitMilliseconds = 120000;

JudgeResult Run(const QString& program, const QStringList& arguments)
{
    JudgeResult result;
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted() || !process.waitForFinished(kTimeLimitMilliseconds)) {
        // Ends a program that ran out of time and waits for it to go before the QProcess is
        // destroyed; ran stays false and exitCode -1.
        process.kill();
        process.waitForFinished();
        result.errors = program + QStringLiteral(" did not run or did not finish");
        return result;
    }
    // A crash leaves ran false, so Ok() fails whatever the exit code, yet the printed text is
    // still kept.
    result.ran = process.exitStatus() == QProcess::NormalExit;
    result.exitCode = process.exitCode();
    result.output = QString::fromUtf8(process.readAllStandardOutput());
    result.errors = QString::fromUtf8(process.readAllStandardError());
    return result;
}

} // namespace

JudgeResult RunPythonJudge(const char* script, const QStringList& arguments)
{
    return Run(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), QString::fromUtf8(script)} + arguments);
}

JudgeResult RunGhostscriptJudge(const QStringList& arguments)
{
    // Without -dBATCH and -dNOPAUSE, Ghostscript would wait for input after the files or between
    // pages.
    return Run(QStringLiteral("gs"),
               QStringList{QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
                           QStringLiteral("-dNOPAUSE")} +
                   arguments);
}
