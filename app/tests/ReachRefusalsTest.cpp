// Ways to a project the program could not save, each refused before
// anything is kept: a drawing that the material form's units switch would
// scale, or its centring would carry, beyond the drawing's reach, a text
// whose arc handles are dragged there (its move, its radius), and a script
// whose toolpath (its moves, its home position, its start depth) would lie
// there. Every refusal says what it refused and why, and the
// project, after each of them, saves and opens again as it was.

#include "project/tests/DocumentTestSupport.h"
#include "scripting/ScriptRunScope.h"
#include "scripting/luaRunScope.h"
#include "scripting/luaScriptRunner.h"
#include "scripting/tests/ScriptDocumentDouble.h"
#include "machining/mcToolpathManager.h"
#include "cad/tests/support/DrawingFixtures.h"
#include "cad/tests/support/RecordingView.h"
#include "forms/edit/vcTxtKernTool.h"
#include "text/tests/support/TextFixtures.h"
#include "text/txtArcText.h"
#include "text/txtBlock.h"
#include "cad/umVectorCreateState.h"
#include "cad/vcCadLayer.h"
#include "output/widgets/SheetForm.h"
#include "output/widgets/SheetFormHost.h"
#include "tests/support/TempFolder.h"
#include "util/MessageBoxes.h"
#include "util/ProfileSettings.h"

#include <QAbstractButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace dz::util;

namespace {

class SheetHostDouble : public SheetFormHost {
public:
    explicit SheetHostDouble(KorvaneCadDoc& document) : document_(document) {}
    KorvaneCadDoc* Document() override { return &document_; }
    QString InstallFolder() override { return QString(); }
    Qt::KeyboardModifiers KeyboardModifiers() override { return Qt::NoModifier; }
    void CloseForm() override {}
    void SetStartupMode(bool) override {}
    void ShowDrawingTab() override {}
    void ShowDrawingToolbox() override {}
    void PostCommand(int) override {}
    void UpdateSelectionStatus() override {}
    void SetStartupPanelDrawing(bool) override {}
    void FocusView() override {}

private:
    KorvaneCadDoc& document_;
};

// What a refusal must leave as it was.
struct ProjectState {
    std::vector<geBox2> boxes;
    int toolpaths = 0;
    int undos = 0;
    bool millimetres = true;
    geBox3 material;
    bool operator==(const ProjectState&) const = default;
};

ProjectState StateOf(KorvaneCadDoc& document)
{
    ProjectState state;
    for (const auto& layer : document.GetLayerManager().GetLayers())
        for (const vcCadObject* object : layer->Objects())
            state.boxes.push_back(object->GetBoundingBox());
    state.toolpaths = document.ToolpathManager().GetCount();
    state.undos = document.GetUndoManager().GetUndoCount();
    state.millimetres = document.MaterialBlock().InMM();
    state.material = document.MaterialBlock().GetBox();
    return state;
}

// The program's script runs on a project with its toolpath side's
// streams, as the program saves it.
struct ReachRefusals : ::testing::Test {
    ScriptDocumentDouble documents;
    ScriptRunScope scope;
    utRecordingMessageSink sink;
    TempFolder folder;
    KorvaneCadDoc& document = documents.Doc();
    SheetHostDouble sheetHost{document};
    std::unique_ptr<SheetForm> sheet;
    RecordingView view{10.0, 800, 600};
    std::unique_ptr<vcTxtKernTool> textTool;

    ReachRefusals() { view.AttachDocument(&document); }
    ~ReachRefusals() override
    {
        textTool.reset();
        document.GetSelection().Clear();
        view.AttachDocument(nullptr);
    }

    void AddSquare(double x, double y, double side)
    {
        vcCadLayer& layer = *document.GetLayerManager().GetActiveLayer();
        layer.AddObject(SquareObject(x, y, side));
        document.AddUndoState(std::make_unique<umVectorCreateState>(293, *layer.GetLastObject()));
    }
    // "ABCDEFGH" in the box font, 1 high, from (10, 10), selected, and the
    // text editing tool active on it (which gives it its arc handles).
    void AddText()
    {
        BoxFont font;
        vcCadLayer& layer = *document.GetLayerManager().GetActiveLayer();
        layer.AddObject(std::make_unique<txtBlock>(QStringLiteral("ABCDEFGH"), font, gePoint2{10, 10},
                                                   geVector2{1, 0}, false));
        document.GetSelection().Clear();
        document.GetSelection().Add(layer.GetLastObject());
        textTool = std::make_unique<vcTxtKernTool>(&document);
        ASSERT_TRUE(textTool->Activate(&view));
    }
    // A drag of the selected text's arc handle with the text editing tool.
    void DragArcHandle(int handle, const geVector2& by)
    {
        auto* block = dynamic_cast<txtBlock*>(document.GetSelection().GetHead());
        ASSERT_NE(block, nullptr);
        vcTxtKernTool& tool = *textTool;
        const gePoint2 from = block->GetArcText()->GetHandlePoint(handle);
        ASSERT_FALSE(from.IsInvalid());
        const gePoint2 to = from + by;
        tool.OnLButtonDown(&view, MK_LBUTTON, view.WorldToPixel(from), from);
        tool.OnMouseMove(&view, MK_LBUTTON, view.WorldToPixel(to), to);
        tool.OnLButtonUp(&view, 0, view.WorldToPixel(to), to);
    }
    // The material form as "Configurar material" opens it, with one click.
    void ClickInSheetForm(int id)
    {
        sheet = std::make_unique<SheetForm>(&document.MaterialBlock(), SheetForm::Options::ForMaterialSize(), sheetHost);
        ASSERT_TRUE(sheet->Create(nullptr));
        sheet->show();
        QTest::mouseClick(sheet->Control(id), Qt::LeftButton);
    }
    // OK, or Cancel where OK is refused: the form is done with.
    void CloseSheetForm(int button)
    {
        sheet->OnPreviewTimer();
        QTest::mouseClick(sheet->Control(button), Qt::LeftButton);
        sheet.reset();
    }
};

// A script that adds a toolpath along a circle; `setup` changes its
// contours, tool, position data or options first.
std::function<void(ReachRefusals&)> ToolpathScript(const char* setup)
{
    return [setup](ReachRefusals&) {
        luaScriptRunner::RunClipboardText(
            QByteArray("-- KORVANE LUA SCRIPT\nfunction Main(source)\n"
                       "local g = ContourGroup(true) local t = Tool('t', Tool.EndMill) t.ToolDia = 2\n"
                       "local p = ToolpathPosData() local o = ExternalToolpathOptions() o.CreatePreview = false\n"
                       "local x = 20\n") +
            setup +
            "\ng:AddTail(CreateCircle(x, 20, 5, 0.01, 0))\n"
            "return ToolpathManager():AddExternalToolpath(ExternalToolpath('x', t, p, o, g))\nend\n");
    };
}

constexpr const char* kScriptToolpathBeyondReach =
    "La trayectoria «x» que ha dejado el script llegaría a más de 1000000 unidades del origen";

struct Refusal {
    const char* what;
    std::function<void(ReachRefusals&)> arrange;
    std::function<void(ReachRefusals&)> attempt;
    // Words the message must hold.
    std::vector<const char*> said;
};

} // namespace

TEST_F(ReachRefusals, EachWayBeyondTheReachIsNamedAndNothingChanges)
{
    const Refusal refusals[] = {
        // 40000 inches is within the reach; in millimetres it is 1016000.
        {"units switch scaling the drawing",
         [](ReachRefusals& t) {
             t.document.MaterialBlock().SetBlock(false, 1000, 100, 1, mcMaterialBlock::kBottomLeft, gePoint2(0, 0), 0);
             t.AddSquare(40000, 0, 100);
         },
         [](ReachRefusals& t) {
             t.ClickInSheetForm(SheetForm::kMillimetres);
             EXPECT_TRUE(static_cast<QAbstractButton*>(t.sheet->Control(SheetForm::kInches))->isChecked());
             t.CloseSheetForm(SheetForm::IDOK);
         },
         {"Las unidades no se han cambiado", "En milímetros, el dibujo llegaría a más de 1000000 unidades del origen",
          "o siga en pulgadas"}},
        // A sheet at the edge of the reach and a drawing wider than it.
        {"centring on a sheet at the edge",
         [](ReachRefusals& t) {
             t.document.MaterialBlock().SetBlock(true, 10, 10, 1, mcMaterialBlock::kBottomLeft, gePoint2(999980, 0), 0);
             t.AddSquare(0, 0, 1000);
         },
         [](ReachRefusals& t) {
             t.ClickInSheetForm(SheetForm::kCentreVectors);
             EXPECT_FALSE(static_cast<QAbstractButton*>(t.sheet->Control(SheetForm::kCentreVectors))->isChecked());
             t.CloseSheetForm(SheetForm::IDOK);
         },
         {"El dibujo no se ha centrado", "llegaría a más de 1000000 unidades del origen",
          "«Centrar vectores en el material» se ha desmarcado"}},
        // The run is taken back whole.
        {"script toolpath along far contours", [](ReachRefusals&) {}, ToolpathScript("x = 2000000"),
         {kScriptToolpathBeyondReach, "Se ha deshecho todo lo que hizo el script"}},
        {"script toolpath with a far home position", [](ReachRefusals&) {},
         ToolpathScript("p:SetHomePosition(0, 0, 1e9)"), {kScriptToolpathBeyondReach}},
        {"script toolpath with a deep start", [](ReachRefusals&) {}, ToolpathScript("o.StartDepth = 5000000"),
         {kScriptToolpathBeyondReach}},
        // Dragged far out when the view is zoomed out.
        {"text moved by its arc handle", [](ReachRefusals& t) { t.AddText(); },
         [](ReachRefusals& t) { t.DragArcHandle(txtArcText::kMove, {2000000, 0}); },
         {"El resultado llegaría a más de 1000000 unidades del origen", "No se ha cambiado nada"}},
        {"bent text given a far radius",
         [](ReachRefusals& t) {
             t.AddText();
             t.DragArcHandle(txtArcText::kBendUp, {0, 3});
         },
         [](ReachRefusals& t) { t.DragArcHandle(txtArcText::kRadiusStart, {0, -3000000}); },
         {"El resultado llegaría a más de 1000000 unidades del origen"}},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        r.arrange(*this);
        const ProjectState before = StateOf(document);
        sink.Clear();
        r.attempt(*this);
        ASSERT_EQ(sink.Messages().size(), 1u);
        const QString& text = sink.Messages()[0].text;
        for (const char* words : r.said)
            EXPECT_TRUE(text.contains(QString::fromUtf8(words))) << text.toStdString();
        EXPECT_TRUE(StateOf(document) == before);
        // The project as it stands saves and opens again as it was.
        const QString path = folder.file(QStringLiteral("tras.kfx"));
        ASSERT_TRUE(document.SaveProjectFile(path)) << sink.Messages().back().text.toStdString();
        TestDocumentHost reopenedHost;
        KorvaneCadDoc reopened(reopenedHost);
        ASSERT_TRUE(reopened.LoadProjectFile(path));
        EXPECT_EQ(StateOf(reopened).boxes.size(), before.boxes.size());
        EXPECT_EQ(reopened.MaterialBlock().InMM(), before.millimetres);
    }
    // The same script with values within the reach keeps its toolpath.
    sink.Clear();
    ToolpathScript("")(*this);
    EXPECT_TRUE(sink.Messages().empty());
    EXPECT_EQ(document.ToolpathManager().GetCount(), 1);
}

// A toolpath the project cannot store (made here by a script run outside
// the scope that takes such runs back) fails the save, which names it by
// its name; the file on disk stays as it was.
TEST_F(ReachRefusals, ASaveThatMeetsAFarToolpathNamesIt)
{
    const QString path = folder.file(QStringLiteral("kept.kfx"));
    ASSERT_TRUE(document.SaveProjectFile(path));
    luaRunScope* kept = dz::scripting::SetRunScope(nullptr);
    ToolpathScript("x = 2000000")(*this);
    dz::scripting::SetRunScope(kept);
    ASSERT_EQ(document.ToolpathManager().GetCount(), 1);
    sink.Clear();
    EXPECT_FALSE(document.SaveProjectFile(path));
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_TRUE(sink.Messages()[0].text.contains(
        QStringLiteral("La trayectoria «x» tiene una coordenada o una medida a más de 1000000 unidades del origen")))
        << sink.Messages()[0].text.toStdString();
    TestDocumentHost reopenedHost;
    KorvaneCadDoc reopened(reopenedHost);
    ASSERT_TRUE(reopened.LoadProjectFile(path));
    EXPECT_EQ(reopened.ToolpathManager().GetCount(), 0);
}
