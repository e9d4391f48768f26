// The script's layers, layer manager, object lists, selection and document
// on a real project document, with the faults mended: what leaves the
// document leaves the selection, the active layer moves on, system layers
// stay, only the document's objects can be selected, and a borrowing list
// takes nothing from the script.

#include "cad/vcCadLayer.h"
#include "cad/vcCadLayerManager.h"
#include "cad/vcSelectionMonitor.h"
#include "scripting/tests/BindingTestTable.h"
#include "scripting/tests/ScriptDocumentDouble.h"
#include "util/MessageBoxes.h"

namespace {

// Put before each snippet, because locals do not last from one run to the next while the document
// does. GetLayerWithName makes a layer that is missing, so A and B are there even after an earlier
// run removed them. Square(x) is a closed 10 by 10 square with its left edge at x, which lets a
// test recognise an object by its MinX.
const std::string kSetup = R"lua(
local doc = CadDocument()
local layers = doc.LayerManager
local selection = doc.Selection
local A, B = layers:GetLayerWithName('A'), layers:GetLayerWithName('B')
local function Square(x)
  local c = Contour(0.01) c:AppendPoint(x, 0) c:LineTo(x + 10, 0) c:LineTo(x + 10, 10) c:LineTo(x, 10) c:LineTo(x, 0)
  return CreateCadContour(c)
end
local function Count(list)
  local n, pos = 0, list:GetHeadPosition()
  while pos do local o o, pos = list:GetNext(pos) n = n + 1 end
  return n
end
)lua";

struct DocumentScripts : ::testing::Test {
    // Declared first so that it is destroyed last: the script state, and the values it still
    // holds, go before the document they refer to.
    ScriptDocumentDouble documents;
    utRecordingMessageSink sink;
    ScriptState state;

    // Adds the setup itself; the tables passed to ExpectSnippets go straight to the state and must
    // add kSetup in each row that needs it.
    std::string Run(const std::string& snippet) { return state.Run(kSetup + snippet); }
    vcCadLayerManager& Layers() { return documents.Doc().GetLayerManager(); }
    vcSelectionList& Selection() { return documents.Doc().GetSelection(); }
};

// The rows share one document and build on each other, so their order matters: the object that one
// row adds to A is what later rows find at its head.
TEST_F(DocumentScripts, LayersAndTheLayerManager)
{
    // Colours hold red in the lowest byte: SetColour(1, 0, 0.5) gives 255 + 127 * 65536 = 8323327,
    // the half being cut from 127.5 to 127. In SetColor(0 / 0, 2, 0) the part that is not a number
    // becomes 0 and the 2 is limited to 1, giving 255 * 256 = 65280. An empty or nil name leaves
    // the old one. Layer names are found whatever their case, and a new layer goes to the tail.
    ExpectSnippets(state, {
        {kSetup + "return A.ClassName, A:IsSerializable(), A.Name, A.Count, A.IsEmpty, A.IsSystemLayer, A.IsBitmapLayer",
         "vcCadLayer, 1, A, 0, true, false, false"},
        {kSetup + "A.Name = '' A.Name = nil local before = A.Name A.Name = 'Á' local after = A.Name A.Name = 'A' "
                  "return before, after",
         "A, Á"},
        {kSetup + "A:SetColour(1, 0, 0.5) local a = A.Colour A:SetColor(0 / 0, 2, 0) local b = A.Color "
                  "A.Colour = 255 return a, b, A.Colour, pcall(A.SetColour, A, -1)",
         "8323327, 65280, 255, false, colour is not a number from 0 to 4294967295"},
        {kSetup + "A.Visible = false A.Locked = true local v, l = A.Visible, A.Locked A.Visible = true A.Locked = false "
                  "return v, l",
         "false, true"},
        {kSetup + "return layers:FindLayerWithName('nueva'), layers:FindLayerWithName('a').Name, "
                  "layers:GetLayerWithName('Nueva').Name, layers:FindLayerWithName('NUEVA').Name, "
                  "layers:GetLayerWithName(''), layers:GetLayerWithName('b').Name",
         "nil, A, Nueva, Nueva, nil, B"},
        {kSetup + "local last = layers:GetAt(layers:GetTailPosition()) local pos = layers:GetTailPosition() "
                  "local l, before = layers:GetPrev(pos) "
                  "return Count(layers) == layers.Count, layers.IsEmpty, last.Name, l.Name, before ~= nil",
         "true, false, Nueva, Nueva, true"},
        {kSetup + "local o = Square(0) A:AddObject(o) return Count(A), A:Find(o.Id) ~= nil, B:Find(o.Id), "
                  "layers:GetLayerWithId(o.LayerId).Name",
         "1, true, nil, A"},
        // RemoveObject of an object on another layer changes nothing.
        {kSetup + "local o = A:GetAt(A:GetHeadPosition()) return B:RemoveObject(o), A.Count, A:RemoveObject(nil), "
                  "A:RemoveAt(nil)",
         "nil, 1, nil, nil"},
        {kSetup + "local pos = A:GetHeadPosition() A:AddObject(Square(20)) return pcall(A.GetNext, A, pos)",
         "false, POSITION is out of date: its list has changed"},
        {kSetup + "return pcall(B.GetNext, B, A:GetHeadPosition())", "false, POSITION does not belong to this list"},
        {kSetup + "local o = A:RemoveAt(A:GetTailPosition()) return A.Count, o:GetBoundingBox().MinX, B:AddObject(o), "
                  "B.Count, Count(B)",
         "1, 20, true, 1, 1"},
    });
    EXPECT_TRUE(sink.Messages().empty());
}

// Both ways of taking an object off a layer are tried, RemoveObject and RemoveAt. Of three
// selected objects only c, on layer B, stays selected, and the C++ selection must agree with what
// the script saw.
TEST_F(DocumentScripts, WhatLeavesTheDocumentLeavesTheSelectionFirst)
{
    EXPECT_EQ(Run("local a, b, c = Square(0), Square(20), Square(40) A:AddObject(a) A:AddObject(b) B:AddObject(c) "
                  "selection:Add(a, true, true) selection:Add(b, true, true) selection:Add(c, true, false) "
                  "local n = selection.Count local out = A:RemoveObject(a) local out2 = A:RemoveAt(A:GetHeadPosition()) "
                  "return n, selection.Count, out.IsSelected, out2.IsSelected, c.IsSelected"),
              "3, 1, false, false, true");
    EXPECT_EQ(Selection().Count(), 1);
    // Removing a whole layer deselects its objects but keeps them on the layer: gone.Count is
    // still 1.
    EXPECT_EQ(Run("local gone = layers:RemoveLayer(B) return selection.Count, selection.IsEmpty, gone.Count, gone.Name"),
              "0, true, 1, B");
    EXPECT_TRUE(Selection().IsEmpty());
}

// The setup adds A and B, so ordinary layers remain to take over when the active one goes.
// Removing a system layer gives nil and changes nothing. Adding a layer that is already back
// returns false and raises no error.
TEST_F(DocumentScripts, RemovingTheActiveLayerActivatesAnotherAndSystemLayersStay)
{
    vcCadLayer* active = Layers().GetActiveLayer();
    ASSERT_NE(active, nullptr);
    // Copied now, because the layer itself may no longer exist once the script has removed it and
    // dropped the returned value.
    const QString activeName = active->GetName();
    EXPECT_EQ(Run("local preview = layers:GetAt(layers:GetHeadPosition()) "
                  "local first = layers:GetLayerWithName('" + activeName.toStdString() + "') "
                  "return preview.IsSystemLayer, layers:RemoveLayer(preview), layers:RemoveLayer(first) ~= nil"),
              "true, nil, true");
    ASSERT_NE(Layers().ActiveLayer(), nullptr);
    EXPECT_NE(Layers().ActiveLayer()->GetName(), activeName);
    EXPECT_TRUE(Layers().ActiveLayer()->IsOrdinary());
    // A removed layer goes back once, and its objects with it.
    EXPECT_EQ(Run("local back = layers:RemoveLayer(A) back:AddObject(Square(0)) "
                  "return layers:AddLayer(back, 0), layers:GetLayerWithName('A').Count, pcall(layers.AddLayer, layers, back, 0)"),
              "true, 1, true, false");
}

// An object on no layer and one on a removed layer are both refused, by Add and, for the first, by
// AddTail and CanSelect. Adding an object that is already selected returns false, so Count stays 1
// and the box begins at 40.
TEST_F(DocumentScripts, OnlyTheDocumentsObjectsCanBeSelected)
{
    EXPECT_EQ(Run("local free = Square(0) local gone = layers:RemoveLayer(B) local kept = Square(20) gone:AddObject(kept) "
                  "local on = Square(40) A:AddObject(on) "
                  "return selection:Add(free, true, false), selection:CanSelect(free), selection:Add(kept, true, false), "
                  "selection:AddTail(free), selection:CanSelect(on), selection:AddHead(on), selection:Add(on, true, false), "
                  "selection.Count, selection:GetBoundingBox().MinX"),
              "false, false, false, false, true, true, false, 1, 40");
    EXPECT_EQ(Run("local o = selection:RemoveHead() return o.IsSelected, selection.Count, selection:RemoveTail()"),
              "false, 0, nil");
}

class ChangeCounter : public vcSelectionMonitor {
public:
    void OnSelectionChanged() override { ++changes; }
    int changes = 0;
};

// With true as its last argument Add holds the notice back until GroupSelectionFinished, so three
// additions count as one change.
TEST_F(DocumentScripts, AGroupedSelectionTellsTheMonitorsOnce)
{
    ChangeCounter counter;
    counter.Attach(&Selection());
    EXPECT_EQ(Run("for i = 1, 3 do local o = Square(i * 20) A:AddObject(o) selection:Add(o, true, true) end "
                  "selection:GroupSelectionFinished() return selection.Count"),
              "3");
    EXPECT_EQ(counter.changes, 1);
    EXPECT_EQ(Run("local o = A:GetAt(A:GetHeadPosition()) return selection:Remove(o, false), selection.Count, "
                  "selection:RemoveOnLayer(o.LayerId), selection.Count"),
              "true, 2, 2, 0");
    // One change for the group, one for Remove, and one for RemoveOnLayer although it took two
    // objects off.
    EXPECT_EQ(counter.changes, 3);
    // The loop can use its position throughout because adding to the selection does not alter the
    // list of layer A. The refused transform must leave the objects where the first one put them,
    // at MinY 0 + 5 = 5.
    EXPECT_EQ(Run("for o in (function() local pos = A:GetHeadPosition() return function() "
                  "if pos then local o o, pos = A:GetNext(pos) return o end end end)() do selection:Add(o, true, false) end "
                  "selection:Transform(TranslationMatrix2D(Vector2D(0, 5))) local ok = pcall(selection.Transform, selection, Matrix2D()) "
                  "local box = selection:GetBoundingBox() selection:Clear() return ok, box.MinY, selection.Count"),
              "false, 5, 0");
}

// A list made with true takes ownership, so it refuses an object already on a layer, and a layer
// refuses what such a list holds until RemoveHead gives it back. A list made with false only
// refers to its objects: the script can still add o to a layer, and a transform of the list moves
// o itself to MinX 1. The third and fourth rows use objects that earlier rows left on A.
TEST_F(DocumentScripts, AnOwningListTakesOnlyTheScriptsObjectsAndABorrowingOneTakesNone)
{
    ExpectSnippets(state, {
        {kSetup + "local own = CadObjectList(true) local o = Square(0) A:AddObject(o) "
                  "return pcall(own.AddTail, own, o)",
         "false, object belongs to another owner and cannot be given away"},
        {kSetup + "local own = CadObjectList(true) local o = Square(0) "
                  "return own:AddTail(o), own.Count, pcall(A.AddObject, A, o), own:RemoveHead() ~= nil, own.IsEmpty",
         "true, 1, false, true, true"},
        {kSetup + "local borrow = CadObjectList(false) local o = Square(0) borrow:AddTail(o) borrow:AddHead(A:GetAt(A:GetHeadPosition())) "
                  "local n = borrow.Count local taken = A:AddObject(o) "
                  "borrow:Transform(TranslationMatrix2D(Vector2D(1, 0))) "
                  "return n, taken, borrow:CanTransform(1), o:GetBoundingBox().MinX, borrow:RemoveTail() ~= nil, borrow.Count",
         "2, true, true, 1, true, 1"},
        // The list keeps the script value of what it borrows alive, and
        // drops an object deleted elsewhere.
        {kSetup + "local borrow = CadObjectList(false) borrow:AddTail(Square(0)) collectgarbage() "
                  "local kept = borrow.Count local gone = layers:RemoveLayer(A) borrow:AddTail(gone:GetAt(gone:GetHeadPosition())) "
                  "gone = nil collectgarbage() collectgarbage() return kept, borrow.Count",
         "1, 1"},
    });
}

// An empty document name shows as nothing between two commas. The second contour is a circle made
// of two arcs; with true and a tolerance of 0.01 the copies contain no arcs, so the loop counts 0.
// CreateNewDocument returns false while a document is open.
TEST_F(DocumentScripts, TheDocumentHandleAndCopiesOfTheSelection)
{
    ExpectSnippets(state, {
        {kSetup + "return doc.Exists, doc.InMM, doc.InInches, doc.Name, doc.Width, doc.Height, doc.MinX, doc.MinY, "
                  "doc:Refresh2DView()",
         "true, true, false, , 300, 200, 0, 0, true"},
        {kSetup + "return CreateCopyOfSelectedContours(false, false, 0)", "nil"},
        {kSetup + "local o = Square(0) A:AddObject(o) selection:Add(o, true, false) "
                  "local c = Contour(0.01) c:AppendPoint(50, 0) c:ArcTo(Point2D(70, 0), 1) c:ArcTo(Point2D(50, 0), 1) "
                  "local arc = CreateCadContour(c) A:AddObject(arc) selection:Add(arc, true, false) "
                  "local kept = CreateCopyOfSelectedContours(false, false, 0) local lines = CreateCopyOfSelectedContours(false, true, 0.01) "
                  "local bad = pcall(CreateCopyOfSelectedContours, false, true, 0 / 0) "
                  "return kept.Count, kept:GetTailPosition() ~= nil, lines.Count, (function() local n = 0 "
                  "local pos = lines:GetHeadPosition() while pos do local k k, pos = lines:GetNext(pos) "
                  "if k.ContainsArcs then n = n + 1 end end return n end)(), bad",
         "2, true, 2, 0, false"},
        {kSetup + "return CreateNewDocument('x', Box2D(Point2D(0, 0), Point2D(10, 10)), 5, true, true)", "false"},
    });
    EXPECT_TRUE(documents.calls.empty());
    // The call returns no value, hence the empty result. The 3D view and the toolpath tab are
    // brought up before the preview form.
    EXPECT_EQ(Run("doc:DisplayToolpathPreviewForm()"), "");
    EXPECT_EQ(documents.calls,
              (std::vector<std::string>{"Show3dView", "ShowToolpathTab", "ShowToolpathPreviewForm"}));
}

// Without a document the members answer false, nil or 0 and raise no error. Each refused box or
// thickness must fail before the program is asked for anything, which the empty call list proves.
TEST(DocumentScriptsWithoutDocument, MembersAnswerEmptyAndCreateNewDocumentMakesOne)
{
    ScriptDocumentDouble documents(false);
    utRecordingMessageSink sink;
    ScriptState state;
    ExpectSnippets(state, {
        {"local doc = CadDocument() return doc.Exists, doc.LayerManager, doc.Selection, doc.Width, doc.Name, "
         "doc.MinX, doc:Refresh2DView(), CreateCopyOfSelectedContours(true, true, 0)",
         "false, nil, nil, 0, nil, 0, false, nil"},
        // Sizes and coordinates that are not numbers, or not positive.
        {"local box = Box2D(Point2D(0, 0), Point2D(10, 10)) "
         "return CreateNewDocument('x', Box2D(), 5, true, true), CreateNewDocument('x', box, 0, true, true), "
         "CreateNewDocument('x', box, 0 / 0, true, true), "
         "CreateNewDocument('x', Box2D(Point2D(0 / 0, 0), Point2D(10, 10)), 5, true, true), "
         "CreateNewDocument('x', Box2D(Point2D(0, 0), Point2D(10, 0)), 5, true, true), CadDocument().Exists",
         "false, false, false, false, false, false"},
    });
    EXPECT_TRUE(documents.calls.empty());
    // A handle made before the document sees it.
    EXPECT_EQ(state.Run("local doc = CadDocument() "
                        "local made = CreateNewDocument('Placa', Box2D(Point2D(-50, -50), Point2D(50, 50)), 12, true, false) "
                        "return made, doc.Exists, doc.Width, doc.MinX, doc.LayerManager.Count > 0"),
              "true, true, 100, -50, true");
    EXPECT_EQ(documents.calls, (std::vector<std::string>{"NewDocument Placa", "RunIdleUpdates"}));
    const mcMaterialBlock& material = documents.Material();
    // The box from -50 to 50 lies evenly about the origin, so the origin is its centre.
    EXPECT_EQ(material.GetXYOrigin(), mcMaterialBlock::kCentre);
    EXPECT_EQ(material.GetZOrigin(), mcMaterialBlock::kBottom);
    EXPECT_EQ(documents.Doc().GetTitle(), QStringLiteral("Placa"));

    // A box with a corner at the origin takes that corner as its origin;
    // a box away from the origin takes its bottom left.
    struct Case {
        const char* box;
        int kind;
    };
    // The corner is the one at (0, 0): a box from (-10, 0) to (0, 10) has it at greatest x and
    // least y, so bottom right.
    for (const Case& c : {Case{"Point2D(-10, 0), Point2D(0, 10)", mcMaterialBlock::kBottomRight},
                          Case{"Point2D(-10, -10), Point2D(0, 0)", mcMaterialBlock::kTopRight},
                          Case{"Point2D(0, -10), Point2D(10, 0)", mcMaterialBlock::kTopLeft},
                          Case{"Point2D(5, 5), Point2D(15, 25)", mcMaterialBlock::kBottomLeft}}) {
        // Closed each time, since a new document is refused while one is open; the material is
        // fetched again for the same reason.
        documents.CloseDocument();
        EXPECT_EQ(state.Run(std::string("return CreateNewDocument(nil, Box2D(") + c.box + "), 3, false, true)"), "true");
        EXPECT_EQ(documents.Material().GetXYOrigin(), c.kind) << c.box;
        EXPECT_FALSE(documents.Material().InMM());
    }
    // This reads the last case of the loop, whose box keeps its own coordinates and is not moved
    // to the origin.
    EXPECT_EQ(documents.Material().GetBox().minY, 5.0);
}

} // namespace
