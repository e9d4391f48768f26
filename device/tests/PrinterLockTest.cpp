// The machine-wide printer lock: its file name, its wait, and that it
// serialises whole transactions between processes.

#include "device/core/CommandTransport.h"
#include "device/core/PrinterLock.h"
#include "device/tests/FakeEngraver.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <atomic>
#include <new>
#include <fcntl.h>
#include <set>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace device::test {
namespace {

// A simulated clock for Acquire: time stands still until sleep is called, so now ends up as the
// total milliseconds waited and no test really sleeps. Both functions hold the address of this
// object. A copy would still read and advance the original's now, so pass clock and sleep on, not
// a copied Waiting.
struct Waiting {
    std::int64_t now = 0;
    std::function<std::int64_t()> clock = [this] { return now; };
    std::function<void(int)> sleep = [this](int ms) { now += ms; };
};

TEST(PrinterLock, FileNamesEscapeEveryByteOutsideLettersDigitsDashAndUnderscore)
{
    // Each byte outside the set becomes a percent sign and two uppercase hex digits, taken byte by
    // byte: the two UTF-8 bytes C3 B1 give %C3%B1. The percent sign is escaped as well, which
    // keeps "a b" (a%20b) apart from the literal name "a%20b" (a%2520b).
    const std::pair<std::string, std::string> cases[] = {
        {"Tavik-B", "dravon-zentaro-Tavik-B.lock"},
        {"Tavik_B2", "dravon-zentaro-Tavik_B2.lock"},
        {"a/b", "dravon-zentaro-a%2Fb.lock"},
        {"..", "dravon-zentaro-%2E%2E.lock"},
        {"../../etc/passwd", "dravon-zentaro-%2E%2E%2F%2E%2E%2Fetc%2Fpasswd.lock"},
        {"My Engraver", "dravon-zentaro-My%20Engraver.lock"},
        {"Grabadora \xC3\xB1", "dravon-zentaro-Grabadora%20%C3%B1.lock"},
        {"100%", "dravon-zentaro-100%25.lock"},
        {"", "dravon-zentaro-.lock"},
    };
    for (const auto& [name, file] : cases)
        EXPECT_EQ(PrinterLock::FileName(name), file) << name;
}

TEST(PrinterLock, EveryNameStaysInTheFolderAndDistinctNamesGetDistinctFiles)
{
    TempFolder folder;
    const std::string path = folder.path().toStdString();
    // The long names come in pairs that differ only in the last byte, so simply cutting a name
    // short would give both the same file. Escaping alone would turn 120 bytes of FF into 360
    // characters, more than the 255 checked below.
    const std::vector<std::string> names{
        "Tavik-B", "tavik-b", "/", "..", ".", "a b", "a%20b", "a\tb", "\xC3\xB1", "\xC3\xB1\xC3\xB1",
        std::string(300, 'x'), std::string(299, 'x') + "y", std::string(120, '\xFF'), std::string(119, '\xFF') + "a",
    };
    Waiting wait;
    for (const std::string& name : names) {
        // Made anew for each name, so the previous lock is destroyed before the next is taken.
        PrinterLock lock;
        ASSERT_TRUE(lock.Acquire(path, name, wait.clock, wait.sleep)) << name;
        EXPECT_LE(PrinterLock::FileName(name).size(), 255u);
    }
    const QStringList files = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    // Two names sharing one file would make this count smaller than the number of names.
    EXPECT_EQ(static_cast<std::size_t>(files.size()), names.size());
    // A slash that reached the file system unescaped could show up here as a subfolder.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 0);
    EXPECT_EQ(wait.now, 0);
}

TEST(PrinterLock, ALockHeldThroughAnotherOpenFileFailsAfterTenSeconds)
{
    TempFolder folder;
    const std::string path = folder.path().toStdString();
    const std::string file = path + "/" + PrinterLock::FileName("Tavik-B");
    // An flock lock belongs to the open file, not to the process, so this second open conflicts
    // with PrinterLock although both are in one process.
    const int holder = ::open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);

    Waiting wait;
    PrinterLock lock;
    EXPECT_FALSE(lock.Acquire(path, "Tavik-B", wait.clock, wait.sleep));
    // The sleeps must add up to exactly 10000 simulated milliseconds, so the last one may not run
    // past the limit.
    EXPECT_EQ(wait.now, 10000);

    ::close(holder);
    // Closing the only descriptor dropped the flock. The clock restarts so that the check below
    // measures the second Acquire alone.
    wait.now = 0;
    EXPECT_TRUE(lock.Acquire(path, "Tavik-B", wait.clock, wait.sleep));
    EXPECT_EQ(wait.now, 0);
}

TEST(PrinterLock, AnExistingReadOnlyFileIsUsedAsItIs)
{
    TempFolder folder;
    const QString file = folder.file(QString::fromStdString(PrinterLock::FileName("Tavik-B")));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // With mode 0444 an ordinary owner cannot open the file for writing. Acquire must therefore
    // manage with a descriptor opened for reading, which is enough for flock.
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0444), 0);
    Waiting wait;
    PrinterLock lock;
    EXPECT_TRUE(lock.Acquire(folder.path().toStdString(), "Tavik-B", wait.clock, wait.sleep));
}

// A link or a FIFO planted under the lock's name is refused: no file is made
// where the link points and the open does not hang.
TEST(PrinterLock, PlantedLinksAndFifosAreRefused)
{
    TempFolder folder;
    const std::string path = folder.path().toStdString();
    const std::string target = path + "/target";
    // The link dangles, since target does not exist. An open that creates files and follows links
    // would make target, which the exists check below would notice.
    ASSERT_EQ(::symlink(target.c_str(), (path + "/" + PrinterLock::FileName("Link")).c_str()), 0);
    // Opening a FIFO for reading normally blocks until a writer comes, and none ever does here.
    ASSERT_EQ(::mkfifo((path + "/" + PrinterLock::FileName("Fifo")).c_str(), 0644), 0);
    Waiting wait;
    PrinterLock lock;
    EXPECT_FALSE(lock.Acquire(path, "Link", wait.clock, wait.sleep));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(target)));
    EXPECT_FALSE(lock.Acquire(path, "Fifo", wait.clock, wait.sleep));
    // A refusal comes at once and must not use up the ten seconds meant for a busy lock.
    EXPECT_EQ(wait.now, 0);
}

TEST(PrinterLock, AHolderKilledBySigkillFreesTheLockAtOnce)
{
    TempFolder folder;
    const std::string path = folder.path().toStdString();
    // The pipe lets the parent wait until the child has tried the lock. Without it the parent
    // could get there first.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Waiting wait;
        PrinterLock lock;
        const char answer = lock.Acquire(path, "Tavik-B", wait.clock, wait.sleep) ? 'y' : 'n';
        (void)!::write(ready[1], &answer, 1);
        // The child keeps the lock until it is killed and must never leave this block, or it would
        // run the parent's half of the test too.
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char answer = 0;
    // The parent has closed its own write end, so a child that dies without answering gives end of
    // file (0) here instead of a read that blocks for ever.
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(answer, 'y');

    Waiting wait;
    PrinterLock lock;
    EXPECT_FALSE(lock.Acquire(path, "Tavik-B", wait.clock, wait.sleep));
    ::kill(child, SIGKILL);
    int status = 0;
    // Once waitpid returns, the child has ended and the kernel has closed its descriptors. Trying
    // the lock before that would race with the child's death.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    wait.now = 0;
    EXPECT_TRUE(lock.Acquire(path, "Tavik-B", wait.clock, wait.sleep));
    EXPECT_EQ(wait.now, 0);
}

// Two processes send 200 commands each to one printer; a fake device shared
// between them logs every driver call. Each transaction (phase 1, phase 2
// and its polls) must stand in the log as one unbroken run of one process.
TEST(PrinterLock, TwoProcessesNeverInterleaveTheirTransactions)
{
    constexpr int kCommands = 200;
    constexpr int kProcesses = 2;
    constexpr int kCallsPerCommand = 5; // phase 1, phase 2, three polls
    struct Entry {
        int process;
        int kind;
        int length;
    };
    // Room for 2 * 200 * 5 = 2000 expected calls and 16 more. The counter goes on past the end of
    // the array, so surplus calls still show in the total.
    struct Log {
        std::atomic<int> count;
        Entry entries[kProcesses * kCommands * kCallsPerCommand + 16];
    };
    // Mapped as shared before the forks, so both children and the parent see the same pages.
    // Ordinary memory would be copied and each child would fill a log of its own.
    void* shared = ::mmap(nullptr, sizeof(Log), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    Log* log = new (shared) Log{};

    TempFolder folder;
    const std::string path = folder.path().toStdString();
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child != 0) {
            children.push_back(child);
            continue;
        }
        FakeClock unused;
        auto engraver = std::make_unique<FakeEngraver>(unused);
        Reply busy;
        // Two busy answers and then the final one make the three polls counted in
        // kCallsPerCommand.
        busy.busyPolls = 2;
        engraver->Mailbox().ScriptAll(busy);
        engraver->observer = [log, p](const FakeEngraver::Call& call) {
            // fetch_add hands each call its own slot, even across processes, so the slots stand in
            // the order in which the calls reached the counter.
            const int at = log->count.fetch_add(1);
            if (at < static_cast<int>(std::size(log->entries)))
                log->entries[at] = {p, static_cast<int>(call.kind), static_cast<int>(call.bytes.size())};
            // Widen the window another process could slip into.
            ::usleep(50);
        };
        // Real clock and sleep this time, because the children really wait for each other. The
        // lock folder is the only thing that keeps them apart.
        CommandTransport transport(std::move(engraver), TransportServices{SteadyClockMs, SleepMs, path, nullptr});
        bool ok = transport.AllocatePacket(0, 32) && transport.Port().OpenPort("Tavik-B");
        // The first failure ends the loop and turns into exit status 1, which the parent checks.
        // _exit runs no destructors, so the child leaves the folder it shares with the parent
        // alone and never returns to the test runner.
        for (int i = 0; ok && i < kCommands; ++i)
            ok = transport.SendByte(0x09, 0);
        ::_exit(ok ? 0 : 1);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    ASSERT_EQ(log->count.load(), kProcesses * kCommands * kCallsPerCommand);
    using Kind = FakeEngraver::Call::Kind;
    // Phase 1 with 35 bytes, phase 2 with 4, then three polls of 3 bytes each.
    const std::pair<Kind, int> transaction[kCallsPerCommand] = {
        {Kind::Set, 35}, {Kind::Set, 4}, {Kind::Get, 3}, {Kind::Get, 3}, {Kind::Get, 3}};
    int interleaved = 0;
    // Unbroken transactions start at multiples of five: number 3 fills entries 15 to 19. A call
    // from the other process inside such a group differs in process, kind or length and is
    // counted.
    for (int t = 0; t < kProcesses * kCommands; ++t) {
        const Entry* run = &log->entries[t * kCallsPerCommand];
        for (int i = 0; i < kCallsPerCommand; ++i) {
            if (run[i].process != run[0].process || run[i].kind != static_cast<int>(transaction[i].first)
                || run[i].length != transaction[i].second)
                ++interleaved;
        }
    }
    EXPECT_EQ(interleaved, 0);
    ::munmap(shared, sizeof(Log));
}

} // namespace
} // namespace device::test
