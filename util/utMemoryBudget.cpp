#include "util/utMemoryBudget.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

// The process's virtual size, from the first field of /proc/self/statm (in
// pages); 0 when it cannot be read.
std::int64_t VirtualBytes()
{
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr)
        return 0;
    long long pages = 0;
    const int read = std::fscanf(statm, "%lld", &pages);
    std::fclose(statm);
    return read == 1 ? pages * sysconf(_SC_PAGESIZE) : 0;
}

// The room under a resource limit that the virtual size counts against.
std::int64_t RoomUnder(int resource, std::int64_t used)
{
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::numeric_limits<std::int64_t>::max();
    return std::max<std::int64_t>(0, static_cast<std::int64_t>(limit.rlim_cur) - used);
}

} // namespace

std::int64_t dz::util::MemoryHeadroom()
{
    const std::int64_t used = VirtualBytes();
    std::int64_t room = std::min(RoomUnder(RLIMIT_AS, used), RoomUnder(RLIMIT_DATA, used));
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        room = std::min(room, static_cast<std::int64_t>(pages) * pageSize / 2);
    return room;
}
