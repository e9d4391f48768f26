// A script run as one undo step of the project document: the project
// written into memory at the start, recording off during the run, one
// "Ejecutar script" state for a kept run that changed the project, the
// start put back after a cancel, and the history from before the run left
// alone.

#include "project/MemoryProjectStorage.h"
#include "scripting/ScriptRunScope.h"
#include "scripting/umScriptRunState.h"
#include "cad/umVectorCreateState.h"
#include "cad/vcCadContour.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadLayerMonitor.h"
#include "geometry/vdContour.h"
#include "machining/mcToolpathManager.h"
#include "scripting/luaScriptEngine.h"
#include "scripting/luaScriptRunner.h"
#include "scripting/tests/ScriptDocumentDouble.h"
#include "scripting/tests/ScriptRunDoubles.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

namespace {

// Draws a square on a new layer "Nueva" and adds a marker to the first
// layer, then does what `then` says.
QByteArray Script(const char* then)
{
    return QByteArray("-- KORVANE LUA SCRIPT\nfunction Main(source)\n"
                      "  local doc = CadDocument()\n"
                      "  local capa = doc.LayerManager:GetLayerWithName('Nueva')\n"
                      "  local c = Contour(0.01) c:AppendPoint(0, 0) c:LineTo(10, 0) c:LineTo(10, 10) c:LineTo(0, 0)\n"
                      "  capa:AddObject(CreateCadContour(c))\n"
                      "  local first = doc.LayerManager:GetAt(doc.LayerManager:GetTailPosition())\n"
                      "  doc.LayerManager:GetLayerWithName('A'):AddObject(CadMarker('m', Point2D(1, 1), 5))\n") +
           then + "\nend\n";
}

struct ScriptRuns : ::testing::Test {
    ScriptDocumentDouble documents;
    ScriptRunScope scope;
    utRecordingMessageSink sink;

    ProjectSnapshot Snapshot()
    {
        ProjectSnapshot snapshot;
        EXPECT_TRUE(documents.Doc().TakeSnapshot(snapshot));
        return snapshot;
    }
    umUndoManager& Undo() { return documents.Doc().GetUndoManager(); }
    // A state from before the run, on the document's own route.
    void PushEarlierState()
    {
        vcCadLayer* layer = documents.Doc().GetLayerManager().GetActiveLayer();
        auto contour = std::make_unique<vdContour>(0.01);
        contour->AppendPoint(gePoint3(50, 50, 0));
        contour->LineTo(gePoint3(60, 50, 0));
        auto object = std::make_unique<vcCadContour>(std::move(contour));
        vcCadContour* added = object.get();
        layer->AddObject(std::move(object));
        documents.Doc().AddUndoState(std::make_unique<umVectorCreateState>(0, *added));
    }
};

TEST_F(ScriptRuns, AKeptRunThatChangedTheProjectIsOneUndoStep)
{
    PushEarlierState();
    documents.Doc().SetModifiedFlag(false);
    const ProjectSnapshot before = Snapshot();
    EXPECT_EQ(luaScriptRunner::RunClipboardText(Script("return true")), luaScriptEngine::kSucceeded);
    const ProjectSnapshot after = Snapshot();
    EXPECT_NE(after, before);
    ASSERT_EQ(Undo().GetUndoCount(), 2);
    EXPECT_TRUE(Undo().IsRecording());
    EXPECT_TRUE(documents.Doc().IsModified());
    auto* state = dynamic_cast<umScriptRunState*>(Undo().GetUndoStates().front().get());
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->Before(), before);
    EXPECT_EQ(state->After(), after);
    EXPECT_EQ(documents.Doc().UndoMenuState().text, QStringLiteral("Deshacer Ejecutar script"));

    documents.Doc().OnEditUndo();
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(documents.Doc().GetLayerManager().FindLayerWithName(QStringLiteral("Nueva")), nullptr);
    EXPECT_EQ(documents.Doc().RedoMenuState().text, QStringLiteral("Rehacer Ejecutar script"));
    documents.Doc().OnEditRedo();
    EXPECT_EQ(Snapshot(), after);
    // The state from before the run still finds its object.
    documents.Doc().OnEditUndo();
    documents.Doc().OnEditUndo();
    EXPECT_EQ(Undo().GetUndoCount(), 0);
    EXPECT_EQ(Undo().GetRedoCount(), 2);
    EXPECT_EQ(documents.Doc().GetLayerManager().GetObjectCount(), 0);
}

TEST_F(ScriptRuns, ARunThatChangedNothingLeavesNoStateAndNoModifiedMark)
{
    documents.Doc().SetModifiedFlag(false);
    // Drawn and taken back again: the bytes are the same.
    EXPECT_EQ(luaScriptRunner::RunClipboardText("-- KORVANE LUA SCRIPT\nfunction Main(s)\n"
                                                "local l = CadDocument().LayerManager:GetAt(CadDocument().LayerManager:GetTailPosition())\n"
                                                "local c = Contour(0.01) c:AppendPoint(0, 0) c:LineTo(1, 0)\n"
                                                "local o = CreateCadContour(c) l:AddObject(o) l:RemoveObject(o)\n"
                                                "return true end\n"),
              luaScriptEngine::kSucceeded);
    EXPECT_EQ(Undo().GetUndoCount(), 0);
    EXPECT_FALSE(documents.Doc().IsModified());
}

// Cancelled while it loops, after it drew, made a layer, selected and added
// a toolpath: the project's bytes are those from before, no state is left,
// and the selection and modified mark are as they were.
TEST_F(ScriptRuns, ACancelledRunLeavesTheProjectAsItWas)
{
    PushEarlierState();
    vcCadObject* earlier = documents.Doc().GetLayerManager().GetActiveLayer()->GetLastObject();
    const GUID earlierId = earlier->GetId();
    documents.Doc().GetSelection().Add(earlier);
    documents.Doc().SetModifiedFlag(false);
    const ProjectSnapshot before = Snapshot();
    CancellingProgressFactory bars(50);
    luaScriptRunner::RunClipboardText(Script("local l = doc.LayerManager:GetLayerWithName('Nueva') "
                                             "doc.Selection:Add(l:GetAt(l:GetHeadPosition()), true, false) "
                                             "local g = ContourGroup(true) g:AddTail(CreateCircle(20, 20, 5, 0.01, 0)) "
                                             "local t = Tool('t', Tool.EndMill) t.ToolDia = 2 "
                                             "local o = ExternalToolpathOptions() o.CreatePreview = true "
                                             "ToolpathManager():AddExternalToolpath(ExternalToolpath('x', t, ToolpathPosData(), o, g)) "
                                             "while true do end"));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(Undo().GetUndoCount(), 1);
    EXPECT_TRUE(Undo().IsRecording());
    EXPECT_FALSE(documents.Doc().IsModified());
    EXPECT_EQ(documents.Doc().ToolpathManager().GetCount(), 0);
    ASSERT_EQ(documents.Doc().GetSelection().Count(), 1);
    EXPECT_EQ(documents.Doc().GetSelection().GetHead()->GetId(), earlierId);
    EXPECT_TRUE(sink.Messages().empty());
    // The earlier state still undoes its object.
    documents.Doc().OnEditUndo();
    EXPECT_EQ(documents.Doc().GetLayerManager().GetObjectCount(), 0);
}

TEST_F(ScriptRuns, AnErrorAfterDrawingShowsOneBoxAndKeepsTheDrawingAsOneStep)
{
    const ProjectSnapshot before = Snapshot();
    EXPECT_EQ(luaScriptRunner::RunClipboardText(Script("error('se acabó')")), luaScriptEngine::kFailed);
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_TRUE(sink.Messages()[0].text.contains(QStringLiteral("se acabó")));
    EXPECT_NE(documents.Doc().GetLayerManager().FindLayerWithName(QStringLiteral("Nueva")), nullptr);
    ASSERT_EQ(Undo().GetUndoCount(), 1);
    documents.Doc().OnEditUndo();
    EXPECT_EQ(Snapshot(), before);
}

// What a script leaves beyond the drawing's reach could not be saved: the
// whole run is taken back, whether the object came in far or was moved
// there in the drawing, and the message names it and its layer.
TEST_F(ScriptRuns, ARunThatLeavesAnObjectBeyondTheReachIsTakenBackAndSaysWhich)
{
    const char* const endings[] = {
        "local far = Contour(0.01) far:AppendPoint(0, 0) far:LineTo(2000000, 0) "
        "capa:AddObject(CreateCadContour(far)) return true",
        "local l = doc.LayerManager:GetLayerWithName('Nueva') "
        "l:GetAt(l:GetHeadPosition()):Transform(TranslationMatrix2D(Vector2D(0, 3000000))) return true",
    };
    PushEarlierState();
    documents.Doc().SetModifiedFlag(false);
    const ProjectSnapshot before = Snapshot();
    for (const char* ending : endings) {
        SCOPED_TRACE(ending);
        sink.Clear();
        luaScriptRunner::RunClipboardText(Script(ending));
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(Undo().GetUndoCount(), 1);
        EXPECT_FALSE(documents.Doc().IsModified());
        ASSERT_EQ(sink.Messages().size(), 1u);
        EXPECT_TRUE(sink.Messages()[0].text.contains(QStringLiteral("«Nueva»"))) << qPrintable(sink.Messages()[0].text);
        EXPECT_TRUE(sink.Messages()[0].text.contains(QStringLiteral("1000000"))) << qPrintable(sink.Messages()[0].text);
    }
}

// The history from before the run keeps its states even when the run
// pushes more than the budget would allow: they were dropped.
TEST_F(ScriptRuns, NothingTheRunPushesReachesTheHistoryFromBefore)
{
    for (int i = 0; i < umUndoManager::kMinUndoStates + 2; ++i)
        PushEarlierState();
    const int earlier = Undo().GetUndoCount();
    luaScriptRunner::RunClipboardText("-- KORVANE LUA SCRIPT\nfunction Main(s)\n"
                                      "local g = ContourGroup(true) g:AddTail(CreateCircle(20, 20, 5, 0.01, 0))\n"
                                      "local t = Tool('t', Tool.EndMill) t.ToolDia = 2\n"
                                      "local o = ExternalToolpathOptions() o.CreatePreview = true\n"
                                      "for i = 1, 20 do ExternalToolpath('x', t, ToolpathPosData(), o, g) end\n"
                                      "return true end\n");
    // Twenty previews came and went: nothing changed.
    EXPECT_EQ(Undo().GetUndoCount(), earlier);
}

// Asks for the active layer whenever the layers change, as the layer panels
// do (which makes a layer when none is left); gives up after `limit` asks so
// that a test of a loop that never ends can end.
class ActiveLayerAsker : public vcCadLayerMonitor {
public:
    explicit ActiveLayerAsker(vcCadLayerManager& layers) : vcCadLayerMonitor(&layers), layers_(layers) {}
    void OnLayersChanged() override
    {
        if (++asks < kLimit)
            layers_.GetActiveLayer();
    }
    static constexpr int kLimit = 1000;
    int asks = 0;

private:
    vcCadLayerManager& layers_;
};

// Putting a snapshot back emptied the document's layers one by one while a
// panel asked for the active layer, which made a new layer each time the
// last one went: the undo never ended.
TEST_F(ScriptRuns, UndoingARunWhileAPanelWatchesTheLayersEnds)
{
    ActiveLayerAsker panel(documents.Doc().GetLayerManager());
    const ProjectSnapshot before = Snapshot();
    luaScriptRunner::RunClipboardText(Script("return true"));
    documents.Doc().OnEditUndo();
    EXPECT_LT(panel.asks, 20);
    EXPECT_EQ(Snapshot(), before);
    ASSERT_NE(documents.Doc().GetLayerManager().ActiveLayer(), nullptr);
    EXPECT_TRUE(documents.Doc().GetLayerManager().ActiveLayer()->IsOrdinary());
}

TEST(ScriptRunsWithoutDocument, ARunThatMadeTheDocumentLeavesNoStateAndACancelClosesIt)
{
    ScriptDocumentDouble documents(false);
    ScriptRunScope scope;
    utRecordingMessageSink sink;
    const QByteArray make = "-- KORVANE LUA SCRIPT\nfunction Main(s)\n"
                            "CreateNewDocument('N', Box2D(Point2D(0, 0), Point2D(100, 100)), 5, true, true)\n"
                            "CadDocument().LayerManager:GetLayerWithName('X')\n";
    EXPECT_EQ(luaScriptRunner::RunClipboardText(make + "return true end\n"), luaScriptEngine::kSucceeded);
    ASSERT_NE(documents.document, nullptr);
    EXPECT_EQ(documents.Doc().GetUndoManager().GetUndoCount(), 0);
    EXPECT_TRUE(documents.Doc().GetUndoManager().IsRecording());

    documents.CloseDocument();
    documents.calls.clear();
    CancellingProgressFactory bars(50);
    luaScriptRunner::RunClipboardText(make + "while true do end end\n");
    EXPECT_EQ(documents.document, nullptr);
    EXPECT_EQ(documents.calls.back(), "CloseDocument");
}

} // namespace
