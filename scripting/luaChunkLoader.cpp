// The readers here are called by Lua's compiler inside its protected
// call; an error they raise (a stop, a reader function's error) ends the
// load, not the script's call. They keep no C++ object with a destructor.

#include "scripting/luaChunkLoader.h"

#include "scripting/luaWorkMeter.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdint>

namespace {

// The compiler is handed the text this many bytes at a time: small enough
// that the slowest constructs of Lua's compiler (gotos looked up among
// thousands of labels) take a few milliseconds per piece.
constexpr std::size_t kPieceBytes = 4096;
// Where Lua's own load keeps the last piece a reader function returned.
constexpr int kReservedSlot = 5;

// Compiling costs far more than copying: one step per byte.
std::uint64_t CompileSteps(std::size_t bytes)
{
    return 1 + bytes;
}

struct TextPieces {
    const char* next;
    std::size_t left;
    luaWorkMeter meter;
};

const char* NextPiece(lua_State*, void* data, std::size_t* size)
{
    auto& pieces = *static_cast<TextPieces*>(data);
    *size = std::min(pieces.left, kPieceBytes);
    if (*size == 0)
        return nullptr;
    // Charged as the pieces go: a whole piece settles at once, while a
    // text shorter than one charge (most scripts) is compiled without a
    // look at the clock, as before any instruction of it ran.
    pieces.meter.Charge(CompileSteps(*size));
    const char* piece = pieces.next;
    pieces.next += *size;
    pieces.left -= *size;
    return piece;
}

// Lua's reader of a function chunk: argument 1 returns the pieces.
const char* CallReader(lua_State* L, void* data, std::size_t* size)
{
    auto& meter = *static_cast<luaWorkMeter*>(data);
    luaL_checkstack(L, 2, "too many nested functions");
    lua_pushvalue(L, 1);
    lua_call(L, 0, 1);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        *size = 0;
        return nullptr;
    }
    if (!lua_isstring(L, -1))
        luaL_error(L, "reader function must return a string");
    lua_replace(L, kReservedSlot);
    const char* piece = lua_tolstring(L, kReservedSlot, size);
    // The reader runs Lua code before the next piece: settled now.
    meter.Charge(CompileSteps(*size));
    meter.Settle();
    return piece;
}

} // namespace

int LoadTextChunk(lua_State* L, const char* text, std::size_t size, const char* chunkName)
{
    TextPieces pieces{text, size, luaWorkMeter{L}};
    return lua_load(L, &NextPiece, &pieces, chunkName, "t");
}

int LoadChunkForScript(lua_State* L)
{
    std::size_t length = 0;
    const char* text = lua_tolstring(L, 1, &length);
    // An environment given (even nil) replaces _ENV; one not given keeps it.
    const int environment = lua_isnone(L, 4) ? 0 : 4;
    int status = LUA_OK;
    if (text != nullptr) {
        const char* chunkName = luaL_optstring(L, 2, text);
        status = LoadTextChunk(L, text, length, chunkName);
    } else {
        const char* chunkName = luaL_optstring(L, 2, "=(load)");
        luaL_checktype(L, 1, LUA_TFUNCTION);
        lua_settop(L, kReservedSlot);
        luaWorkMeter meter{L};
        status = lua_load(L, &CallReader, &meter, chunkName, "t");
    }
    if (status != LUA_OK) {
        lua_pushnil(L);
        lua_insert(L, -2);
        return 2;
    }
    if (environment != 0) {
        lua_pushvalue(L, environment);
        if (!lua_setupvalue(L, -2, 1))
            lua_pop(L, 1);
    }
    return 1;
}
