// The script's drawing objects on a real project document: the members of
// CadObject and its kinds, the casts, the builders, and the faults mended
// (SetLayer moves the object, a GUID is never given twice, a marker's
// position must be finite).

#include "cad/vcCadBitmap.h"
#include "cad/vcCadContour.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadMarker.h"
#include "cad/vcCadPolyline.h"
#include "machining/vcCadToolpathOutline.h"
#include "geometry/vdContour.h"
#include "scripting/tests/BindingTestTable.h"
#include "scripting/tests/ScriptDocumentDouble.h"
#include "text/txtBlock.h"
#include "util/MessageBoxes.h"

#include <QImage>

namespace {

// A square of side 10 at x, as a contour, and the layers "A" and "B".
const std::string kSetup = R"lua(
local doc = CadDocument()
local layers = doc.LayerManager
local A, B = layers:GetLayerWithName('A'), layers:GetLayerWithName('B')
local function Square(x)
  local c = Contour(0.01) c:AppendPoint(x, 0) c:LineTo(x + 10, 0) c:LineTo(x + 10, 10) c:LineTo(x, 10) c:LineTo(x, 0)
  return c
end
local function First(layer) return layer:GetAt(layer:GetHeadPosition()) end
)lua";

struct DrawingObjects : ::testing::Test {
    ScriptDocumentDouble documents;
    utRecordingMessageSink sink;
    ScriptState state;

    vcCadLayer& Layer(const char* name) { return *documents.Doc().GetLayerManager().GetLayerWithName(name); }
    std::string Run(const std::string& snippet) { return state.Run(kSetup + snippet); }
};

TEST_F(DrawingObjects, MembersOfTheObjectsAnswerAsScriptsExpect)
{
    ExpectSnippets(state, {
        {kSetup + "local o = CreateCadContour(Square(0)) return A:AddObject(o), A.Count, o.IsSelected, o.IsVisible, "
                  "o.IsLocked, o.IsBitmap, o:GetBoundingBox().MaxX",
         "true, 1, false, true, false, false, 10"},
        {kSetup + "local one = Contour(0.01) one:AppendPoint(1, 1) return CreateCadContour(one), CreateCadContour(nil), "
                  "CreateCadContour(Contour(0.01)), CreateCadGroup(ContourGroup(true))",
         "nil, nil, nil, nil"},
        {kSetup + "local g = ContourGroup(true) g:AddTail(Square(0)) g:AddTail(Square(20)) local o = CreateCadGroup(g) "
                  "return CastCadObjectToCadObjectGroup(o) == o, CastCadObjectToCadContour(o), o:GetBoundingBox().MaxX, g.Count",
         "true, nil, 30, 2"},
        {kSetup + "local o = CreateCadContour(Square(0)) o:Transform(TranslationMatrix2D(Vector2D(5, 0))) "
                  "local ok, e = pcall(o.Transform, o, Matrix2D()) "
                  "return o:GetBoundingBox().MinX, ok, e, o:GetBoundingBox().MinX, o:CanTransform(1)",
         "5, false, the transform gives coordinates that are not finite or too large, 5, true"},
        {kSetup + "local o = CreateCadContour(Square(0)) local c = o:GetContour() "
                  "return c.Count, c.IsClosed, (pcall(c.LineTo, c, 5, 5))",
         "4, true, false"},
        {kSetup + "local o = CreateCadContour(Square(0)) local g, b = ContourGroup(true), ContourGroup(false) "
                  "return o:AddContourCopy(g, 0.01, nil), g.Count, o:AddContourCopy(b, 0.01, nil), b.Count",
         "true, 1, false, 0"},
        {kSetup + "local o = CreateCadContour(Square(0)) o:IncrementModificationCount() o:Modified() "
                  "return o:GetModificationCount()",
         "1"},
        {kSetup + "local o = CreateCadContour(Square(0)) local copy = o:Clone() "
                  "return CastCadObjectToCadContour(copy) ~= nil, A:AddObject(o), A:AddObject(copy), A.Count",
         "true, true, true, 3"},
        {kSetup + "local o = CreateCadContour(Square(0)) o:SetInt('Pasadas', 3) o:SetString('Nombre', 'Ñandú') "
                  "return o:GetInt('pasadas', 0, false), o:ParameterExists('Pasadas', ParameterList.utp_Double), "
                  "o:GetString('NOMBRE', '', false), o:GetDouble('Prof', 2.5, false), o:ParameterExists('Prof', 0)",
         "3, false, Ñandú, 2.5, false"},
        {kSetup + "local m = CadMarker(nil, Point2D(3, 4), 7) local t = m.Text m.Text = 'aquí' m.Text = '' m.Text = nil "
                  "return t, m.Text, m.Position.x, m.Position.y, CastCadObjectToCadContour(m)",
         "nil, aquí, 3, 4, nil"},
        {kSetup + "return CadMarker('x', Point2D(0 / 0, 1), 5)", "error: coordinate is not finite or too large"},
        {kSetup + "local m = CadMarker('x', Point2D(1, 1), 5) m.Position = Point2D(1, 1 / 0)",
         "error: coordinate is not finite or too large"},
        {kSetup + "return (pcall(function() return CadContour() end))", "false"},
    });
    EXPECT_TRUE(sink.Messages().empty());
}

TEST_F(DrawingObjects, AnObjectALayerTookOutlivesTheScript)
{
    {
        ScriptState run;
        EXPECT_EQ(run.Run(kSetup + "local o = CreateCadContour(Square(0)) o.IsVisible = false o.IsLocked = true "
                                   "return A:AddObject(o), (pcall(A.AddObject, A, o))"),
                  "true, false");
    }
    ASSERT_EQ(Layer("A").Count(), 1);
    // Only the visible switch was cleared and the lock set.
    EXPECT_EQ(Layer("A").GetLastObject()->GetFlags(), (kNewObjectFlags & ~vcFlagVisible) | vcFlagLocked);
}

TEST_F(DrawingObjects, CastsGiveTheSameValueOfTheRightKindOnly)
{
    auto square = std::make_unique<vdContour>(0.01);
    square->AppendPoint(gePoint3(0, 0, 0));
    square->LineTo(gePoint3(5, 0, 0));
    Layer("A").AddObject(std::make_unique<vcCadPolyline>(square->Clone()));
    Layer("A").AddObject(std::make_unique<vcCadContour>(std::move(square)));
    QImage image(4, 4, QImage::Format_RGB888);
    image.fill(Qt::white);
    Layer("A").AddObject(std::make_unique<vcCadBitmap>(image, gePoint2(0, 0), 4.0, 4.0));
    Layer("A").AddObject(std::make_unique<txtBlock>());
    EXPECT_EQ(Run("local pos = A:GetHeadPosition() local p, c, b, t "
                  "p, pos = A:GetNext(pos) c, pos = A:GetNext(pos) b, pos = A:GetNext(pos) t, pos = A:GetNext(pos) "
                  "b.Brightness = 40 "
                  "return CastCadObjectToCadContour(p) == p, CastCadObjectToCadPolyline(p) == p, "
                  "CastCadObjectToCadPolyline(c), CastCadObjectToCadBitmap(b) == b, b.IsBitmap, b.Brightness, "
                  "CastCadObjectToTxtBlock(t) == t, CastCadObjectToTxtBlock(c), CastCadObjectToCadToolpathPreview(c)"),
              "true, true, nil, true, true, 40, true, nil, nil");
}

// A toolpath outline is a group to scripts too: it casts to its own kind
// and to a group, and its box is its members'.
TEST_F(DrawingObjects, AToolpathOutlineCastsToItsKindAndToAGroup)
{
    auto outline = std::make_unique<vcCadToolpathOutline>();
    auto side = std::make_unique<vdContour>(0.01);
    side->AppendPoint(gePoint3(0, 0, 0));
    side->LineTo(gePoint3(5, 0, 0));
    outline->AddObject(std::make_unique<vcCadContour>(std::move(side)));
    Layer("A").AddObject(std::move(outline));
    Layer("A").AddObject(std::make_unique<txtBlock>());
    EXPECT_EQ(Run("local pos = A:GetHeadPosition() local o, t "
                  "o, pos = A:GetNext(pos) t, pos = A:GetNext(pos) "
                  "return CastCadObjectToCadToolpathOutline(o) == o, CastCadObjectToCadObjectGroup(o) == o, "
                  "o:GetBoundingBox().MaxX, CastCadObjectToCadToolpathOutline(t)"),
              "true, true, 5, nil");
}

TEST_F(DrawingObjects, MarkerColoursCountNaNAsZero)
{
    EXPECT_EQ(Run("local m = CadMarker('x', Point2D(1, 1), 5) m:SetColour(0 / 0, 1, 0.5) "
                  "local n = CadMarker('y', Point2D(2, 2), 5) n:SetColor(2, -1, 1) "
                  "return A:AddObject(m), A:AddObject(n)"),
              "true, true");
    const auto& objects = Layer("A").Objects();
    EXPECT_EQ(static_cast<const vcCadMarker*>(objects.GetHead())->GetColour(), 0x7FFF00u);
    EXPECT_EQ(static_cast<const vcCadMarker*>(objects.GetTail())->GetColour(), 0xFF00FFu);
}

// The object went to the other layer's list, not only its layer id: list
// and id agree, so an undo or a save finds it where the script put it.
TEST_F(DrawingObjects, SetLayerMovesTheObjectBetweenTheLayersLists)
{
    EXPECT_EQ(Run("local o = CreateCadContour(Square(0)) A:AddObject(o) doc.Selection:Add(o, true, false) "
                  "local free = CreateCadContour(Square(5)) free:SetLayer(B) o:SetLayer(B) "
                  "return A.Count, B.Count, First(B):GetBoundingBox().MinX, o.IsSelected, layers:GetLayerWithId(o.LayerId).Name"),
              "0, 1, 0, true, B");
    EXPECT_EQ(Layer("B").GetLastObject()->GetLayerId(), Layer("B").GetId());
    // An object on a layer the script took out of the document has no
    // document layer to move from.
    EXPECT_EQ(Run("local o = CreateCadContour(Square(0)) A:AddObject(o) local gone = layers:RemoveLayer(A) "
                  "return pcall(o.SetLayer, o, B)"),
              "false, the object is not on a layer of the document");
}

TEST_F(DrawingObjects, AGuidOfTheDocumentIsNeverGivenToASecondObject)
{
    EXPECT_EQ(Run("local a, b = CreateCadContour(Square(0)), CreateCadContour(Square(20)) A:AddObject(a) A:AddObject(b) "
                  "local ok, e = pcall(function() b.Id = a.Id end) "
                  "local free = CreateCadContour(Square(40)) local ok2 = pcall(function() free.Id = a.Id end) "
                  "return ok, e, ok2, A.Count"),
              "false, another object of the document has this id, false, 2");
    // An object out of the document keeps its id; another takes it; the
    // first cannot come back beside it.
    EXPECT_EQ(Run("local a = First(A) local out = A:RemoveObject(a) local c = CreateCadContour(Square(60)) "
                  "c.Id = out.Id return A:AddObject(c), A:AddObject(out), A.Count, B:AddObject(out)"),
              "true, false, 2, false");
    EXPECT_EQ(Layer("A").Count(), 2);
}

// The GUID checks answer from an index of the document that follows the
// script's changes and reads the layers again when anything else changed
// them: every answer stays that of a search of the whole document.
TEST_F(DrawingObjects, TheGuidChecksFollowEveryChangeOfTheDocument)
{
    const auto addBehindTheScript = [this](const char* layer, double x, const GUID* id = nullptr) {
        auto line = std::make_unique<vdContour>(0.01);
        line->AppendPoint(gePoint3(x, 0, 0));
        line->LineTo(gePoint3(x + 1, 0, 0));
        auto object = std::make_unique<vcCadContour>(std::move(line));
        if (id != nullptr)
            object->SetId(*id);
        Layer(layer).AddObject(std::move(object));
    };
    const std::string taken = "local function Taken(id) local f = CreateCadContour(Square(90)) "
                              "return not pcall(function() f.Id = id end) end ";
    EXPECT_EQ(Run(taken + "kept = CreateCadContour(Square(0)) return A:AddObject(kept), Taken(kept.Id)"), "true, true");
    // An object added behind the script's back.
    addBehindTheScript("B", 10.0);
    EXPECT_EQ(Run(taken + "behind = First(B) return Taken(behind.Id)"), "true");
    EXPECT_EQ(Run(taken + "local out = B:RemoveObject(behind) local f = CreateCadContour(Square(20)) f.Id = out.Id "
                          "return A:AddObject(f), B:AddObject(out), Taken(out.Id)"),
              "true, false, true");
    // A new id for an object of the document frees its old one.
    EXPECT_EQ(Run(taken + "local old = kept.Id kept.Id = CreateCadContour(Square(1)).Id "
                          "local f = CreateCadContour(Square(30)) f.Id = old return Taken(kept.Id), A:AddObject(f)"),
              "true, true");
    // Moved, the object is found on its new layer; removed, on none.
    EXPECT_EQ(Run("kept:SetLayer(B) local sel = doc.Selection local on = sel:CanSelect(kept) "
                  "local out = B:RemoveObject(kept) return on, sel:CanSelect(kept), sel:CanSelect(out), A.Count, B.Count"),
              "true, false, false, 2, 0");
    // A layer taken out takes its objects' ids; given back, it brings them.
    EXPECT_EQ(Run(taken + "onA = First(A) local gone = layers:RemoveLayer(A) local free = not Taken(onA.Id) "
                          "return free, layers:AddLayer(gone, 0), Taken(onA.Id)"),
              "true, true, true");
    // An object deleted behind the script's back frees its id.
    EXPECT_EQ(Run("onA = First(A) saved = onA.Id onA = nil return true"), "true");
    Layer("A").DeleteAllObjects();
    EXPECT_EQ(Run(taken + "return Taken(saved), A:AddObject(CreateCadContour(Square(40))), A.Count"), "false, true, 1");
    // A damaged project may hold one id twice: one holder leaving keeps it
    // taken.
    const GUID twice = Layer("A").GetLastObject()->GetId();
    addBehindTheScript("B", 50.0, &twice);
    EXPECT_EQ(Run(taken + "local one = A:RemoveObject(First(A)) return Taken(one.Id), A:AddObject(one)"), "true, false");
    EXPECT_TRUE(sink.Messages().empty());
}

} // namespace
