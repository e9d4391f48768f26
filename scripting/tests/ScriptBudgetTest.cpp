// Cancel and the run's budgets inside library calls: string pattern
// functions that backtrack for hours inside one C call, sorts, copies and
// compiles that run for seconds in one call, and scripts that allocate big
// blocks in a loop. The library functions that charge their work must give
// what Lua's own give.

#include "scripting/luaRunMonitor.h"
#include "scripting/luaScriptEngine.h"
#include "scripting/luaScriptRunner.h"
#include "scripting/tests/ScriptRunDoubles.h"
#include "scripting/tests/ScriptTestSupport.h"
#include "util/MessageBoxes.h"

#include <lua.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <optional>
#include <string>

namespace {

// The language order strings compare in, while it lives.
class ScopedCollation {
public:
    explicit ScopedCollation(const char* name) : saved_(std::setlocale(LC_COLLATE, nullptr))
    {
        EXPECT_NE(std::setlocale(LC_COLLATE, name), nullptr) << name << " missing";
    }
    ~ScopedCollation() { std::setlocale(LC_COLLATE, saved_.c_str()); }
    ScopedCollation(const ScopedCollation&) = delete;
    ScopedCollation& operator=(const ScopedCollation&) = delete;

private:
    std::string saved_;
};

// Runs the chunk in the state; its results (or "error: " and the message)
// as text. The chunk's name is "=t" in every state, so that messages agree.
std::string Render(lua_State* L, const std::string& chunk)
{
    lua_settop(L, 0);
    std::string out;
    if (luaL_loadbufferx(L, chunk.data(), chunk.size(), "=t", "t") != LUA_OK ||
        lua_pcall(L, 0, LUA_MULTRET, 0) != LUA_OK) {
        out = std::string("error: ") + (lua_isstring(L, -1) ? lua_tostring(L, -1) : "?");
        lua_settop(L, 0);
        return out;
    }
    for (int i = 1; i <= lua_gettop(L); ++i) {
        lua_getglobal(L, "tostring");
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        out += (i > 1 ? "|" : "") + std::string(lua_tostring(L, -1));
        lua_pop(L, 1);
    }
    lua_settop(L, 0);
    return out;
}

// Every kind of pattern item, anchors, captures, the replacement forms of
// gsub, positions and the errors of malformed patterns; repeats; the table
// functions with their bounds, __len, order functions (the order of equal
// keys shows that the sort compares as Lua's does) and errors; loads of
// text and of reader functions: each chunk gives the same text with the
// charged functions as with Lua's own.
TEST(ScriptBudget, ChargedLibraryFunctionsGiveWhatLuasOwnGive)
{
    const char* chunks[] = {
        "return ('ab'):rep(3), ('ab'):rep(3, ', '), ('x'):rep(0), ('x'):rep(-1), (''):rep(5, ''), ('x'):rep(1, '-')",
        "return #('abc'):rep(100000, '--'), ('abc'):rep(100000, '--'):sub(-7)",
        "return #string.rep('', 2^24, ''), #string.rep('x', 2^40)",
        "return string.rep('x', 2^62, 'y')",
        "return string.rep()",
        "return table.concat({1, 2, 'x', 3.5}, ', '), table.concat({}, 'x'), table.concat({'a', 'b', 'c'}, '', 2, 3)",
        "return table.concat({'a', 'b'}, '-', 3, 2), table.concat({'a'}, '-', 1, 1)",
        "return table.concat({'a', {}, 'c'})",
        "return table.concat({'a'}, '', 1, 3)",
        "return table.concat(setmetatable({'a', 'b', 'c'}, {__len = function() return 2 end}), '+')",
        "local t = {1, 2, 3} table.insert(t, 4) table.insert(t, 1, 0) return table.concat(t, ',')",
        "local t = {1, 2, 3} table.insert(t, 2, 'x') return table.concat(t, ',')",
        "return table.insert({1}, 5, 'x')",
        "return table.insert({1}, 1, 2, 3)",
        "local t = {1, 2, 3} return table.remove(t), table.remove(t, 1), table.concat(t, ',')",
        "local t = {} return table.remove(t), table.remove(t, 0), #t",
        "return table.remove({1, 2}, 5)",
        "local t = setmetatable({1, 2, 3, 4}, {__len = function() return 3 end}) return table.remove(t, 1), t[1], t[2], t[3], t[4]",
        "return table.unpack({1, 2, 3}), unpack({4, 5}, 2), table.unpack({1, 2, 3}, 2, 3)",
        "return select('#', table.unpack({}, 1, 0)), select('#', table.unpack({1, nil, 3}))",
        "return table.unpack({}, 1, 2^31 - 2)",
        "return table.unpack({}, -2^31, 2^31 - 2)",
        "return table.maxn({1, 2, [10] = 3, [2.5] = 4, x = 5}), table.maxn({})",
        "local t = {5, 3, 8, 1, 9, 2, 7} table.sort(t) return table.concat(t, ',')",
        "local t = {'pera', 'Uva', 'higo', 'kiwi', 'Lima'} table.sort(t, function(a, b) return a > b end) return table.concat(t, ',')",
        "local t = {} for i = 1, 200 do t[i] = {k = (i * 37) % 7, i = i} end "
        "table.sort(t, function(a, b) return a.k < b.k end) "
        "local o = {} for i = 1, #t do o[i] = t[i].i end return table.concat(o, ',')",
        "local t = {} for i = 1, 500 do t[i] = (i * 7919) % 503 end table.sort(t) return table.concat(t, ',')",
        "return table.sort({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, function(a, b) return true end)",
        "return table.sort({3, 'x', 1})",
        "return table.sort({2, 1}, 'x')",
        "return load('return 1 + 2')(), load('return x', 'n', 't', {x = 7})(), select(2, load('return +'))",
        "return select(2, load('x = ', '=mine')), select(2, load(('x = 1 '):rep(3000) .. ' +'))",
        "local parts = {'return ', '4', '2'} local i = 0 "
        "return load(function() i = i + 1 return parts[i] end)()",
        "return load(function() return {} end)",
        "return load(function() error('reader fails') end)",
        "local f = load('local a = ... return a * 2') return f(21), select('#', load('return', nil, nil, nil)())",
        "return ('Mixed 123 \\0\\255 ñ'):upper(), ('Mixed 123 \\200Z'):lower(), ('abc\\0d'):reverse(), (''):upper(), (''):reverse()",
        "return #('xY'):rep(300000):upper(), ('ab'):rep(300000):reverse():sub(1, 5), string.upper()",
        "return string.reverse({})",
        "return string.format('%q', 'a\\\"b\\\\c\\nd\\0e\\0001\\r\\1279\\255'), string.format('%q', 12)",
        "return #string.format('%q', ('\\0\\n1'):rep(100000)), string.format('%q', ('\\0\\n1'):rep(100000)):sub(-12)",
        "return string.format('%5.1f|%-5d|%+.3e|%x|%X|%o|%u|%c|%i|%g|%G|%E|%a|%%', 3.14159, 42, 12345.678, 255, 255, 8, 7, 65, -3, 1e20, 2^-30, 1, 1)",
        "return string.format('%10s|%-10s|%.2s|%s|%s|%s', 'ab', 'cd', 'xyz', nil, true, setmetatable({}, {__tostring = function() return 'T' end}))",
        "return #string.format('%s', ('x'):rep(5000000)), #string.format('%5s', ('y'):rep(150)), #string.format('%.3s', ('z'):rep(200))",
        "return string.format(('ab%%'):rep(200000) .. '%s', 'end'):sub(-9)",
        "return string.format('%d', 2^63)",
        "return string.format('%d', -2^63), string.format('%d', 3.7), string.format('%x', 2^64 - 2^11)",
        "return string.format('%x', -1)",
        "return string.format('%x', 2^64)",
        "return string.format('%d')",
        "return string.format('%d', 'x')",
        "return string.format('%y', 1)",
        "return string.format('%-+ #0-d', 1)",
        "return string.format('%123d', 1)",
        "return string.format('%1.123f', 1)",
        "return string.format('%', 1)",
        "return string.format('%c%c%c', 76, 117, 97), string.format('%5.2s|', 'abc'), string.format('%s\\0%s', 1, 2)",
        "return string.format()",
        "return tonumber('  0x1F  '), tonumber('1e3'), tonumber(' -.5 '), tonumber('1 2'), tonumber('inf'), tonumber('nan'), tonumber('')",
        "return tonumber('1\\0'), tonumber('0x'), tonumber('  '), tonumber('\\v12\\f'), tonumber(12), tonumber({}), tonumber(nil)",
        "return tonumber(('1'):rep(1000000)), tonumber((' '):rep(1000000) .. '7' .. (' '):rep(1000000)), tonumber(('0'):rep(300000) .. 'x1p4')",
        "return tonumber('ff', 16), tonumber('  -zz  ', 36), tonumber('8', 8), tonumber('1e1', 10), tonumber('', 10), tonumber('+', 10), tonumber(' 10\\0', 2)",
        "return tonumber(('1'):rep(200000), 2), tonumber(12, 10), tonumber('7', 10.9)",
        "return tonumber()",
        "return tonumber('1', 1)",
        "return tonumber('1', 37)",
        "return tonumber({}, 10)",
        "return tonumber('1', 'x')",
        "return tonumber('INF'), tonumber('NAN'), tonumber('-Inf'), tonumber(' nAn '), tonumber('0x1P4'), tonumber('1E2')",
    };
    // Compared in the Spanish language order (strcoll) where Lua's own
    // compares so: case, accents and zero bytes.
    const char* comparisonChunks[] = {
        "return 'a' < 'B', 'B' < 'a', 'a' < 'b', 'Z' < 'a', 'n' < '\\195\\177', '\\195\\177' < 'o', 'a' <= 'a', 'b' <= 'a'",
        "return 'a\\0b' < 'a\\0c', 'a\\0' < 'a', 'a' < 'a\\0', 'a\\0\\0' <= 'a\\0', ('\\0'):rep(5000) < ('\\0'):rep(5001)",
        "local a, b = ('x'):rep(100000), ('x'):rep(100000) return a == b, a < b, a <= b, a .. 'y' > b, a == b .. ''",
        "local t = {'pera', 'Uva', '\\195\\161ngel', 'higo', 'b\\0a', 'b', 'B', 'Lima', 'lima', 'zeta'} "
        "table.sort(t) return table.concat(t, ',')",
        "local t = {} for i = 1, 300 do t[i] = ('k'):rep(70) .. ((i * 7919) % 503) end table.sort(t) "
        "return t[1], t[150], t[300]",
    };
    const char* patternChunks[] = {
        "return ('hello world'):find('o w')",
        "return ('hello world'):find('o', 6)",
        "return ('hello world'):find('l+', -5)",
        "return ('hello'):find('', 10)",
        "return ('hello'):find('', 6)",
        "return ('a.b'):find('.', 1, true)",
        "return ('a+b'):find('+b')",
        "return ('x\\0y'):find('\\0y')",
        "return ('aaab'):find('a-b')",
        "return ('aaab'):find('^a*')",
        "return ('  key = value '):match('^%s*(%w+)%s*=%s*(%w+)%s*$')",
        "return ('[[x]]'):match('%[(%b[])%]')",
        "return ('THE (quick) fox'):find('%f[%a]%a+%f[%A]', 5)",
        "return ('abc'):match('()b()')",
        "return ('hello hello'):match('(h%a+) %1')",
        "return ('2024-05-06'):match('(%d+)-(%d+)-(%d+)')",
        "return ('x = 0x1F'):match('0[xX](%x+)')",
        "return ('a,b;;c'):match('[^,;]+$')",
        "return ('-a-'):match('[%-a]+')",
        "return ('a]b'):match('[]]')",
        "return ('caf\\233'):match('[\\200-\\255]')",
        "return ('ab'):match('a?b?c?')",
        "return ('one two  three'):gsub('%s+', '_')",
        "return ('hello world'):gsub('o', {o = '0'})",
        "return ('abc'):gsub('%w', '%0%0')",
        "return ('abc'):gsub('(b)', '[%1]')",
        "return ('abc'):gsub('', '-')",
        "return ('abc'):gsub('b*', 'X')",
        "return ('aaa'):gsub('^a', 'b')",
        "return ('abc'):gsub('.', function(c) return c == 'b' and 'B' or nil end)",
        "return ('abc'):gsub('.', 'x', 2)",
        "return ('a b c'):gsub('%a', 12)",
        "local t = {} for k, v in ('a=1, b=2'):gmatch('(%w+)=(%w+)') do t[#t + 1] = k .. v end return table.concat(t, ' ')",
        "local t = {} for w in ('^a^a'):gmatch('^a') do t[#t + 1] = w end return #t",
        "local t = {} for p in ('abc'):gmatch('()') do t[#t + 1] = p end return table.concat(t, ',')",
        "return ('x'):find('%')",
        "return ('x'):find('[a')",
        "return ('x'):find('%b')",
        "return ('x'):find('%f')",
        "return ('x'):find('(')",
        "return ('x'):find(')')",
        "return ('x'):find('%1')",
        "return ('x'):gsub('x', '%2')",
        "return ('x'):gsub('x', '%')",
        "return ('x'):gsub('x', true)",
        "return ('x'):gsub('x', function() return {} end)",
        "return ('x'):find(('x?'):rep(300) .. 'y')",
        "return ('x'):find(('()'):rep(33))",
        "return string.find(nil, 'x')",
    };
    lua_State* own = luaL_newstate();
    luaL_openlibs(own);
    ScriptState charged;
    for (const char* chunk : chunks)
        EXPECT_EQ(Render(charged.L(), chunk), Render(own, chunk)) << chunk;
    for (const char* chunk : patternChunks)
        EXPECT_EQ(Render(charged.L(), chunk), Render(own, chunk)) << chunk;
    {
        const ScopedCollation spanish("es_ES.UTF-8");
        for (const char* chunk : comparisonChunks) {
            const std::string expected = Render(own, chunk);
            const luaRunMonitor::ActiveRun active(luaRunMonitor::Of(charged.L()));
            EXPECT_EQ(Render(charged.L(), chunk), expected) << chunk;
        }
    }
    lua_close(own);
}

// Searches that backtrack for hours inside one call of the string library,
// in each of its pattern functions and in a plain search.
const char* const kBacktrackingSearches[] = {
    "local s = ('a'):rep(40000):find('.-.-.-.-.-.-.-b')",
    "local s = ('a'):rep(40000):match('(.-)(.-)(.-)(.-)b')",
    "for w in ('a'):rep(40000):gmatch('a*a*a*a*b') do end",
    "local s = ('a'):rep(40000):gsub('.-.-.-.-b', '')",
    "local s = ('('):rep(200000):find('%b()x')",
    "local s = ('a'):rep(4000000):find(('a'):rep(2000000) .. 'b', 1, true)",
};

TEST(ScriptBudget, CancelStopsTheBacktrackingScriptInsideTheStringLibrary)
{
    luaRunLimits limits;
    limits.pumpMilliseconds = 0;
    for (const char* search : kBacktrackingSearches) {
        RecordingRunScope scope;
        CancellingProgressFactory bars(3);
        utRecordingMessageSink sink;
        const QByteArray text = QByteArray("function Main() ") + search + " return true end";
        EXPECT_EQ(luaScriptRunner::RunClipboardText(text, limits), luaScriptEngine::kFailed) << search;
        EXPECT_TRUE(sink.Messages().empty()) << search;
        EXPECT_EQ(scope.events, (std::vector<std::string>{"begin", "cancelled"})) << search;
    }
}

TEST(ScriptBudget, TheInstructionLimitCountsTheStepsOfAPatternSearch)
{
    luaRunLimits limits;
    limits.instructionLimit = 1000000;
    for (const char* search : kBacktrackingSearches) {
        ScriptState state(limits);
        EXPECT_EQ(state.Run(search), "error: instruction limit reached") << search;
    }
}

// Calls that ran for seconds inside one call of the library, where no hook
// runs, each after a setup that makes no long call itself.
struct LongCall {
    const char* setup;
    const char* call;
};
const LongCall kLongCalls[] = {
    {"local t = {('qwertyuiopasdfghjklz'):rep(45000):byte(1, -1)}", "table.sort(t)"},
    {"local t = {('x'):rep(900000):byte(1, -1)}", "table.concat(t, ', ')"},
    {"local t = setmetatable({}, {__len = function() return 2^26 end})", "table.remove(t, 1)"},
    {"local t = setmetatable({}, {__len = function() return 2^26 end})", "table.insert(t, 1, 'x')"},
    {"local s = ('x = 1 '):rep(2000000)", "load(s)"},
    {"local r = ('%0'):rep(2500000)", "('x'):gsub('', r)"},
    {"local s = ('x'):rep(2^27)", "s:upper()"},
    {"local s = ('X'):rep(2^27)", "s:lower()"},
    {"local s = ('x'):rep(2^27)", "s:reverse()"},
    {"local s = ('\\0'):rep(2^25)", "string.format('%q', s)"},
    {"local s = ('x'):rep(2^27)", "string.format('%s.', s)"},
    {"local s = ('x'):rep(2^27)", "string.format(s)"},
    {"local s = (' '):rep(2^27)", "tonumber(s)"},
    {"local s = ('1'):rep(2^27) .. 'x'", "tonumber(s)"},
    {"local s = ('1'):rep(2^27)", "tonumber(s, 10)"},
};

// The script shows a box just before the call; Cancel is pressed at the
// bar's fifth look after it. A call that lets the bar look only at its end
// or between a few long steps (gsub's two matches) finishes, and the box
// after it shows.
TEST(ScriptBudget, CancelStopsALongLibraryCallWhileItRuns)
{
    luaRunLimits limits;
    limits.pumpMilliseconds = 0;
    for (const LongCall& c : kLongCalls) {
        RecordingRunScope scope;
        utRecordingMessageSink sink;
        CancellingProgressFactory bars(
            [&sink, looks = 0]() mutable { return !sink.Messages().empty() && ++looks >= 5; });
        const QByteArray text = QByteArray("function Main() ") + c.setup + "; MessageBox('go'); " + c.call +
                                "; MessageBox('after') return true end";
        EXPECT_EQ(luaScriptRunner::RunClipboardText(text, limits), luaScriptEngine::kFailed) << c.call;
        std::vector<QString> boxes;
        for (const auto& message : sink.Messages())
            boxes.push_back(message.text);
        EXPECT_EQ(boxes, std::vector<QString>{QStringLiteral("go")}) << c.call;
        EXPECT_EQ(scope.events, (std::vector<std::string>{"begin", "cancelled"})) << c.call;
    }
}

// Lua's memory never passes the budget, whatever the sizes of the blocks a
// script allocates: the run ends with Lua's memory error.
TEST(ScriptBudget, ScriptsAllocating64MegabyteBlocksInALoopStopAtTheBudget)
{
    const char* loops[] = {
        "local t = {} for i = 1, 12 do t[i] = ('x'):rep(64 * 2^20) end",
        "local t = {} for i = 1, 2^27 do t[i] = i end",
        "local t = {} for i = 1, 12 do local p = ('z'):rep(32 * 2^20) t[i] = p .. p end",
    };
    luaRunLimits limits;
    limits.memoryBudget = std::size_t{192} << 20;
    for (const char* loop : loops) {
        ScriptState state(limits, nullptr, nullptr, luaScriptOrigin::kMenuScript);
        EXPECT_EQ(state.Run(loop), "error: not enough memory") << loop;
        EXPECT_LE(luaRunMonitor::Of(state.L()).PeakBytesInUse(), limits.memoryBudget + luaRunMonitor::kLargeGrowth)
            << loop;
        // pcall cannot swallow the stop.
        EXPECT_EQ(state.Run("return pcall(function() end)"), "error: not enough memory") << loop;
    }
}

// Garbage left by the blocks is collected before it fills the budget: a
// loop that keeps one 16 MB block at a time (each made through 32 MB of
// buffers) allocates three times the budget and never runs out.
TEST(ScriptBudget, BlocksThatBecomeGarbageDoNotFillTheBudget)
{
    luaRunLimits limits;
    limits.memoryBudget = std::size_t{256} << 20;
    ScriptState state(limits, nullptr, nullptr, luaScriptOrigin::kMenuScript);
    EXPECT_EQ(state.Run("local s for i = 1, 16 do s = ('x'):rep(16 * 2^20) end return #s"), "16777216");
}

// Scripts where the hook came too seldom or ran nothing: a message handler
// that loops after the stop (run with the hooks off, as the stop is raised
// from the hook), and loops of comparisons of long strings, each taking
// milliseconds to a second inside one instruction. The script shows a box
// when its loop begins; the user presses Cancel a quarter of a second
// later, and the run ends within a second of it.
struct CancelledLoop {
    const char* collation;
    const char* setup;
    const char* loop;
};
const CancelledLoop kCancelledLoops[] = {
    {"C", "", "xpcall(function() while true do end end, function(e) while true do end end)"},
    {"C", "", "xpcall(function() while true do end end, function(e) "
              "return tostring(setmetatable({}, {__tostring = function() while true do end end})) end)"},
    {"C", "", "while true do xpcall(error, function(e) while true do end end) end"},
    {"C", "local a, c = ('x'):rep(2^27), ('x'):rep(2^27)", "while true do local e = a == c end"},
    {"C", "local a, b = ('x'):rep(2^27), ('x'):rep(2^27)", "while true do local l = a < b end"},
    {"C", "local a, b = ('\\0'):rep(2^25), ('\\0'):rep(2^25)", "while true do local l = a <= b end"},
    {"es_ES.UTF-8", "local a, b = ('x'):rep(2^24), ('x'):rep(2^24)", "while true do local l = a >= b end"},
    {"C",
     "local a, b = ('x'):rep(2^26), ('x'):rep(2^26) .. 'y' local t = {} "
     "for i = 1, 2000 do t[i] = i % 2 == 0 and a or b end",
     "table.sort(t)"},
};

using Clock = std::chrono::steady_clock;

// Records when the script shows its box.
class TimingSink : public utRecordingMessageSink {
public:
    int Show(const QString& text, unsigned type, const QString& caption) override
    {
        shown = Clock::now();
        return utRecordingMessageSink::Show(text, type, caption);
    }
    std::optional<Clock::time_point> shown;
};

TEST(ScriptBudget, CancelStopsHandlersAndLongComparisonsWithinASecond)
{
    luaRunLimits limits;
    limits.pumpMilliseconds = 0;
    const std::chrono::milliseconds kPressedAfter(250);
    for (const CancelledLoop& c : kCancelledLoops) {
        const ScopedCollation collation(c.collation);
        RecordingRunScope scope;
        TimingSink sink;
        CancellingProgressFactory bars([&] { return sink.shown && Clock::now() >= *sink.shown + kPressedAfter; });
        const QByteArray text =
            QByteArray("function Main() ") + c.setup + " MessageBox('go') " + c.loop + " return true end";
        EXPECT_EQ(luaScriptRunner::RunClipboardText(text, limits), luaScriptEngine::kFailed) << c.loop;
        ASSERT_TRUE(sink.shown) << c.loop;
        const auto late =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - (*sink.shown + kPressedAfter));
        EXPECT_LT(late.count(), 1000) << c.loop;
        EXPECT_EQ(sink.Messages().size(), 1u) << c.loop;
        EXPECT_EQ(scope.events, (std::vector<std::string>{"begin", "cancelled"})) << c.loop;
    }
}

// The instruction limit and the memory stop hold as Cancel does.
TEST(ScriptBudget, AMessageHandlerRunsNoCodeOnceAStopHolds)
{
    luaRunLimits counted;
    counted.instructionLimit = 1000000;
    luaRunLimits small;
    small.memoryBudget = std::size_t{64} << 20;
    struct Row {
        luaRunLimits limits;
        const char* script;
        const char* stop;
    };
    const Row rows[] = {
        {counted, "return xpcall(function() while true do end end, function(e) while true do end end)",
         "error: instruction limit reached"},
        // Small blocks pass the budget, and the hook raises the stop.
        {small, "return xpcall(function() local l while true do l = {l} end end, function(e) while true do end end)",
         "error: not enough memory"},
    };
    for (const Row& row : rows) {
        ScriptState state(row.limits);
        EXPECT_EQ(state.Run(row.script), row.stop) << row.script;
    }
    // Before any stop a handler runs as Lua's does.
    ScriptState state;
    EXPECT_EQ(state.Run("return xpcall(error, function(e) return 'handled ' .. tostring(e) end, 'x')"),
              "false, handled x");
    EXPECT_EQ(state.Run("return xpcall(error, 7, 'x')"), "false, error in error handling");
}

// Comparisons in a language order of strings over 16 MB take longer than
// the user waits for Cancel: they are refused, by < as by sort, with the
// message in Spanish. In byte order every length compares.
TEST(ScriptBudget, LongStringsAreComparedInByteOrderAndRefusedInALanguageOrder)
{
    struct Row {
        const char* collation;
        const char* script;
        const char* box;
    };
    const Row rows[] = {
        {"es_ES.UTF-8", "MessageBox(tostring(('x'):rep(2^24) < ('x'):rep(2^24) .. 'y'))", "true"},
        {"es_ES.UTF-8", "MessageBox(tostring(('x'):rep(2^24 + 1) < ('x'):rep(2^24 + 1)))",
         "no se pueden comparar por orden alfabético cadenas de más de 16 MB"},
        {"es_ES.UTF-8", "table.sort({('x'):rep(2^24 + 1), ('y'):rep(2^24 + 1)})",
         "no se pueden comparar por orden alfabético cadenas de más de 16 MB"},
        {"es_ES.UTF-8", "MessageBox(tostring(('x'):rep(2^25) == ('x'):rep(2^25)))", "true"},
        {"C", "local t = {('y'):rep(2^25), ('x'):rep(2^25)} table.sort(t) "
              "MessageBox(tostring(t[1] < t[2]) .. t[1]:sub(1, 1) .. tostring(t[1] <= ('x'):rep(2^25)))",
         "truextrue"},
    };
    for (const Row& row : rows) {
        const ScopedCollation collation(row.collation);
        utRecordingMessageSink sink;
        luaScriptRunner::RunClipboardText(QByteArray("function Main() ") + row.script + " return true end");
        ASSERT_EQ(sink.Messages().size(), 1u) << row.script;
        EXPECT_TRUE(sink.Messages()[0].text.endsWith(QString::fromUtf8(row.box)))
            << row.script << ": " << sink.Messages()[0].text.toStdString();
    }
}

} // namespace
