// What scripts cannot reach: hostile snippets end in errors or defined
// results, in clipboard text and in script files.

#include "scripting/luaScriptEngine.h"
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
        {"return os.execute, os.exit, os.setlocale", "nil, nil, nil"},
        {"return io, require, dofile, loadfile", "nil, nil, nil, nil"},
        {"return os.remove, os.rename, os.tmpname", "nil, nil, nil"},
        {"return package.loadlib, package.searchpath, #package.searchers", "nil, nil, 1"},
        {"return string.dump, debug.sethook, debug.getinfo, type(debug.traceback)", "nil, nil, nil, function"},
        {"return package.loaded.debug.sethook, package.loaded.string.dump", "nil, nil"},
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
    luaScriptEngine engine;
    engine.BindInterface(&api);
    engine.SetScriptsFolder(folder.file(QStringLiteral("Scripts")));
    engine.RunScriptFile(script);
    return sink.Messages().empty() ? std::string("(no box)") : sink.Messages().front().text.toStdString();
}

TEST(ScriptSandbox, FileScriptsGetFilesButNoProcessesAndRequireOnlyTheirFolders)
{
    const QByteArray binary = QByteArray("\x1bLuaR\0\1\4\x8\4\x8\0", 12);
    const std::vector<std::pair<QString, QByteArray>> files = {
        {QStringLiteral("Scripts/_1Mine/near.lua"), "return 'near'"},
        {QStringLiteral("Scripts/shared.lua"), "return 'shared'"},
        {QStringLiteral("Scripts/_1Mine/data.txt"), "line"},
        {QStringLiteral("Scripts/_1Mine/binary.lua"), binary},
        {QStringLiteral("outside.lua"), "return 'outside'"},
    };
    const Case cases[] = {
        {"io.popen == nil and os.execute == nil and os.exit == nil", "true"},
        {"type(io.open) .. type(os.remove) .. type(dofile)", "functionfunctionfunction"},
        {"require('near') .. require('shared')", "nearshared"},
        {"select(2, pcall(require, '..outside'))", "module '..outside' not found:"},
        {"select(2, pcall(require, 'socket.core'))", "module 'socket.core' not found:"},
        {"dofile(folder .. '/near.lua') .. io.open(folder .. '/data.txt'):read('*l')", "nearline"},
        {"select(2, loadfile(folder .. '/binary.lua'))", "attempt to load a binary chunk (mode is 't')"},
        {"select(2, pcall(require, 'binary'))", "error loading module 'binary'"},
    };
    for (const Case& c : cases) {
        const std::string shown = FileScriptShows(c.snippet, files);
        EXPECT_EQ(shown.substr(0, std::string(c.result).size()), c.result) << c.snippet << " -> " << shown;
    }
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
