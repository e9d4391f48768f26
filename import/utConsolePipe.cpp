#include "import/utConsolePipe.h"

#include "util/utProgressBar.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

#include <dirent.h>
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
// How often a killed group is looked at until the last of it has gone.
constexpr unsigned kGoneLookMicroseconds = 5000;

// Collects the program's output as lines and keeps only what a message
// needs: the last few lines and the first interpreter error. Report lines
// go to the caller instead.
class OutputTail {
public:
    explicit OutputTail(const utConsolePipe::Options& options) : options_(options) {}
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
        if (!options_.reportPrefix.isEmpty() && pending_.startsWith(options_.reportPrefix)) {
            if (options_.onReport)
                options_.onReport(pending_.mid(options_.reportPrefix.size()));
            pending_.clear();
            return;
        }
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

    const utConsolePipe::Options& options_;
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

// What /proc says of one process: its group, its state letter and its
// resident pages; nothing when it has gone meanwhile.
struct ProcessState {
    qint64 group = 0;
    char state = 0;
    qint64 residentPages = 0;
};

bool ReadProcessState(const char* pid, ProcessState& out)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%s/stat", pid);
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char text[1024];
    const ssize_t got = ::read(fd, text, sizeof(text) - 1);
    ::close(fd);
    if (got <= 0)
        return false;
    text[got] = '\0';
    // "pid (name) state ppid pgrp session tty tpgid flags minflt cminflt
    // majflt cmajflt utime stime cutime cstime priority nice threads
    // itrealvalue starttime vsize rss ...": the name may hold blanks and
    // parentheses, so the fields are counted from its last ')'.
    const char* p = std::strrchr(text, ')');
    if (p == nullptr)
        return false;
    constexpr int kFieldsRead = 21;
    long long fields[kFieldsRead] = {};
    p += 2;
    out.state = *p;
    for (int i = 0; i < kFieldsRead; ++i) {
        p = std::strchr(p, ' ');
        if (p == nullptr)
            return false;
        fields[i] = std::strtoll(++p, nullptr, 10);
    }
    // fields[0] is ppid, [1] pgrp, ..., [20] rss.
    out.group = fields[1];
    out.residentPages = fields[20];
    return true;
}

// Calls `visit` with the state of every process of the group that has not
// ended (zombies left out).
template <typename Visit>
void ForEachLiveProcess(qint64 group, Visit visit)
{
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr)
        return;
    while (const dirent* entry = ::readdir(proc)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9')
            continue;
        ProcessState state;
        if (ReadProcessState(entry->d_name, state) && state.group == group && state.state != 'Z' &&
            state.state != 'X')
            visit(state);
    }
    ::closedir(proc);
}

// The resident memory of the group's live processes together, in bytes.
qint64 GroupResidentBytes(qint64 group)
{
    qint64 pages = 0;
    ForEachLiveProcess(group, [&pages](const ProcessState& state) { pages += state.residentPages; });
    return pages * static_cast<qint64>(::sysconf(_SC_PAGESIZE));
}

bool GroupHasLiveProcess(qint64 group)
{
    bool live = false;
    ForEachLiveProcess(group, [&live](const ProcessState&) { live = true; });
    return live;
}

// Waits until the group has no live process, or the time is up.
void WaitUntilGroupHasGone(qint64 group, int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    while (group > 1 && GroupHasLiveProcess(group) && !deadline.hasExpired())
        ::usleep(kGoneLookMicroseconds);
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
    Options options;
    options.mostResidentBytes = mostResidentBytes;
    return Run(program, arguments, folder, deadline, progress, options);
}

utConsolePipe::Result utConsolePipe::Run(const QString& program, const QStringList& arguments, const QString& folder,
                                         const QDeadlineTimer& deadline, utProgressBar* progress,
                                         const Options& options)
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
    // never reaches it), and the converter dies with us. An address-space
    // bound binds every process of the job the same way.
    const rlim_t cpuSeconds = CpuSecondsFor(deadline);
    const rlim_t addressBytes =
        options.mostAddressSpaceBytes > 0 ? static_cast<rlim_t>(options.mostAddressSpaceBytes) : RLIM_INFINITY;
    process.setChildProcessModifier([cpuSeconds, addressBytes] {
        ::setsid();
        const rlimit limit{cpuSeconds, cpuSeconds};
        ::setrlimit(RLIMIT_CPU, &limit);
        if (addressBytes != RLIM_INFINITY) {
            const rlimit space{addressBytes, addressBytes};
            ::setrlimit(RLIMIT_AS, &space);
        }
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });

    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(kStartMilliseconds)) {
        process.kill();
        process.waitForFinished(kReapMilliseconds);
        return result;
    }
    result.processGroup = process.processId();

    OutputTail tail(options);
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
        if (options.mostResidentBytes > 0 && GroupResidentBytes(result.processGroup) > options.mostResidentBytes) {
            stopped = Outcome::memoryExceeded;
            break;
        }
    }
    // Whatever is left of the group goes now: after a stop all of it, after
    // a normal end anything the program left running behind it.
    KillGroup(result.processGroup);
    if (process.state() != QProcess::NotRunning)
        process.waitForFinished(kReapMilliseconds);
    WaitUntilGroupHasGone(result.processGroup, kReapMilliseconds);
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
