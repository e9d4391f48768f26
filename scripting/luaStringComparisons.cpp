// The comparison functions here run inside Lua's own code (an instruction
// of the script, or lua_compare called by a C function). They raise Lua
// errors only where the running thread executes a Lua function, which Lua
// itself leaves by longjmp on any runtime error there; they keep no C++
// object with a destructor.

#include "scripting/luaStringComparisons.h"

#include "scripting/luaRunMonitor.h"
#include "scripting/luaWorkMeter.h"

#include <lua.hpp>

#include <dlfcn.h>
#include <langinfo.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// Lua's short strings (at most 40 bytes) are compared when strings are
// made; only longer ones are compared by ==.
constexpr std::size_t kLongestShortString = 40;

// Steps gathered on this thread and not yet charged.
thread_local std::uint64_t t_pendingSteps = 0;

// Whether the running thread executes a Lua function (the comparison is an
// instruction of the script) rather than a C function.
bool RunsLuaFunction(lua_State* L)
{
    if (L == nullptr || lua_status(L) != LUA_OK)
        return false;
    lua_Debug frame;
    if (lua_getstack(L, 0, &frame) == 0)
        return false;
    lua_getinfo(L, "S", &frame);
    return std::strcmp(frame.what, "C") != 0;
}

// Charges one comparison of `bytes` bytes to the active run.
void Charge(luaRunMonitor& monitor, std::size_t bytes)
{
    t_pendingSteps += 1 + bytes / luaWorkMeter::kBytesPerStep;
    if (t_pendingSteps < luaWorkMeter::kStepsPerCharge)
        return;
    const std::uint64_t steps = t_pendingSteps;
    t_pendingSteps = 0;
    lua_State* L = monitor.RunningThread();
    if (RunsLuaFunction(L))
        luaRunMonitor::ChargeWork(L, steps);
    else
        monitor.NoteWork(steps);
}

[[noreturn]] void RefuseCollating(lua_State* L)
{
    // Where Lua's own runtime errors point: the current instruction.
    lua_checkstack(L, 3);
    luaL_where(L, 0);
    lua_pushstring(L, kCollateRefusal);
    lua_concat(L, 2);
    lua_error(L);
    std::abort();  // lua_error does not return
}

int WatchedStrcoll(const char* a, const char* b)
{
    luaRunMonitor* monitor = luaRunMonitor::Active();
    if (monitor == nullptr)
        return std::strcoll(a, b);
    const std::size_t shorter =
        std::min(strnlen(a, kLongestCollatedBytes + 1), strnlen(b, kLongestCollatedBytes + 1));
    if (RefusesToCollate(shorter) && RunsLuaFunction(monitor->RunningThread()))
        RefuseCollating(monitor->RunningThread());
    Charge(*monitor, shorter);
    return std::strcoll(a, b);
}

int WatchedMemcmp(const void* a, const void* b, std::size_t n)
{
    if (n > kLongestShortString) {
        if (luaRunMonitor* monitor = luaRunMonitor::Active())
            Charge(*monitor, n);
    }
    return std::memcmp(a, b, n);
}

// ---- Pointing the Lua library's imported functions at ours -------------------------------

struct LoadedObject {
    const void* inside;  // an address within the object looked for
    ElfW(Addr) base = 0;
    const ElfW(Phdr)* headers = nullptr;
    int headerCount = 0;
    bool found = false;
};

int FindObject(dl_phdr_info* info, std::size_t, void* data)
{
    auto& object = *static_cast<LoadedObject*>(data);
    const auto address = reinterpret_cast<ElfW(Addr)>(object.inside);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        const ElfW(Addr) start = info->dlpi_addr + header.p_vaddr;
        if (header.p_type == PT_LOAD && address >= start && address < start + header.p_memsz) {
            object.base = info->dlpi_addr;
            object.headers = info->dlpi_phdr;
            object.headerCount = info->dlpi_phnum;
            object.found = true;
            return 1;
        }
    }
    return 0;
}

// The dynamic loader has already made most pointers of the dynamic section
// absolute; a value below the load address is still relative to it.
ElfW(Addr) Absolute(const LoadedObject& object, ElfW(Addr) value)
{
    return value < object.base ? value + object.base : value;
}

// Writes `function` into the object's entry for the imported `name`;
// false when the object has no such entry.
bool Redirect(const LoadedObject& object, const ElfW(Dyn)* dynamic, const char* name, void* function)
{
    ElfW(Addr) relocations = 0;
    ElfW(Addr) symbols = 0;
    ElfW(Addr) names = 0;
    std::size_t relocationBytes = 0;
    ElfW(Sxword) kind = 0;
    for (const ElfW(Dyn)* entry = dynamic; entry->d_tag != DT_NULL; ++entry) {
        switch (entry->d_tag) {
        case DT_JMPREL: relocations = Absolute(object, entry->d_un.d_ptr); break;
        case DT_PLTRELSZ: relocationBytes = entry->d_un.d_val; break;
        case DT_PLTREL: kind = static_cast<ElfW(Sxword)>(entry->d_un.d_val); break;
        case DT_SYMTAB: symbols = Absolute(object, entry->d_un.d_ptr); break;
        case DT_STRTAB: names = Absolute(object, entry->d_un.d_ptr); break;
        default: break;
        }
    }
    if (relocations == 0 || symbols == 0 || names == 0 || kind != DT_RELA)
        return false;
    const auto* relocation = reinterpret_cast<const ElfW(Rela)*>(relocations);
    const auto* symbol = reinterpret_cast<const ElfW(Sym)*>(symbols);
    const auto* text = reinterpret_cast<const char*>(names);
    for (std::size_t i = 0; i < relocationBytes / sizeof(ElfW(Rela)); ++i) {
#if __WORDSIZE == 64
        const auto index = ELF64_R_SYM(relocation[i].r_info);
#else
        const auto index = ELF32_R_SYM(relocation[i].r_info);
#endif
        if (std::strcmp(text + symbol[index].st_name, name) != 0)
            continue;
        auto* slot = reinterpret_cast<void**>(object.base + relocation[i].r_offset);
        const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
        void* start = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(slot) & ~(page - 1));
        if (mprotect(start, page, PROT_READ | PROT_WRITE) != 0)
            return false;
        __atomic_store_n(slot, function, __ATOMIC_RELEASE);
        // An entry the loader made read-only after relocating stays so.
        for (int h = 0; h < object.headerCount; ++h) {
            const ElfW(Phdr)& header = object.headers[h];
            const ElfW(Addr) from = object.base + header.p_vaddr;
            const auto at = reinterpret_cast<ElfW(Addr)>(slot);
            if (header.p_type == PT_GNU_RELRO && at >= from && at < from + header.p_memsz)
                mprotect(start, page, PROT_READ);
        }
        return true;
    }
    return false;
}

bool RedirectLuaComparisons()
{
    LoadedObject lua;
    lua.inside = reinterpret_cast<const void*>(&lua_newstate);
    if (dl_iterate_phdr(&FindObject, &lua) == 0 || !lua.found)
        return false;
    const ElfW(Dyn)* dynamic = nullptr;
    for (int i = 0; i < lua.headerCount; ++i)
        if (lua.headers[i].p_type == PT_DYNAMIC)
            dynamic = reinterpret_cast<const ElfW(Dyn)*>(lua.base + lua.headers[i].p_vaddr);
    if (dynamic == nullptr)
        return false;
    const bool collates = Redirect(lua, dynamic, "strcoll", reinterpret_cast<void*>(&WatchedStrcoll));
    const bool compares = Redirect(lua, dynamic, "memcmp", reinterpret_cast<void*>(&WatchedMemcmp));
    return collates && compares;
}

} // namespace

bool WatchStringComparisons()
{
    static std::once_flag once;
    static bool watched = false;
    std::call_once(once, [] { watched = RedirectLuaComparisons(); });
    return watched;
}

bool RefusesToCollate(std::size_t shorterLength)
{
    // The C library compares in byte order where its language order has no
    // rules ("C", "POSIX", "C.UTF-8").
    return shorterLength > kLongestCollatedBytes &&
           reinterpret_cast<std::intptr_t>(nl_langinfo(_NL_COLLATE_NRULES)) != 0;
}
