#include "import/utConsolePipe.h"

#include "util/utProgressBar.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <deque>

#include <fcntl.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// How long a program gets to start before it counts as not started.
constexpr int kStartMilliseconds = 10000;
// How long to wait for a killed group's leader to be reaped.
constexpr int kReapMilliseconds = 5000;
// Processor seconds a job's process may use beyond its deadline.
constexpr qint64 kCpuSlackSeconds = 5;
// A line that never ends is cut at this many bytes.
constexpr qsizetype kMostPendingBytes = 4096;

// Collects the program's output as lines and keeps only what a message
// needs: the last few lines and the first interpreter error.
class OutputTail {
public:
    void Add(const QByteArray& bytes)
    {
        for (char c : bytes) {
            if (c == '\n' || c == '\r' || pending_.size() >= kMostPendingBytes)
                EndLine();
            if (c != '\n' && c != '\r')
                pending_.append(c);
        }
    }
    void Finish(utConsolePipe::Result& result)
    {
        EndLine();
        result.lastLines = QStringList(lines_.begin(), lines_.end());
        result.errorLine = errorLine_;
    }

private:
    void EndLine()
    {
        const QString line = QString::fromLocal8Bit(pending_).trimmed().left(utConsolePipe::kMostLineChars);
        pending_.clear();
        if (line.isEmpty())
            return;
        if (errorLine_.isEmpty() && line.startsWith(QLatin1String("Error:")))
            errorLine_ = line;
        lines_.push_back(line);
        while (lines_.size() > static_cast<std::size_t>(utConsolePipe::kKeptLines))
            lines_.pop_front();
    }

    QByteArray pending_;
    std::deque<QString> lines_;
    QString errorLine_;
};

QProcessEnvironment ChildEnvironment(const QString& folder)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"GS", "GS_OPTIONS", "GS_LIB"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    for (const char* name : {"TMPDIR", "TMP", "TEMP"})
        env.insert(QString::fromLatin1(name), folder);
    return env;
}

// The processor seconds a job's process may use: the time to the deadline
// and kCpuSlackSeconds more (a deadline that never expires, none at all).
rlim_t CpuSecondsFor(const QDeadlineTimer& deadline)
{
    if (deadline.isForever())
        return RLIM_INFINITY;
    return static_cast<rlim_t>(std::max<qint64>(deadline.remainingTime(), 0) / 1000 + kCpuSlackSeconds);
}

// The resident memory of a running process in bytes (0 when /proc cannot
// tell: the process has just ended).
qint64 ResidentBytes(qint64 pid)
{
    const QByteArray path = "/proc/" + QByteArray::number(pid) + "/statm";
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char text[128] = {};
    const ssize_t got = ::read(fd, text, sizeof(text) - 1);
    ::close(fd);
    if (got <= 0)
        return 0;
    // "size resident shared ...", in pages.
    const QList<QByteArray> fields = QByteArray(text, got).split(' ');
    if (fields.size() < 2)
        return 0;
    return fields[1].toLongLong() * static_cast<qint64>(::sysconf(_SC_PAGESIZE));
}

void KillGroup(qint64 group)
{
    // Group 0 or 1 would reach far more than the job.
    if (group > 1)
        ::kill(-static_cast<pid_t>(group), SIGKILL);
}

} // namespace

utConsolePipe::Result utConsolePipe::Run(const QString& program, const QStringList& arguments, const QString& folder,
                                         const QDeadlineTimer& deadline, utProgressBar* progress,
                                         qint64 mostResidentBytes)
{
    Result result;
    if (program.isEmpty())
        return result;

    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(folder);
    process.setProcessEnvironment(ChildEnvironment(folder));
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    // A group of its own, so that the interpreter the converter starts
    // through a shell can be ended with it. The group kill needs us alive:
    // should this program be killed first, the job's processes would run
    // on, an endless PostScript loop for ever. So every process of the job
    // also gets a processor-time limit of the deadline and a little more
    // (inherited by the interpreter; a job that the deadline lets finish
    // never reaches it), and the converter dies with us.
    const rlim_t cpuSeconds = CpuSecondsFor(deadline);
    process.setChildProcessModifier([cpuSeconds] {
        ::setsid();
        const rlimit limit{cpuSeconds, cpuSeconds};
        ::setrlimit(RLIMIT_CPU, &limit);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });

    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(kStartMilliseconds)) {
        process.kill();
        process.waitForFinished(kReapMilliseconds);
        return result;
    }
    result.processGroup = process.processId();

    OutputTail tail;
    Outcome stopped = Outcome::finished;
    while (process.state() != QProcess::NotRunning) {
        if (process.waitForFinished(kPollMilliseconds))
            break;
        tail.Add(process.readAll());
        if (progress != nullptr && !progress->Step()) {
            stopped = Outcome::cancelled;
            break;
        }
        if (deadline.hasExpired()) {
            stopped = Outcome::timedOut;
            break;
        }
        if (mostResidentBytes > 0 && ResidentBytes(result.processGroup) > mostResidentBytes) {
            stopped = Outcome::memoryExceeded;
            break;
        }
    }
    // Whatever is left of the group goes now: after a stop all of it, after
    // a normal end anything the program left running behind it.
    KillGroup(result.processGroup);
    if (process.state() != QProcess::NotRunning)
        process.waitForFinished(kReapMilliseconds);
    tail.Add(process.readAll());
    tail.Finish(result);

    if (stopped != Outcome::finished) {
        result.outcome = stopped;
        return result;
    }
    result.exitCode = process.exitCode();
    result.outcome = process.exitStatus() == QProcess::NormalExit ? Outcome::finished : Outcome::crashed;
    return result;
}
