// A run under the real busy bar: a click on its Cancel stops scripts that
// loop, that swallow errors with pcall, that loop in coroutines, in calls
// of the library, in a message handler or in comparisons of long strings,
// and the offsets they started; the scope sees one cancel; other input is
// discarded.

#include "scripting/luaScriptEngine.h"
#include "scripting/luaScriptRunner.h"
#include "scripting/tests/ScriptRunDoubles.h"
#include "util/MessageBoxes.h"
#include "util/widgets/CSkinProgress.h"
#include "util/widgets/uiCancelButton.h"
#include "util/widgets/uiServices.h"
#include "voronoi/widgets/vdUiServices.h"
#include "voronoi/widgets/vdBusyProgress.h"
#include "tests/support/TestShell.h"

#include <QKeyEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

struct CancelledRun {
    QString status;
    std::vector<std::string> scope;
    std::vector<QString> boxes;
    QString barText;
    QString editText;
};

// Runs the clipboard text and clicks the bar's Cancel the first time the
// run lets events through; a key press waits for the same moment.
CancelledRun RunAndCancel(const QByteArray& text)
{
    TestShell shell;
    const auto services = RegisterUiServices();
    const auto geometryServices = RegisterVoronoiUiServices();
    utRecordingMessageSink sink;
    RecordingRunScope scope;
    CancelledRun run;
    QTimer::singleShot(0, [&run] {
        CSkinProgress* bar = vdBusyProgress::CurrentBar();
        if (!bar)
            return;
        run.barText = bar->LastShownText();
        QTest::mouseClick(bar->CancelButton(), Qt::LeftButton);
    });
    QCoreApplication::postEvent(shell.edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
    run.status = luaScriptRunner::RunClipboardText(text);
    QCoreApplication::processEvents();
    run.scope = scope.events;
    for (const auto& message : sink.Messages())
        run.boxes.push_back(message.text);
    run.editText = shell.edit->text();
    return run;
}

TEST(ScriptCancel, TheBarsCancelStopsLoopsThatPcallOrCoroutinesKeepGoing)
{
    const char* loops[] = {
        "while true do end",
        "while true do pcall(function() while true do end end) end",
        "local co = coroutine.wrap(function() while true do end end) co()",
        "while true do coroutine.resume(coroutine.create(function() while true do end end)) end",
        // Seconds inside each call of the library, where no hook runs.
        "while true do string.rep('', 2^31 - 1) end",
        "local t = {('qwertyuiopasdfghjklz'):rep(45000):byte(1, -1)} while true do table.sort(t) end",
        // A message handler that loops after the stop, and long comparisons.
        "xpcall(function() while true do end end, function(e) while true do end end)",
        "local a, c = ('x'):rep(2^27), ('x'):rep(2^27) while true do local e = a == c end",
    };
    for (const char* loop : loops) {
        const CancelledRun run = RunAndCancel(QByteArray("function Main() ") + loop + " return true end");
        EXPECT_EQ(run.status, luaScriptEngine::kFailed) << loop;
        EXPECT_EQ(run.scope, (std::vector<std::string>{"begin", "cancelled"})) << loop;
        EXPECT_TRUE(run.boxes.empty()) << loop;
        EXPECT_EQ(run.barText, QStringLiteral("Ejecutando script")) << loop;
        EXPECT_TRUE(run.editText.isEmpty()) << loop << ": the key press was discarded";
    }
}

TEST(ScriptCancel, OneCancelStopsTheOffsetTheScriptStartedAndThenTheScript)
{
    // Repeated inward offsets of a large circle take many passes of the
    // Voronoi engine, which pumps events through the script's own bar.
    const CancelledRun run = RunAndCancel(
        "function Main()\n"
        "  local g = ContourGroup(true)\n"
        "  g:AddTail(CreateCircle(0, 0, 100, 0.01, 0))\n"
        "  local offsets = g:Offset(-0.001, 0.001, 0, false)\n"
        "  MessageBox(tostring(offsets))\n"
        "  while true do end\n"
        "end\n");
    EXPECT_EQ(run.status, luaScriptEngine::kFailed);
    EXPECT_EQ(run.scope, (std::vector<std::string>{"begin", "cancelled"}));
    EXPECT_EQ(run.boxes, std::vector<QString>{QStringLiteral("nil")});
}

TEST(ScriptCancel, AScriptThatEndsBeforeAnyPumpIsKept)
{
    TestShell shell;
    const auto services = RegisterUiServices();
    const auto geometryServices = RegisterVoronoiUiServices();
    utRecordingMessageSink sink;
    RecordingRunScope scope;
    EXPECT_EQ(luaScriptRunner::RunClipboardText("function Main() return true end"), luaScriptEngine::kSucceeded);
    EXPECT_EQ(scope.events, (std::vector<std::string>{"begin", "kept"}));
    EXPECT_EQ(vdBusyProgress::CurrentBar(), nullptr);
    EXPECT_EQ(shell.enableCalls, (std::vector<bool>{false, true, true}));
}

} // namespace
