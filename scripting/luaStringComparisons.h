#pragma once
// Lua's own string comparisons under the run's watch. Lua compares strings
// inside one instruction (==, <, <=, and the table library's sort through
// lua_compare): equal strings of 128 MB take milliseconds to compare byte
// by byte, and two of them in the user's language order (strcoll) take
// seconds, where the count hook never comes, so Cancel, the memory stop
// and the instruction limit waited for minutes in a loop of comparisons.
//
// The Lua library calls the C library's strcoll (for < and <=) and memcmp
// (for == of long strings) through its own table of imported functions;
// WatchStringComparisons points those two entries of that one library at
// ours, which compare exactly as the originals do and report the work to
// the active run's monitor (luaRunMonitor::Active):
// - every comparison is charged by its bytes: inside the script's own code
//   as ChargeWork charges (Cancel, the stops and the instruction limit bind
//   there, the user interface is pumped); called from a C function (the
//   binding, a library function) it only arms the hook for the next
//   instruction, as no Lua error may be raised there;
// - a comparison in a language order of two strings longer than
//   kLongestCollatedBytes (both) is refused with kCollateRefusal from the
//   script's own code: one such comparison takes longer than the user waits
//   for Cancel. In the C library's byte order ("C", "C.UTF-8") every length
//   compares in milliseconds and nothing is refused.
// Outside an active run, and where the entries cannot be found (a Lua
// linked in statically), comparisons are Lua's own, unwatched.
//
// CONTRACT
// - WatchStringComparisons may be called any number of times, from any
//   thread; it changes the entries once.
// - The comparison functions raise Lua errors only where the running
//   thread executes a Lua function, which is where Lua's own comparison
//   errors are raised.

#include <cstddef>

// The longest strings (bytes) compared in a language order.
inline constexpr std::size_t kLongestCollatedBytes = std::size_t{16} << 20;
inline constexpr const char kCollateRefusal[] =
    "strings longer than 16 MB cannot be compared in alphabetical order";

// Whether the entries are ours (the first call changes them).
bool WatchStringComparisons();

// Whether comparing two strings whose shorter has `shorterLength` bytes
// would be refused (the current language order is not byte order).
bool RefusesToCollate(std::size_t shorterLength);
