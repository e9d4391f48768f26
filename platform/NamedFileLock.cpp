#include "platform/NamedFileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kPrefix = "dravon-zentaro-";
constexpr const char* kSuffix = ".lock";
// File names may have 255 bytes; the encoded name keeps well below that with
// the prefix, the suffix and the hash.
constexpr std::size_t kMaxEncodedName = 200;
constexpr std::size_t kKeptEncodedName = 180;

bool IsPlain(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

std::string PercentEncode(const std::string& name)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const unsigned char c : name) {
        if (IsPlain(c)) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0xF];
        }
    }
    return encoded;
}

// FNV-1a, 64 bits: a short, stable tag for a long name.
std::string HashText(const std::string& name)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : name) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, hash >>= 4)
        text[static_cast<std::size_t>(i)] = kHex[hash & 0xF];
    return text;
}

int OpenLockFile(const std::string& path)
{
    // Non-blocking so that a planted FIFO cannot hang the open.
    constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    int fd = ::open(path.c_str(), kFlags);
    if (fd < 0 && errno == ENOENT)
        fd = ::open(path.c_str(), kFlags | O_CREAT, 0644);
    if (fd < 0)
        return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

NamedFileLock::~NamedFileLock()
{
    Release();
}

std::string NamedFileLock::FileName(const std::string& name)
{
    std::string encoded = PercentEncode(name);
    if (encoded.size() > kMaxEncodedName) {
        std::size_t keep = kKeptEncodedName;
        // Never cut an escape in two.
        if (encoded[keep - 1] == '%')
            keep -= 1;
        else if (encoded[keep - 2] == '%')
            keep -= 2;
        // "~" never occurs in an encoded name, so a shortened name cannot
        // equal a short one.
        encoded = encoded.substr(0, keep) + '~' + HashText(name);
    }
    return kPrefix + encoded + kSuffix;
}

bool NamedFileLock::Acquire(const std::string& folder, const std::string& name,
                            const std::function<std::int64_t()>& clockMs, const std::function<void(int)>& sleepMs)
{
    Release();
    const int fd = OpenLockFile(folder + '/' + FileName(name));
    if (fd < 0)
        return false;
    const std::int64_t start = clockMs();
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            fd_ = fd;
            return true;
        }
        if (errno != EWOULDBLOCK && errno != EINTR)
            break;
        if (clockMs() - start >= kWaitMs)
            break;
        sleepMs(kPollMs);
    }
    ::close(fd);
    return false;
}

void NamedFileLock::Release()
{
    if (fd_ < 0)
        return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}
