/*
 * Writes a text report when one of five fatal signals arrives, then gives the signal back to the
 * handling that was there before. Installation fills the global gCrash in advance with the open
 * folder, the cleaned name, the earlier signal actions and an alternate stack, so the handler has
 * no need of Qt or the heap to find them. OnFatalSignal passes the signal to WriteReport, which
 * formats through ReportName and ReportWriter in fixed buffers. Release undoes the installation,
 * and a new installation begins with a release.
 */
#include "util/CrashHandler.h"

#include <QDir>
#include <QFile>

#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>

using namespace dz::util;

namespace {

// The position of a signal here is also its index in CrashState::previous; SignalIndex relies on
// that.
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr std::size_t kSignalCount = std::size(kFatalSignals);
// Deeper stacks are cut off after this many innermost frames. The array of frames lies on the
// handler's stack, so a larger number needs room in kAlternateStackSize too.
constexpr int kMostFrames = 128;
// Room for the handler when the fault was a stack overflow.
constexpr std::size_t kAlternateStackSize = 64 * 1024;

// Everything the handler reads is prepared at installation, in plain storage
// that needs no construction.
struct CrashState {
    bool installed = false;
    char applicationName[64] = {};
    // A descriptor kept open from installation on; -1 means there is no folder, and WriteReport
    // then does nothing.
    int folder = -1;
    struct sigaction previous[kSignalCount] = {};
    void* alternateStack = nullptr;
    stack_t previousStack = {};
    // Set by the first fatal signal and cleared by the next installation, not by the handler, so
    // later signals skip the report.
    volatile sig_atomic_t handling = 0;
};

CrashState gCrash;

// --- Async-signal-safe text output -------------------------------------

class ReportWriter {
public:
    explicit ReportWriter(int fd) : fd_(fd) {}

    void Text(const char* text) { Bytes(text, std::strlen(text)); }

    // Builds the digits backwards from the end of the buffer. The longest value has a sign and 19
    // digits, which fits the 24 bytes.
    void Decimal(long long value)
    {
        char buffer[24];
        char* end = buffer + sizeof buffer;
        char* p = end;
        const bool negative = value < 0;
        // Negates in unsigned arithmetic, because the smallest long long has no positive
        // counterpart and plain negation would overflow.
        unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(value)
                                                : static_cast<unsigned long long>(value);
        // Runs at least once, so that zero is written as "0" and not as nothing.
        do {
            *--p = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (negative)
            *--p = '-';
        Bytes(p, static_cast<std::size_t>(end - p));
    }

    // Has a fixed width: the lowest four bits land in the last place, so 0x1f comes out as 0x,
    // fourteen zeros and 1f.
    void Hex(unsigned long long value)
    {
        char buffer[18] = {'0', 'x'};
        for (int i = 0; i < 16; ++i)
            buffer[17 - i] = "0123456789abcdef"[(value >> (4 * i)) & 0xF];
        Bytes(buffer, sizeof buffer);
    }

    // Repeats after a partial write or an interrupted one. On another failure the rest of this
    // text is dropped, and the report goes on with the next piece.
    void Bytes(const char* data, std::size_t size)
    {
        while (size > 0) {
            const ssize_t written = ::write(fd_, data, size);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return;
            data += written;
            size -= static_cast<std::size_t>(written);
        }
    }

private:
    int fd_;
};

const char* SignalName(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    default: return "?";
    }
}

// "<name>-<seconds since 1970>-<process id>.pending", built without the C
// library's formatting.
void ReportName(char* out, std::size_t size, long long seconds, long long pid)
{
    // Characters beyond the buffer are left out, with one place kept for the terminator. At most
    // 63 name characters, two dashes, two 19-digit numbers and the 8 of the suffix make 111,
    // within WriteReport's 128.
    std::size_t n = 0;
    auto put = [&](char c) {
        if (n + 1 < size)
            out[n++] = c;
    };
    // Collects the digits lowest first and puts them out in reverse; it expects a value that is
    // not negative, which the callers below ensure.
    auto putNumber = [&](long long value) {
        char digits[24];
        int count = 0;
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value > 0 && count < 24);
        while (count > 0)
            put(digits[--count]);
    };
    for (const char* p = gCrash.applicationName; *p; ++p)
        put(*p);
    put('-');
    putNumber(seconds < 0 ? 0 : seconds);
    put('-');
    putNumber(pid < 0 ? 0 : pid);
    for (const char* p = ".pending"; *p; ++p)
        put(*p);
    out[n] = '\0';
}

// Copies the map in blocks through a stack buffer. If it cannot be opened, the report simply ends
// after its heading.
void CopyMemoryMap(ReportWriter& out)
{
    const int maps = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps < 0)
        return;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(maps, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        out.Bytes(buffer, static_cast<std::size_t>(got));
    }
    ::close(maps);
}

void WriteReport(int signal, const siginfo_t* info)
{
    if (gCrash.folder < 0)
        return;
    char name[128];
    const long long seconds = static_cast<long long>(::time(nullptr));
    const long long pid = static_cast<long long>(::getpid());
    ReportName(name, sizeof name, seconds, pid);
    // A new file only: never through a link, never over an existing file.
    const int fd = ::openat(gCrash.folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;

    ReportWriter out(fd);
    out.Text("Application: ");
    out.Text(gCrash.applicationName);
    out.Text("\nSignal: ");
    out.Decimal(signal);
    out.Text(" (");
    out.Text(SignalName(signal));
    out.Text(")\nCode: ");
    out.Decimal(info ? info->si_code : 0);
    // The faulting address means something only for a fault; a signal that
    // was sent names its sender instead.
    if (info != nullptr && info->si_code > 0) {
        out.Text("\nAddress: ");
        out.Hex(reinterpret_cast<unsigned long long>(info->si_addr));
    } else if (info != nullptr) {
        out.Text("\nSent by process: ");
        out.Decimal(info->si_pid);
    }
    out.Text("\nProcess: ");
    out.Decimal(pid);
    out.Text("\nTime: ");
    out.Decimal(seconds);
    out.Text("\n\nBacktrace:\n");
    void* frames[kMostFrames];
    // The symbols go straight to the descriptor, as backtrace_symbols would return allocated
    // memory. ReportWriter holds nothing back, so direct output and its own texts stay in order.
    const int depth = ::backtrace(frames, kMostFrames);
    ::backtrace_symbols_fd(frames, depth, fd);
    out.Text("\nMemory map:\n");
    CopyMemoryMap(out);
    ::fsync(fd);
    ::close(fd);
}

int SignalIndex(int signal)
{
    for (std::size_t i = 0; i < kSignalCount; ++i)
        if (kFatalSignals[i] == signal)
            return static_cast<int>(i);
    return -1;
}

void OnFatalSignal(int signal, siginfo_t* info, void*)
{
    // The interrupted code may continue if the earlier handler returns, and must then find its
    // errno unchanged.
    const int savedErrno = errno;
    // A fault while writing the report must not start another report.
    if (gCrash.handling == 0) {
        gCrash.handling = 1;
        WriteReport(signal, info);
    }
    // Hand the signal on to what handled it before: for a fault the failing
    // instruction runs again and meets that handling; a signal that was sent
    // is sent again.
    const int index = SignalIndex(signal);
    if (index >= 0)
        ::sigaction(signal, &gCrash.previous[index], nullptr);
    else
        ::signal(signal, SIG_DFL);
    // A fault has a positive code and recurs by itself, whereas abort() sends SIGABRT with a code
    // below zero, so it is raised here. The signal is blocked while its handler runs, so the
    // raised one arrives after the return, at the restored handling.
    if (info == nullptr || info->si_code <= 0)
        ::raise(signal);
    errno = savedErrno;
}

// The application name as a file-name part: letters, digits, "." "_" "-".
void CopyName(const QString& applicationName)
{
    // Works on UTF-8 bytes, so a letter of two bytes becomes two underscores. A leading dot
    // becomes one as well, so ".app" gives "_app" and the report is not a hidden file.
    const QByteArray bytes = (applicationName.isEmpty() ? QStringLiteral("Application") : applicationName).toUtf8();
    std::size_t n = 0;
    for (char c : bytes) {
        if (n + 1 >= sizeof gCrash.applicationName)
            break;
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                           || c == '_' || c == '-' || (c == '.' && n > 0);
        gCrash.applicationName[n] = plain ? c : '_';
        ++n;
    }
    gCrash.applicationName[n] = '\0';
}

// Creates the folder private to the user and opens it without following a
// link at its last step; refuses a folder that others may write into.
int OpenReportFolder(const QString& folder)
{
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return -1;
    const QByteArray path = QFile::encodeName(folder);
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat info {};
    // Checks the open descriptor rather than the path, so the folder examined is the one the
    // reports go into. A folder of the user's with mode 0755 passes and is then narrowed to 0700;
    // one with 0775 is refused.
    if (::fstat(fd, &info) != 0 || info.st_uid != ::geteuid() || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        ::close(fd);
        return -1;
    }
    ::fchmod(fd, S_IRWXU);
    return fd;
}

} // namespace

QString dz::util::DefaultCrashReportFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative state folder is not to be used: fall back to the default.
    if (state.isEmpty() || !QDir::isAbsolutePath(state)) {
        const QString home = qEnvironmentVariable("HOME");
        // An empty result makes OpenReportFolder fail, so installation returns false.
        if (home.isEmpty())
            return QString();
        state = home + QStringLiteral("/.local/state");
    }
    return state + QStringLiteral("/Korvane/Dravon Zentaro/crash");
}

bool dz::util::InstallCrashHandler(const QString& applicationName)
{
    return InstallCrashHandler(applicationName, DefaultCrashReportFolder());
}

bool dz::util::InstallCrashHandler(const QString& applicationName, const QString& reportFolder)
{
    // Without this, a second installation would save our own handler as the previous one and lose
    // the open folder. It also means that a failed installation leaves no handler of ours behind.
    ReleaseCrashHandler();
    const int folder = OpenReportFolder(reportFolder);
    if (folder < 0)
        return false;
    CopyName(applicationName);
    gCrash.folder = folder;
    gCrash.handling = 0;

    // The first backtrace loads the unwinder, which allocates: do it now.
    void* warmUp[2];
    ::backtrace(warmUp, 2);

    // If this allocation fails, the handler is still installed and runs on the normal stack. An
    // alternate stack belongs to the calling thread, so ReleaseCrashHandler must run on the thread
    // that installed it.
    gCrash.alternateStack = std::malloc(kAlternateStackSize);
    if (gCrash.alternateStack != nullptr) {
        stack_t stack{};
        stack.ss_sp = gCrash.alternateStack;
        stack.ss_size = kAlternateStackSize;
        ::sigaltstack(&stack, &gCrash.previousStack);
    }

    struct sigaction action {};
    action.sa_sigaction = &OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    // Comes last, because a signal may arrive as soon as its action is set and needs the folder,
    // name and stack ready.
    for (std::size_t i = 0; i < kSignalCount; ++i)
        ::sigaction(kFatalSignals[i], &action, &gCrash.previous[i]);
    gCrash.installed = true;
    return true;
}

void dz::util::ReleaseCrashHandler()
{
    if (!gCrash.installed)
        return;
    // The earlier actions return first, while the stack and the folder that our handler uses still
    // exist.
    for (std::size_t i = 0; i < kSignalCount; ++i)
        ::sigaction(kFatalSignals[i], &gCrash.previous[i], nullptr);
    if (gCrash.alternateStack != nullptr) {
        ::sigaltstack(&gCrash.previousStack, nullptr);
        std::free(gCrash.alternateStack);
        gCrash.alternateStack = nullptr;
    }
    ::close(gCrash.folder);
    gCrash.folder = -1;
    gCrash.applicationName[0] = '\0';
    gCrash.installed = false;
}
