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

#include <clocale>
#include <new>
#include <string>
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

// The QFile is a local, so its destructor flushes and closes the script before the caller hands
// the returned path to an engine.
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

// Without an `api` the run gets the standard interface. The sink is made before the engine, so it
// records each box from loading the script to closing the engine.
FileRun RunFile(const QByteArray& text, luaApplicationInterface* api = nullptr, const luaRunLimits& limits = {})
{
    TempFolder folder;
    utRecordingMessageSink sink;
    FileRun run;
    run.path = WriteScript(folder, QStringLiteral("Scripts/test.lua"), text);
    KorvaneScriptInterface standard;
    luaScriptEngine engine(luaScriptOrigin::kMenuScript, limits);
    engine.BindInterface(api ? api : &standard);
    run.status = engine.RunScriptFile(run.path);
    // Closed before the texts are read, so a box shown while closing would be counted as well.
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
    // The empty body makes Main return nothing at all, which must count as a failure just as an
    // explicit nil does, and without a box.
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
    // Main succeeds just when `left` is nil, so this status would be a failure if the global of
    // the first run were still there.
    EXPECT_EQ(RunFile("function Main() return left == nil end").status, luaScriptEngine::kSucceeded);
}

TEST(ScriptRun, AChunkErrorIsShownAndMainStillRuns)
{
    const FileRun run = RunFile("function Main() MessageBox('main ran') return true end\nerror('late')\n");
    ASSERT_EQ(run.boxes.size(), 2u);
    EXPECT_TRUE(run.boxes[0].contains(QStringLiteral("Línea: 2"))) << run.boxes[0].toStdString();
    EXPECT_TRUE(run.boxes[0].contains(QStringLiteral("late")));
    EXPECT_EQ(run.boxes[1], QStringLiteral("main ran"));
    EXPECT_EQ(run.status, luaScriptEngine::kSucceeded);
}

TEST(ScriptRun, AMissingScriptFileIsReportedOnce)
{
    utRecordingMessageSink sink;
    KorvaneScriptInterface api;
    luaScriptEngine engine(luaScriptOrigin::kMenuScript);
    engine.BindInterface(&api);
    EXPECT_EQ(engine.RunScriptFile(QStringLiteral("/nonexistent/folder/missing.lua")), luaScriptEngine::kFailed);
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_TRUE(sink.Messages()[0].text.contains(QStringLiteral("no se puede abrir /nonexistent/folder/missing.lua")));
}

// A binding unit that throws from bound calls, as a faulty unit might.
void ThrowRuntimeError() { throw std::runtime_error("boom"); }
void ThrowBadAlloc() { throw std::bad_alloc(); }
// An int does not derive from std::exception, so a handler for that type alone would let it pass
// through the Lua call.
void ThrowSomethingElse() { throw 42; }

class ThrowingInterface : public KorvaneScriptInterface {
public:
    bool RegisterAPI(lua_State* L) override
    {
        if (!KorvaneScriptInterface::RegisterAPI(L))
            return false;
        // The inner parentheses make the commas luabind's operator, which joins the three
        // definitions into one scope. Without them, C++23 would read the commas as separating
        // subscript arguments.
        luabind::module(L)[(luabind::def("ThrowRuntimeError", &ThrowRuntimeError),
                            luabind::def("ThrowBadAlloc", &ThrowBadAlloc),
                            luabind::def("ThrowSomethingElse", &ThrowSomethingElse))];
        return true;
    }
};

// The box's first line names the script as Lua's short source does: the
// whole path, or "..." and the path's end when the path is longer than
// Lua's 60 characters (a long temporary folder, a user's own scripts).
bool NamesTheScript(const QString& firstLine, const QString& path)
{
    const QString shown = firstLine.mid(QStringLiteral("Script: ").size());
    if (!firstLine.startsWith(QStringLiteral("Script: ")))
        return false;
    if (shown == path)
        return true;
    // The size must exceed 11, the three dots plus the eight characters of "test.lua", so at least
    // one more character of the path has to be shown. For example ".../Scripts/test.lua" passes if
    // the path ends in "/Scripts/test.lua", while "...test.lua" does not.
    return shown.startsWith(QStringLiteral("...")) && shown.size() > 3 + QStringLiteral("test.lua").size() &&
           path.endsWith(shown.mid(3));
}

TEST(ScriptRun, EveryErrorShowsOneBoxWithTheScriptAndTheLine)
{
    // The first script does not compile, so Main is never defined and its 'not called' box must
    // not appear. When Main returns a number no line raises the error, so the box gives the line
    // on which Main is defined: 2, because that script starts with a line break.
    const struct {
        const char* script;
        const char* line;
        const char* says;
    } cases[] = {
        {"x = 1\ny = = 2\nfunction Main() MessageBox('not called') return true end", "Línea: 2",
         "símbolo inesperado cerca de '='"},
        {"function Main()\n  local t = nil\n  return t.x\nend", "Línea: 3", "se intenta indexar la variable local «t»"},
        {"function Main()\n  local p = Point2D(1, 2)\n  p:Set('a', 'b')\n  return true\nend", "Línea: 3",
         "ninguna forma de la función admite estos argumentos"},
        {"function Main()\n  ThrowRuntimeError()\nend", "Línea: 2", "boom"},
        {"function Main()\n  ThrowBadAlloc()\nend", "Línea: 2", "bad_alloc"},
        {"function Main()\n  ThrowSomethingElse()\nend", "Línea: 2", " "},
        {"\nfunction Main()\n  return 1\nend", "Línea: 2", "Main devolvió un valor de tipo número"},
        {"function Main()\n  error({})\nend", "Línea: 2", "(el objeto de error es de tipo tabla)"},
        // The compatibility functions raise from C: the line is the script's.
        {"function Main()\n  return table.getn(nil)\nend", "Línea: 2",
         "argumento #1 de «getn» no válido (se esperaba tabla y se recibió nil)"},
    };
    for (const auto& c : cases) {
        ThrowingInterface api;
        const FileRun run = RunFile(c.script, &api);
        EXPECT_EQ(run.status, luaScriptEngine::kFailed) << c.script;
        // An assertion rather than an expectation, because front() below is undefined on an empty
        // vector.
        ASSERT_EQ(run.boxes.size(), 1u) << c.script;
        const QString box = run.boxes.front();
        EXPECT_TRUE(NamesTheScript(box.section(u'\n', 0, 0), run.path)) << box.toStdString();
        EXPECT_TRUE(box.contains(QString::fromUtf8(c.line))) << box.toStdString();
        EXPECT_TRUE(box.contains(QString::fromUtf8(c.says))) << box.toStdString();
    }
}

TEST(ScriptRun, ABoundCallErrorPointsAtTheScriptLineNotAtTheBinding)
{
    // The nil argument is refused inside the bound C++ function, which Lua itself would name
    // "[C]". The box has to give the calling line of the script, here the second.
    const FileRun run = RunFile("function Main()\n  return Contour(0.01):AppendSpan(nil)\nend");
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_FALSE(run.boxes.front().contains(QStringLiteral("[C]")));
    EXPECT_TRUE(run.boxes.front().contains(QStringLiteral("Línea: 2"))) << run.boxes.front().toStdString();
}

TEST(ScriptRun, ClipboardErrorsNameTheTextsFirstLineBeforeAnyFileRan)
{
    utRecordingMessageSink sink;
    const QByteArray text = "-- KORVANE LUA SCRIPT\nfunction Main()\n  error('bad')\nend\n";
    EXPECT_EQ(luaScriptRunner::RunClipboardText(text), luaScriptEngine::kFailed);
    ASSERT_EQ(sink.Messages().size(), 1u);
    const QString expected = QStringLiteral("Script: [string \"-- KORVANE LUA SCRIPT...\"]\nLínea: 3");
    EXPECT_TRUE(sink.Messages()[0].text.startsWith(expected.toHtmlEscaped())) << sink.Messages()[0].text.toStdString();
}

TEST(ScriptRun, BoxesShowWhatAScriptSaysAsPlainText)
{
    utRecordingMessageSink sink;
    // Two routes lead to a box, the script's own MessageBox and the report of its error, and both
    // have to escape markup. Unescaped, a rich text box would take <b> as formatting and not show
    // it.
    luaScriptRunner::RunClipboardText("function Main() MessageBox('<b>a & b</b>') error('<i>') end");
    ASSERT_EQ(sink.Messages().size(), 2u);
    EXPECT_EQ(sink.Messages()[0].text, QStringLiteral("&lt;b&gt;a &amp; b&lt;/b&gt;"));
    EXPECT_TRUE(sink.Messages()[1].text.contains(QStringLiteral("&lt;i&gt;")));
}

TEST(ScriptRun, AHundredThousandCharacterPasteRunsWhole)
{
    utRecordingMessageSink sink;
    // The padding is a long bracket string, so it needs no escapes and its length, which Main
    // shows, is exactly the 100000 characters added. A paste cut short would lose the closing
    // brackets and fail to compile.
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
    // 0xE1 opens a three-byte sequence in UTF-8, but a plain "r" follows, so the text cannot be
    // UTF-8. 0x80 tells Windows-1252 from Latin-1: it is the euro sign in the first and a control
    // character in the second.
    const QByteArray text = "function Main() MessageBox('\xE1rea \x80') return true end";  // "área €"
    EXPECT_EQ(luaScriptRunner::RunClipboardText(text), luaScriptEngine::kSucceeded);
    EXPECT_EQ(Texts(sink), std::vector<QString>{QString::fromUtf8("área €")});
}

TEST(ScriptRun, EachRunIsOneScopeUnderABusyBar)
{
    RecordingRunScope scope;
    // Step 0 means that these bars never cancel, so both runs end by themselves.
    CancellingProgressFactory bars(0);
    utRecordingMessageSink sink;
    luaScriptRunner::RunClipboardText("function Main() return true end");
    luaScriptRunner::RunClipboardText("function Main() error('x') end");
    // A run that fails with an error still ends as "kept". What the script did before the error
    // stays, and "cancelled" is left for a run stopped by the user.
    EXPECT_EQ(scope.events, (std::vector<std::string>{"begin", "kept", "begin", "kept"}));
    EXPECT_EQ(bars.texts, (std::vector<QString>{QStringLiteral("Ejecutando script"),
                                                QStringLiteral("Ejecutando script")}));
}

// Answers every box by trying to start another run.
class ReenteringSink : public utRecordingMessageSink {
public:
    int Show(const QString& text, unsigned type, const QString& caption) override
    {
        // The outer run is still inside its MessageBox call here, so the nested run has to be
        // refused. The nested script shows no box itself, so it would not call Show again even if
        // it were run.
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
    // The flag has to be cleared when the outer run ends, or no later script could start.
    EXPECT_FALSE(luaScriptRunner::IsRunning());
}

TEST(ScriptRun, CancelStopsLoopsThatPcallOrCoroutinesWouldKeepAlive)
{
    // Each loop tries to outlive the cancel: pcall catches an error raised inside it, and
    // coroutine.resume returns an error as a value instead of raising it. A cancel raised just
    // once as an ordinary error would be swallowed and the loop would go on. The last loop has an
    // end, but its 1e12 rounds are far too many to wait for.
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
        // The bar lets steps 1 and 2 pass and reports Cancel from step 3 on. It stays cancelled,
        // so asking it again after a pcall gives the same answer.
        CancellingProgressFactory bars(3);
        utRecordingMessageSink sink;
        const QByteArray text = QByteArray("function Main() ") + loop + " return true end";
        EXPECT_EQ(luaScriptRunner::RunClipboardText(text, limits), luaScriptEngine::kFailed) << loop;
        // The user asked for the stop, so unlike an error it shows no box.
        EXPECT_TRUE(sink.Messages().empty()) << loop;
        EXPECT_EQ(scope.events, (std::vector<std::string>{"begin", "cancelled"})) << loop;
    }
}

TEST(ScriptRun, RunawayMemoryAndRecursionEndWithLuasMessages)
{
    // The recursive call is an operand of an addition and so not a tail call: every level keeps
    // its frame until the stack overflows. A plain "return f(n + 1)" would reuse the frame and
    // loop without end. The Point2D row checks that objects made through the binding count towards
    // the budget too.
    const struct {
        const char* body;
        const char* says;
    } cases[] = {
        {"local t = {} for i = 1, 1e9 do t[i] = {i} end", "memoria insuficiente"},
        // Lua 5.2 takes the count as a C int, so 2^40 wraps to 0 (an empty
        // string, see the sandbox test): the largest count stands in for it.
        {"local s = string.rep('x', 2^31 - 1)", "memoria insuficiente"},
        {"local s = 'x' while true do s = s .. s end", "memoria insuficiente"},
        {"local function f(n) return 1 + f(n + 1) end f(1)", "desbordamiento de la pila"},
        {"local t = {} while true do t[#t + 1] = Point2D(1, 2) end", "memoria insuficiente"},
    };
    luaRunLimits limits;
    // 64 << 20 is 67108864, or 64 MiB in all, and 16 << 20 is 16 MiB for one block. The string of
    // 2^31 - 1 characters needs almost 2 GiB in one piece and so exceeds both.
    limits.memoryBudget = 64u << 20;
    limits.largestBlock = 16u << 20;
    for (const auto& c : cases) {
        const FileRun run = RunFile(QByteArray("function Main()\n") + c.body + "\nreturn true end", nullptr, limits);
        EXPECT_EQ(run.status, luaScriptEngine::kFailed) << c.body;
        ASSERT_EQ(run.boxes.size(), 1u) << c.body;
        EXPECT_TRUE(run.boxes.front().contains(QString::fromUtf8(c.says))) << run.boxes.front().toStdString();
    }
}

TEST(ScriptRun, TheInstructionLimitEndsEveryLoop)
{
    luaRunLimits limits;
    // The loop calls no function and allocates nothing, so neither the memory budget nor the stack
    // could end it. Reaching the limit is reported in a box like an error, not passed over quietly
    // like a cancel.
    limits.instructionLimit = 100000;
    const FileRun run = RunFile("function Main()\n while true do end\nend", nullptr, limits);
    EXPECT_EQ(run.status, luaScriptEngine::kFailed);
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_TRUE(run.boxes.front().contains(QStringLiteral("se alcanzó el límite de instrucciones")));
}

// A menu script's os.exit ends its run, never the program: the status is
// the run's result, whatever pcall, xpcall or a coroutine stands between.
TEST(ScriptRun, OsExitEndsTheMenuScriptsRunWithItsStatus)
{
    // Wherever Main goes on after os.exit with a return, it returns the opposite of the expected
    // result, and elsewhere it raises an error that would show a box. Either would betray a run
    // that continued. No argument, 0 and true mean success; 3, 1 and false mean failure. In the
    // last row the chunk exits before Main is defined, and Main is not run, unlike after a chunk
    // error.
    const struct {
        const char* script;
        bool succeeds;
    } cases[] = {
        {"function Main() os.exit() return false end", true},
        {"function Main() os.exit(0) return false end", true},
        {"function Main() os.exit(true) end", true},
        {"function Main() os.exit(3) return true end", false},
        {"function Main() pcall(os.exit, false) return true end", false},
        {"function Main() xpcall(function() os.exit() end, function() return 'caught' end) error('not reached') end",
         true},
        {"function Main() coroutine.wrap(function() os.exit(1) end)() return true end", false},
        {"function Main() coroutine.resume(coroutine.create(function() os.exit() end)) error('not reached') end",
         true},
        {"os.exit(1) function Main() return true end", false},
    };
    for (const auto& c : cases) {
        const FileRun run = RunFile(c.script);
        EXPECT_EQ(run.status, c.succeeds ? luaScriptEngine::kSucceeded : luaScriptEngine::kFailed) << c.script;
        EXPECT_TRUE(run.boxes.empty()) << c.script;
    }
}

// Cancel reaches an outside program a menu script waits for: the command
// is killed (its next step never runs) and the script stops.
TEST(ScriptRun, CancelKillsTheCommandOfOsExecute)
{
    TempFolder folder;
    const QString marker = folder.file(QStringLiteral("marker"));
    // The shell runs touch only if sleep ends with success, so a command killed while it waits
    // leaves no marker. The endless loop after it keeps Main from returning, so it is the cancel
    // that must end the script.
    const QString path = WriteScript(folder, QStringLiteral("Scripts/wait.lua"),
                                     "function Main() os.execute('sleep 30 && touch " + marker.toUtf8() +
                                         "') while true do end end");
    // Handed straight to the engine, without the factory the runner's tests use, and declared
    // before the engine so that it outlives it.
    CancellingProgress bar(3);
    utRecordingMessageSink sink;
    KorvaneScriptInterface api;
    luaScriptEngine engine(luaScriptOrigin::kMenuScript, {}, &bar);
    engine.BindInterface(&api);
    EXPECT_EQ(engine.RunScriptFile(path), luaScriptEngine::kFailed);
    EXPECT_TRUE(engine.WasCancelled());
    engine.Close();
    EXPECT_TRUE(sink.Messages().empty());
    EXPECT_FALSE(QFile::exists(marker));
}

// A menu script may change the C locale for itself; the program's comes
// back when the run ends.
TEST(ScriptRun, TheProgramsLocaleComesBackAfterTheRun)
{
    // With a null locale setlocale only asks for the current one. The answer is copied into a
    // string because later setlocale calls may overwrite the buffer it points to.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    // os.setlocale returns nil if the system lacks the locale. The comparison therefore makes the
    // run succeed only where the change really took place, so that there is something to restore.
    const FileRun run = RunFile("function Main() return os.setlocale('es_ES.UTF-8') == 'es_ES.UTF-8' end");
    EXPECT_EQ(run.status, luaScriptEngine::kSucceeded);
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
}

} // namespace
