// What scripts cannot reach: hostile snippets end in errors or defined
// results, in clipboard text and in script files.

#include "scripting/luaScriptEngine.h"
#include "scripting/luaScriptRunner.h"
#include "scripting/luaApplicationInterface.h"
#include "scripting/tests/ScriptTestSupport.h"
#include "tests/support/TempFolder.h"
#include "util/MessageBoxes.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* snippet;
    const char* result;
};

// Results that begin with "error: " are compared on their beginning.
void ExpectResults(ScriptState& state, const Case* begin, const Case* end)
{
    for (const Case* c = begin; c != end; ++c) {
        const std::string result = state.Run(c->snippet);
        const std::string expected = c->result;
        if (expected.rfind("error: ", 0) == 0)
            EXPECT_EQ(result.substr(0, expected.size()), expected) << c->snippet;
        else
            EXPECT_EQ(result, expected) << c->snippet;
    }
}

// A binary chunk header (Lua 5.2, this platform): never checked by Lua, so
// never loaded.
constexpr char kBinaryChunk[] = "\\27LuaR\\0\\1\\4\\8\\4\\8\\0\\25\\147\\r\\n\\26\\n";

TEST(ScriptSandbox, ClipboardScriptsReachNoFilesProcessesOrNativeCode)
{
    ScriptState state;
    const std::string binary = std::string("return load('") + kBinaryChunk + "', 'chunk', 'b')";
    const std::string binaryString = std::string("return loadstring('") + kBinaryChunk + "')";
    const Case cases[] = {
        {"return package.path, package.cpath, #package.searchers", ", , 1"},
        {"return string.dump, type(debug.traceback), package.loaded.debug == debug, package.loaded.io == io",
         "nil, function, true, true"},
        {"return class, property, super", "nil, nil, nil"},
        {binary.c_str(), "nil, attempt to load a binary chunk (mode is 't')"},
        {binaryString.c_str(), "nil, attempt to load a binary chunk (mode is 't')"},
        {"return load('return 7')()", "7"},
        {"return load('return x', 'c', 't', {x = 3})()", "3"},
        {"return getmetatable(Point2D(1, 2)), getmetatable(Point2D), type(getmetatable(''))", "nil, nil, table"},
        {"setmetatable({}, {__gc = function() while true do end end})",
         "error: __gc metamethods are not available to scripts"},
        {"Point2D.__finalize = function() while true do end end", "error: '__finalize' is reserved"},
        {"local p = Point2D(1, 2) p.__finalize = print", "error: '__finalize' is reserved"},
        {"local p = Point2D(1, 2) p.label = 'kept' return p.label", "kept"},
        {"collectgarbage('restart') collectgarbage('generational') return collectgarbage('isrunning')", "false"},
        {"return coroutine.resume(coroutine.running())", "false, cannot resume non-suspended coroutine"},
        {"return #string.rep('x', 2^40)", "0"},
        {"return os.date('%Y') + 0 > 2000, type(os.clock()), bit32.band(6, 3)", "true, number, 2"},
    };
    ExpectResults(state, std::begin(cases), std::end(cases));
    // Each way out of the state is refused where the script calls it.
    const char* const refused[] = {"os.execute", "os.exit", "os.setlocale", "os.remove", "os.rename", "os.tmpname",
                                   "io.open", "io.write", "io.popen", "io.lines", "require", "dofile", "loadfile",
                                   "package.loadlib", "package.searchpath", "debug.getinfo", "debug.sethook",
                                   "debug.getregistry", "debug.setupvalue"};
    for (const char* name : refused) {
        EXPECT_EQ(state.Run(std::string(name) + "('x')"),
                  std::string("error: '") + name + "' is not available to clipboard scripts");
    }
}

// Runs the expression in a script file (with neighbour files) and returns
// what it shows; `folder` is the script's folder.
std::string FileScriptShows(const char* expression, const std::vector<std::pair<QString, QByteArray>>& files = {})
{
    TempFolder folder;
    for (const auto& [name, text] : files) {
        const QString path = folder.file(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    const QString script = folder.file(QStringLiteral("Scripts/_1Mine/main.lua"));
    QDir().mkpath(QFileInfo(script).absolutePath());
    QFile file(script);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("function Main(folder) MessageBox(tostring(") + expression + ")) return true end");
    file.close();
    utRecordingMessageSink sink;
    KorvaneScriptInterface api;
    luaScriptEngine engine(luaScriptOrigin::kMenuScript);
    engine.BindInterface(&api);
    engine.SetScriptsFolders({folder.file(QStringLiteral("Scripts"))});
    engine.RunScriptFile(script);
    return sink.Messages().empty() ? std::string("(no box)") : sink.Messages().front().text.toStdString();
}

TEST(ScriptSandbox, MenuScriptsGetTheStandardLibrariesAndRequireLooksInTheirFoldersFirst)
{
    const QByteArray binary = QByteArray("\x1bLuaR\0\1\4\x8\4\x8\0", 12);
    const std::vector<std::pair<QString, QByteArray>> files = {
        {QStringLiteral("Scripts/_1Mine/near.lua"), "return 'near'"},
        {QStringLiteral("Scripts/shared.lua"), "return 'shared'"},
        {QStringLiteral("Scripts/_1Mine/data.txt"), "line"},
        {QStringLiteral("Scripts/_1Mine/binary.lua"), binary},
        {QStringLiteral("Scripts/_1Mine/code.bin"), binary},
        {QStringLiteral("outside.lua"), "return 'outside'"},
    };
    const Case cases[] = {
        {"type(io.popen) .. type(os.execute) .. type(os.exit) .. type(debug.getinfo) .. type(package.loadlib)",
         "functionfunctionfunctionfunctionfunction"},
        // short_src is cut to Lua's 60 characters; source keeps the whole path.
        {"debug.getinfo(1, 'S').source == '@' .. folder .. '/main.lua'", "true"},
        {"require('near') .. require('shared')", "nearshared"},
        {"select(2, pcall(require, '..outside'))", "module '..outside' not found:"},
        {"select(2, pcall(require, 'socket.nonexistent'))", "module 'socket.nonexistent' not found:"},
        {"dofile(folder .. '/near.lua') .. io.open(folder .. '/data.txt'):read('*l')", "nearline"},
        {"select(2, loadfile(folder .. '/binary.lua'))", "attempt to load a binary chunk (mode is 't')"},
        {"select(2, pcall(require, 'binary'))", "error loading module 'binary'"},
        {"(function() package.path = folder .. '/?.bin' return select(2, pcall(require, 'code')) end)()",
         "error loading module 'code'"},
        // The program's watch keeps Lua's one hook.
        {"select(2, pcall(debug.sethook, print, 'l'))", "'debug.sethook' is not available"},
    };
    for (const Case& c : cases) {
        const std::string shown = FileScriptShows(c.snippet, files);
        EXPECT_EQ(shown.substr(0, std::string(c.result).size()), c.result) << c.snippet << " -> " << shown;
    }
}

// A finalizer runs with Lua's hook off, where Cancel cannot stop it: a
// menu script once set a looping one through the debug library, and the
// program froze when the run's state closed. No way through debug (or a
// file's methods) reaches a finalizer, the collector's own functions or the
// values a library function is working on; what debug shows of the
// script's own functions stays. The state closes at the end of the test:
// a finalizer that got in would hang it there.
TEST(ScriptSandbox, TheDebugLibraryReachesNoFinalizerNoCollectorAndNoLibraryFunctionsValues)
{
    ScriptState state({}, nullptr, nullptr, luaScriptOrigin::kMenuScript);
    const Case cases[] = {
        {"debug.setmetatable({}, {__gc = function() while true do end end})",
         "error: __gc metamethods are not available to scripts"},
        {"debug.setmetatable('', {__gc = function() while true do end end})",
         "error: __gc metamethods are not available to scripts"},
        {"debug.setmetatable(io.stdout, {__gc = function() while true do end end})",
         "error: the metatables of files and program objects cannot be changed"},
        {"debug.setmetatable(Point2D(1, 2), nil)", "error: the metatables of files and program objects cannot be changed"},
        {"return debug.getmetatable(io.stdout), debug.getmetatable(Point2D(1, 2)), io.stdout.__index, io.stdout.__gc",
         "nil, nil, nil, nil"},
        {"return debug.getregistry()", "error: 'debug.getregistry' is not available"},
        {"return select('#', debug.getupvalue(collectgarbage, 1)), select('#', debug.getupvalue(setmetatable, 1)), "
         "select('#', debug.setupvalue(collectgarbage, 1, print))",
         "0, 0, 0"},
        {"collectgarbage('restart') return collectgarbage('isrunning')", "false"},
        // A sort's order function asks for the sort's own table, then puts
        // a string in its place.
        {"local seen = 0 table.sort({3, 2, 1}, function(a, b) seen = debug.getlocal(2, 1) return a < b end) return seen",
         "nil"},
        {"local t = {3, 2, 1} table.sort(t, function(a, b) debug.setlocal(2, 1, 'x') return a < b end) "
         "return table.concat(t)",
         "123"},
        {"local x = 5 return debug.getlocal(1, 1)", "x, 5"},
        {"local x = 5 debug.setlocal(1, 1, 6) return x", "6"},
        {"local up = 3 local function f() return up end debug.setupvalue(f, 1, 4) return debug.getupvalue(f, 1)",
         "up, 4"},
        {"local mt = {} local t = debug.setmetatable({}, mt) return getmetatable(t) == mt", "true"},
        // The binding keeps its own table in an object's user value: one
        // taken away crashed the program at the object's next use.
        {"debug.setuservalue(CadDocument(), nil)",
         "error: the user values of files and program objects are not available to scripts"},
        {"debug.setuservalue(Point2D(1, 2), {})",
         "error: the user values of files and program objects are not available to scripts"},
        {"return debug.getuservalue(CadDocument())",
         "error: the user values of files and program objects are not available to scripts"},
        {"return debug.getuservalue(io.stdout)",
         "error: the user values of files and program objects are not available to scripts"},
        {"return CadDocument().Unknown, debug.getuservalue({}), debug.getuservalue(1)", "nil, nil, nil"},
        {"debug.setuservalue({}, {})", "error: bad argument #1 to 'setuservalue' (userdata expected, got table)"},
        {"local f = io.tmpfile() f:write('ab') f:seek('set') return f:read('*a'), io.type(f), tostring(f):sub(1, 5)",
         "ab, file, file "},
    };
    ExpectResults(state, std::begin(cases), std::end(cases));
}

// The user's own script from the Macro menu tidies files and calls outside
// programs; the same text pasted from the clipboard stops at its first
// forbidden call, which the box names with its line.
TEST(ScriptSandbox, AMenuScriptUsesFilesAndProcessesWhereAPastedCopyIsRefusedAtItsFirstForbiddenCall)
{
    TempFolder work;
    const QByteArray dir = work.path().toUtf8();
    const QByteArray text = "-- KORVANE LUA SCRIPT\n"
                            "function Main()\n"
                            "  local f = assert(io.open('" + dir + "/a.txt', 'w'))\n"
                            "  f:write('hola') f:close()\n"
                            "  assert(os.rename('" + dir + "/a.txt', '" + dir + "/b.txt'))\n"
                            "  assert(io.open('" + dir + "/b.txt'):read('*a') == 'hola')\n"
                            "  assert(os.remove('" + dir + "/b.txt'))\n"
                            "  assert(os.execute('true') == 0 and os.execute('exit 3') == 3)\n"
                            "  local p = io.popen('echo eco') local out = p:read('*l') p:close()\n"
                            "  return out == 'eco'\n"
                            "end\n";
    TempFolder scripts;
    const QString path = scripts.file(QStringLiteral("tidy.lua"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    {
        utRecordingMessageSink sink;
        EXPECT_EQ(luaScriptRunner::RunFile(path), luaScriptEngine::kSucceeded);
        EXPECT_TRUE(sink.Messages().empty());
        EXPECT_TRUE(QDir(work.path()).isEmpty(QDir::Files));
    }
    utRecordingMessageSink sink;
    EXPECT_EQ(luaScriptRunner::RunClipboardText(text), luaScriptEngine::kFailed);
    ASSERT_EQ(sink.Messages().size(), 1u);
    const QString box = sink.Messages().front().text;
    EXPECT_TRUE(box.contains(QStringLiteral("Línea: 3"))) << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("«io.open» no está disponible en los scripts pegados del portapapeles")))
        << box.toStdString();
    EXPECT_TRUE(QDir(work.path()).isEmpty(QDir::Files));
}

} // namespace

namespace {

// The binding ended the process when an operator reached its objects with a
// first operand that is none of them and no operand defining it
// (nil < contour, 2 * point, "x" .. contour): now each is the script's
// error.
TEST(ScriptSandbox, OperatorsTheObjectsDoNotDefineAreErrorsNotTheEndOfTheProgram)
{
    ScriptState state;
    const Case cases[] = {
        {"return nil < Contour(0.01)", "error: No such operator defined"},
        {"return Contour(0.01) > nil", "error: No such operator defined"},
        {"return 1 <= CadDocument()", "error: No such operator defined"},
        {"return 2 * Point2D(1, 2)", "error: No such operator defined"},
        {"return 'x' .. Contour(0.01)", "error: No such operator defined"},
        {"return {} < Tool()", "error: No such operator defined"},
        {"return #ContourGroup(true)", "error: No such operator defined"},
        {"return Contour(0.01) < Contour(0.01)", "error: No such operator defined"},
        // Operators the values define still work, from either side.
        {"local v = 2 * Vector2D(1, 2) - -Vector2D(1, 1) return v.x, v.y", "3, 5"},
        {"local p = Point2D(1, 2) + Vector2D(1, 1) return p.x, p.y", "2, 3"},
    };
    ExpectResults(state, std::begin(cases), std::end(cases));
}

} // namespace
