// Script runs: files and clipboard text, Main's result, the one error box
// of a run with its script and line, cancel, the memory budget and the
// run scope.

#include "scripting/binding/luaBind.h"
#include "scripting/luaApplicationInterface.h"
#include "scripting/luaScriptEngine.h"
#include "scripting/luaScriptRunner.h"
#include "scripting/tests/ScriptRunDoubles.h"
#include "tests/support/TempFolder.h"
#include "util/MessageBoxes.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

namespace {

// The texts of the boxes a run showed.
std::vector<QString> Texts(const utRecordingMessageSink& sink)
{
    std::vector<QString> texts;
    for (const auto& message : sink.Messages())
        texts.push_back(message.text);
    return texts;
}

QString WriteScript(const TempFolder& folder, const QString& relativePath, const QByteArray& text)
{
    const QString path = folder.file(relativePath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
}

// Runs the text as a script file in its own temporary folder.
struct FileRun {
    QString path;
    QString status;
    std::vector<QString> boxes;
};

FileRun RunFile(const QByteArray& text, luaApplicationInterface* api = nullptr, const luaRunLimits& limits = {})
{
    TempFolder folder;
    utRecordingMessageSink sink;
    FileRun run;
    run.path = WriteScript(folder, QStringLiteral("Scripts/test.lua"), text);
    KorvaneScriptInterface standard;
    luaScriptEngine engine(limits);
    engine.BindInterface(api ? api : &standard);
    run.status = engine.RunScriptFile(run.path);
    engine.Close();
    run.boxes = Texts(sink);
    return run;
}

TEST(ScriptRun, MainReceivesTheScriptsFolderWithoutATrailingSeparator)
{
    const FileRun run = RunFile("function Main(folder) MessageBox(folder) return true end");
    EXPECT_EQ(run.status, luaScriptEngine::kSucceeded);
    EXPECT_EQ(run.boxes, std::vector<QString>{QFileInfo(run.path).absolutePath()});
    EXPECT_FALSE(run.boxes.front().endsWith(u'/'));
}

TEST(ScriptRun, ClipboardTextRunsAsCopiedAndMainReceivesClipboardData)
{
    utRecordingMessageSink sink;
    const QByteArray text = "-- KORVANE LUA SCRIPT\nfunction Main(source) MessageBox(source) return true end\n";
    EXPECT_EQ(luaScriptRunner::RunClipboardText(text), luaScriptEngine::kSucceeded);
    EXPECT_EQ(Texts(sink), std::vector<QString>{QStringLiteral("CLIPBOARD_DATA")});
}

TEST(ScriptRun, OnlyTrueFromMainSucceedsAndTheOtherAnswersFailQuietly)
{
    const struct {
        const char* body;
        QString status;
    } cases[] = {
        {"return true", luaScriptEngine::kSucceeded},
        {"return false", luaScriptEngine::kFailed},
        {"return nil", luaScriptEngine::kFailed},
        {"", luaScriptEngine::kFailed},
    };
    for (const auto& c : cases) {
        const FileRun run = RunFile(QByteArray("function Main() ") + c.body + " end");
        EXPECT_EQ(run.status, c.status) << c.body;
        EXPECT_TRUE(run.boxes.empty()) << c.body;
    }
}

TEST(ScriptRun, TwoRunsInARowNeverSeeEachOthersGlobals)
{
    EXPECT_EQ(RunFile("left = 1 function Main() return true end").status, luaScriptEngine::kSucceeded);
    EXPECT_EQ(RunFile("function Main() return left == nil end").status, luaScriptEngine::kSucceeded);
}

TEST(ScriptRun, AChunkErrorIsShownAndMainStillRuns)
{
    const FileRun run = RunFile("function Main() MessageBox('main ran') return true end\nerror('late')\n");
    ASSERT_EQ(run.boxes.size(), 2u);
    EXPECT_TRUE(run.boxes[0].contains(QStringLiteral("Line: 2"))) << run.boxes[0].toStdString();
    EXPECT_TRUE(run.boxes[0].contains(QStringLiteral("late")));
    EXPECT_EQ(run.boxes[1], QStringLiteral("main ran"));
    EXPECT_EQ(run.status, luaScriptEngine::kSucceeded);
}

TEST(ScriptRun, AMissingScriptFileIsReportedOnce)
{
    utRecordingMessageSink sink;
    KorvaneScriptInterface api;
    luaScriptEngine engine;
    engine.BindInterface(&api);
    EXPECT_EQ(engine.RunScriptFile(QStringLiteral("/nonexistent/folder/missing.lua")), luaScriptEngine::kFailed);
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_TRUE(sink.Messages()[0].text.contains(QStringLiteral("cannot open /nonexistent/folder/missing.lua")));
}

// A binding unit that throws from bound calls, as a faulty unit might.
void ThrowRuntimeError() { throw std::runtime_error("boom"); }
void ThrowBadAlloc() { throw std::bad_alloc(); }
void ThrowSomethingElse() { throw 42; }

class ThrowingInterface : public KorvaneScriptInterface {
public:
    bool RegisterAPI(lua_State* L) override
    {
        if (!KorvaneScriptInterface::RegisterAPI(L))
            return false;
        luabind::module(L)[(luabind::def("ThrowRuntimeError", &ThrowRuntimeError),
                            luabind::def("ThrowBadAlloc", &ThrowBadAlloc),
                            luabind::def("ThrowSomethingElse", &ThrowSomethingElse))];
        return true;
    }
};

TEST(ScriptRun, EveryErrorShowsOneBoxWithTheScriptAndTheLine)
{
    const struct {
        const char* script;
        const char* line;
        const char* says;
    } cases[] = {
        {"x = 1\ny = = 2\nfunction Main() MessageBox('not called') return true end", "Line: 2",
         "unexpected symbol near '='"},
        {"function Main()\n  local t = nil\n  return t.x\nend", "Line: 3", "attempt to index local 't'"},
        {"function Main()\n  local p = Point2D(1, 2)\n  p:Set('a', 'b')\n  return true\nend", "Line: 3",
         "No matching overload found, candidates:"},
        {"function Main()\n  ThrowRuntimeError()\nend", "Line: 2", "boom"},
        {"function Main()\n  ThrowBadAlloc()\nend", "Line: 2", "bad_alloc"},
        {"function Main()\n  ThrowSomethingElse()\nend", "Line: 2", " "},
        {"\nfunction Main()\n  return 1\nend", "Line: 2", "Main returned a number value"},
        {"function Main()\n  error({})\nend", "Line: 2", "(error object is a table value)"},
    };
    for (const auto& c : cases) {
        ThrowingInterface api;
        const FileRun run = RunFile(c.script, &api);
        EXPECT_EQ(run.status, luaScriptEngine::kFailed) << c.script;
        ASSERT_EQ(run.boxes.size(), 1u) << c.script;
        const QString box = run.boxes.front();
        EXPECT_TRUE(box.startsWith(QStringLiteral("Script: ") + run.path + QStringLiteral("\n"))) << box.toStdString();
        EXPECT_TRUE(box.contains(QString::fromLatin1(c.line))) << box.toStdString();
        EXPECT_TRUE(box.contains(QString::fromLatin1(c.says))) << box.toStdString();
    }
}

TEST(ScriptRun, ABoundCallErrorPointsAtTheScriptLineNotAtTheBinding)
{
    const FileRun run = RunFile("function Main()\n  return Contour(0.01):AppendSpan(nil)\nend");
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_FALSE(run.boxes.front().contains(QStringLiteral("[C]")));
    EXPECT_TRUE(run.boxes.front().contains(QStringLiteral("Line: 2"))) << run.boxes.front().toStdString();
}

TEST(ScriptRun, ClipboardErrorsNameTheTextsFirstLineBeforeAnyFileRan)
{
    utRecordingMessageSink sink;
    const QByteArray text = "-- KORVANE LUA SCRIPT\nfunction Main()\n  error('bad')\nend\n";
    EXPECT_EQ(luaScriptRunner::RunClipboardText(text), luaScriptEngine::kFailed);
    ASSERT_EQ(sink.Messages().size(), 1u);
    const QString expected = QStringLiteral("Script: [string \"-- KORVANE LUA SCRIPT...\"]\nLine: 3");
    EXPECT_TRUE(sink.Messages()[0].text.startsWith(expected.toHtmlEscaped())) << sink.Messages()[0].text.toStdString();
}

TEST(ScriptRun, BoxesShowWhatAScriptSaysAsPlainText)
{
    utRecordingMessageSink sink;
    luaScriptRunner::RunClipboardText("function Main() MessageBox('<b>a & b</b>') error('<i>') end");
    ASSERT_EQ(sink.Messages().size(), 2u);
    EXPECT_EQ(sink.Messages()[0].text, QStringLiteral("&lt;b&gt;a &amp; b&lt;/b&gt;"));
    EXPECT_TRUE(sink.Messages()[1].text.contains(QStringLiteral("&lt;i&gt;")));
}

TEST(ScriptRun, AHundredThousandCharacterPasteRunsWhole)
{
    utRecordingMessageSink sink;
    QByteArray text = "-- KORVANE LUA SCRIPT\nlocal padding = [[";
    text += QByteArray(100000, 'x');
    text += "]]\nfunction Main() MessageBox(tostring(#padding)) return true end\n";
    ASSERT_GT(text.size(), 100000);
    EXPECT_EQ(luaScriptRunner::RunClipboardText(text), luaScriptEngine::kSucceeded);
    EXPECT_EQ(Texts(sink), std::vector<QString>{QStringLiteral("100000")});
}

TEST(ScriptRun, TextThatIsNotUtf8IsReadAsWindows1252)
{
    utRecordingMessageSink sink;
    const QByteArray text = "function Main() MessageBox('\xE1rea \x80') return true end";  // "área €"
    EXPECT_EQ(luaScriptRunner::RunClipboardText(text), luaScriptEngine::kSucceeded);
    EXPECT_EQ(Texts(sink), std::vector<QString>{QString::fromUtf8("área €")});
}

TEST(ScriptRun, EachRunIsOneScopeUnderABusyBar)
{
    RecordingRunScope scope;
    CancellingProgressFactory bars(0);
    utRecordingMessageSink sink;
    luaScriptRunner::RunClipboardText("function Main() return true end");
    luaScriptRunner::RunClipboardText("function Main() error('x') end");
    EXPECT_EQ(scope.events, (std::vector<std::string>{"begin", "kept", "begin", "kept"}));
    EXPECT_EQ(bars.texts, (std::vector<QString>{QStringLiteral("Ejecutando script"),
                                                QStringLiteral("Ejecutando script")}));
}

// Answers every box by trying to start another run.
class ReenteringSink : public utRecordingMessageSink {
public:
    int Show(const QString& text, unsigned type, const QString& caption) override
    {
        nested = luaScriptRunner::RunClipboardText("function Main() return true end");
        return utRecordingMessageSink::Show(text, type, caption);
    }
    QString nested;
};

TEST(ScriptRun, NoRunStartsDuringARun)
{
    ReenteringSink sink;
    luaScriptRunner::RunClipboardText("function Main() MessageBox('hi') return true end");
    EXPECT_EQ(sink.nested, QStringLiteral("ERROR: a script is already running"));
    EXPECT_FALSE(luaScriptRunner::IsRunning());
}

TEST(ScriptRun, CancelStopsLoopsThatPcallOrCoroutinesWouldKeepAlive)
{
    const char* loops[] = {
        "while true do end",
        "while true do pcall(function() while true do end end) end",
        "while true do pcall(error, 'again') end",
        "local co = coroutine.wrap(function() while true do end end) co()",
        "while true do coroutine.resume(coroutine.create(function() while true do end end)) end",
        "while true do local ok = pcall(coroutine.wrap(function() while true do end end)) end",
        "local t = {} for i = 1, 1e12 do t[i % 100] = i end",
    };
    luaRunLimits limits;
    limits.pumpMilliseconds = 0;
    for (const char* loop : loops) {
        RecordingRunScope scope;
        CancellingProgressFactory bars(3);
        utRecordingMessageSink sink;
        const QByteArray text = QByteArray("function Main() ") + loop + " return true end";
        EXPECT_EQ(luaScriptRunner::RunClipboardText(text, limits), luaScriptEngine::kFailed) << loop;
        EXPECT_TRUE(sink.Messages().empty()) << loop;
        EXPECT_EQ(scope.events, (std::vector<std::string>{"begin", "cancelled"})) << loop;
    }
}

TEST(ScriptRun, RunawayMemoryAndRecursionEndWithLuasMessages)
{
    const struct {
        const char* body;
        const char* says;
    } cases[] = {
        {"local t = {} for i = 1, 1e9 do t[i] = {i} end", "not enough memory"},
        // Lua 5.2 takes the count as a C int, so 2^40 wraps to 0 (an empty
        // string, see the sandbox test): the largest count stands in for it.
        {"local s = string.rep('x', 2^31 - 1)", "not enough memory"},
        {"local s = 'x' while true do s = s .. s end", "not enough memory"},
        {"local function f(n) return 1 + f(n + 1) end f(1)", "stack overflow"},
        {"local t = {} while true do t[#t + 1] = Point2D(1, 2) end", "not enough memory"},
    };
    luaRunLimits limits;
    limits.memoryBudget = 64u << 20;
    limits.largestBlock = 16u << 20;
    for (const auto& c : cases) {
        const FileRun run = RunFile(QByteArray("function Main()\n") + c.body + "\nreturn true end", nullptr, limits);
        EXPECT_EQ(run.status, luaScriptEngine::kFailed) << c.body;
        ASSERT_EQ(run.boxes.size(), 1u) << c.body;
        EXPECT_TRUE(run.boxes.front().contains(QString::fromLatin1(c.says))) << run.boxes.front().toStdString();
    }
}

TEST(ScriptRun, TheInstructionLimitEndsEveryLoop)
{
    luaRunLimits limits;
    limits.instructionLimit = 100000;
    const FileRun run = RunFile("function Main()\n while true do end\nend", nullptr, limits);
    EXPECT_EQ(run.status, luaScriptEngine::kFailed);
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_TRUE(run.boxes.front().contains(QStringLiteral("instruction limit reached")));
}

} // namespace
