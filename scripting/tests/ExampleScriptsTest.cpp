// The example scripts shipped in data/Scripts/_01Ejemplos, run as the
// "Macro" menu runs them, on a real project document: Estrella V (star,
// offset and V-bit toolpath as one undo step, on an open job and without
// one), Informe de la selección, and Círculos with its form answered by a
// double of the dialog.

#include "project/MemoryProjectStorage.h"
#include "project/ProjectStorage.h"
#include "scripting/ScriptRunScope.h"
#include "cad/vcCadContour.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadMarker.h"
#include "geometry/vdContour.h"
#include "machining/mcMoveList.h"
#include "machining/mcTool.h"
#include "machining/mcToolDatabaseFile.h"
#include "machining/mcToolpath.h"
#include "machining/mcToolpathManager.h"
#include "scripting/luaHTML_Dialog.h"
#include "scripting/luaScriptEngine.h"
#include "scripting/luaScriptRunner.h"
#include "scripting/tests/ScriptDocumentDouble.h"
#include "tests/support/TempFolder.h"
#include "util/MessageBoxes.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>

using namespace dz::machining;

namespace {

// Runs shipped Lua scripts through luaScriptRunner::RunFile and checks what each leaves in the
// document: layers and their objects, toolpaths, messages and undo steps. The fixture holds the
// document and the recording sink that a run works against; the test that starts with no job
// builds its own. Whole-document checks compare the bytes of saved project files, so a save taken
// before the run is the reference for undo and one taken after it for redo.
QString Example(const char* name)
{
    return QStringLiteral(DZ_SOURCE_DIR "/data/Scripts/_01Ejemplos/") + QString::fromUtf8(name);
}

// A file that cannot be opened fails the test with its path, yet the function still returns, with
// an empty array: EXPECT does not leave the function, and ASSERT cannot stand in one that returns
// a value.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Members are built in this order and destroyed in reverse, so the document is there before the
// run scope and outlives it.
struct ExampleScripts : ::testing::Test {
    ScriptDocumentDouble documents;
    ScriptRunScope scope;
    utRecordingMessageSink sink;
    TempFolder folder;

    KorvaneCadDoc& Doc() { return documents.Doc(); }
    // Null when the document has no layer of that name, which the undo check relies on. The name
    // is read as UTF-8.
    vcCadLayer* Layer(const char* name) { return Doc().GetLayerManager().FindLayerWithName(QString::fromUtf8(name)); }
    // The project file as saved now.
    QByteArray Saved(const char* name)
    {
        // Each name gives its own file in the temporary folder, so a later save does not overwrite
        // an earlier one.
        const QString path = folder.file(QString::fromLatin1(name) + QStringLiteral(".kfx"));
        EXPECT_TRUE(Doc().SaveProjectFile(path));
        return FileBytes(path);
    }
};

// How far a point lies from the contour.
double Distance(const vdContour& contour, double x, double y)
{
    const gePoint2 nearest = contour.FindClosestPoint(gePoint2(x, y), nullptr, nullptr);
    return std::hypot(nearest.x - x, nearest.y - y);
}

// Four saves frame the test: undo must bring back the bytes of the first and redo those of the
// second, which also catches leftovers that the checks of layer and toolpath count would miss.
TEST_F(ExampleScripts, EstrellaVDrawsTheStarItsOffsetAndTheirToolpathAsOneUndoStep)
{
    const QByteArray before = Saved("before");
    EXPECT_EQ(luaScriptRunner::RunFile(Example("Estrella_V.lua")), luaScriptEngine::kSucceeded);
    EXPECT_TRUE(sink.Messages().empty());
    const QByteArray after = Saved("after");

    vcCadLayer* layer = Layer("Estrella");
    ASSERT_NE(layer, nullptr);
    // The script must add the star first and the offset second: head and tail are read in that
    // order below, and with another count they would not be this pair.
    ASSERT_EQ(layer->Count(), 2);
    const vdContour* star = layer->Objects().GetHead()->GetContour();
    const vdContour* offset = layer->Objects().GetTail()->GetContour();
    ASSERT_TRUE(star && offset);
    EXPECT_EQ(star->GetSpanCount(), 10);
    EXPECT_TRUE(offset->IsClosed());
    // 1 mm inside the star, all round.
    for (const auto& span : offset->Spans())
        EXPECT_NEAR(Distance(*star, span->End().x, span->End().y), 1.0, 1e-3);

    mcToolpathManager& toolpaths = Doc().ToolpathManager();
    ASSERT_EQ(toolpaths.GetCount(), 1);
    // This reference is used only before the undo below, which takes the toolpath out of the
    // manager.
    mcToolpath& toolpath = *toolpaths.GetToolpath(0);
    EXPECT_EQ(toolpath.GetName(), QStringLiteral("Estrella V"));
    EXPECT_EQ(toolpath.GetString(QStringLiteral("ToolpathType"), QString()), QStringLiteral("luaExternalToolpath"));
    ASSERT_NE(toolpath.GetTool(), nullptr);
    EXPECT_EQ(toolpath.GetTool()->GetType(), mcToolType::VBit);
    EXPECT_DOUBLE_EQ(toolpath.GetTool()->GetAngle(), 60.0);
    // Every feed runs along the offset, 1 mm below the top.
    int feeds = 0;
    for (mcMoveWalk walk(toolpath.MoveBytes()); !walk.AtEnd(); walk.Next()) {
        if (walk.Type() != MoveFeed)
            continue;
        // Counted so that a toolpath without feeds, for which the checks in this loop would never
        // run, still fails after it.
        ++feeds;
        EXPECT_LT(Distance(*offset, walk.End().x, walk.End().y), 1e-3);
        EXPECT_NEAR(walk.End().z, -1.0, 1e-6);
    }
    // The corners inside are arcs, cut as short feeds.
    EXPECT_GT(feeds, offset->GetSpanCount());
    EXPECT_NE(Doc().FindToolpathPreview(toolpath.GetId()), nullptr);

    // Layer, contours and toolpath must share one step, since a single undo below has to remove
    // them all. ASSERT stops here otherwise, before the undo runs.
    ASSERT_EQ(Doc().GetUndoManager().GetUndoCount(), 1);
    EXPECT_EQ(Doc().UndoMenuState().text, QStringLiteral("Deshacer Ejecutar script"));
    Doc().OnEditUndo();
    EXPECT_EQ(Saved("undone"), before);
    EXPECT_EQ(Layer("Estrella"), nullptr);
    EXPECT_EQ(toolpaths.GetCount(), 0);
    Doc().OnEditRedo();
    EXPECT_EQ(Saved("redone"), after);
    EXPECT_EQ(toolpaths.GetCount(), 1);
}

// Estrella V made its V-bit as tool 1, the number of the database's 3 mm
// flat cutter: a job with both could not be saved as one file.
TEST_F(ExampleScripts, NoShippedToolSharesItsNumberWithAnotherTool)
{
    mcToolList tools;
    ASSERT_TRUE(LoadToolDatabase(QStringLiteral(DZ_SOURCE_DIR "/data/ToolDatabase/tools.tool_db"), tools));
    ASSERT_EQ(luaScriptRunner::RunFile(Example("Estrella_V.lua")), luaScriptEngine::kSucceeded);
    mcToolpathManager& toolpaths = Doc().ToolpathManager();
    // Plain pointers: the tools stay owned by the list above and by the document's toolpaths, so
    // both must outlive this vector.
    std::vector<const mcTool*> shipped;
    for (const auto& tool : tools)
        shipped.push_back(tool.get());
    for (int i = 0; i < toolpaths.GetCount(); ++i)
        shipped.push_back(toolpaths.GetToolpath(i)->GetTool());
    // Without a tool from the script's toolpath the loop would only compare the database with
    // itself.
    ASSERT_GT(shipped.size(), tools.size());
    for (std::size_t i = 0; i < shipped.size(); ++i) {
        for (std::size_t j = i + 1; j < shipped.size(); ++j) {
            // A shared number is allowed when both entries are the same tool, as when a toolpath
            // uses one from the database.
            if (shipped[i]->GetData().ToolNumber == shipped[j]->GetData().ToolNumber)
                EXPECT_TRUE(shipped[i]->IsSameTool(shipped[j]))
                    << shipped[i]->GetName().toStdString() << " / " << shipped[j]->GetName().toStdString();
        }
    }
}

TEST(ExampleScriptsWithoutDocument, EstrellaVMakesItsOwnJob)
{
    // False starts with no open document, so the script has to create the one checked below.
    ScriptDocumentDouble documents(false);
    ScriptRunScope scope;
    utRecordingMessageSink sink;
    EXPECT_EQ(luaScriptRunner::RunFile(Example("Estrella_V.lua")), luaScriptEngine::kSucceeded);
    ASSERT_NE(documents.document, nullptr);
    EXPECT_EQ(documents.Doc().GetTitle(), QStringLiteral("Estrella V"));
    const geBox2 material = documents.Doc().GetMaterialRect();
    EXPECT_EQ(material.XLength(), 300.0);
    EXPECT_EQ(material.YLength(), 200.0);
    EXPECT_EQ(documents.Material().GetBox().minZ, -20.0);
    // Unlike a run on an open job, which leaves one undo step, a run that makes its own job leaves
    // none.
    EXPECT_EQ(documents.Doc().GetUndoManager().GetUndoCount(), 0);
    EXPECT_EQ(documents.Doc().ToolpathManager().GetCount(), 1);
}

TEST_F(ExampleScripts, InformeSeleccionCountsAndTagsTheSelection)
{
    // Three lines, from (0,0) to (10,5), (20,0) to (30,5) and (40,0) to (50,5), and a marker at
    // (70,9). The first and third lines and the marker are selected: 3 objects, 2 of them
    // contours, in a box from (0,0) to (70,9), hence 70.00 x 9.00 in the report.
    vcCadLayer* active = Doc().GetLayerManager().GetActiveLayer();
    for (int i = 0; i < 3; ++i) {
        auto contour = std::make_unique<vdContour>(0.01);
        contour->AppendPoint(gePoint3(i * 20, 0, 0));
        contour->LineTo(gePoint3(i * 20 + 10, 5, 0));
        active->AddObject(std::make_unique<vcCadContour>(std::move(contour)));
    }
    active->AddObject(std::make_unique<vcCadMarker>("m", gePoint2(70, 9), 5));
    // Also read after the run, so the script must tag the objects in place and leave the layer's
    // list as it is.
    auto it = active->Objects().begin();
    Doc().GetSelection().Add(*it);
    Doc().GetSelection().Add(*std::next(it, 2));
    Doc().GetSelection().Add(active->GetLastObject());

    EXPECT_EQ(luaScriptRunner::RunFile(Example("Informe_Selección.lua")), luaScriptEngine::kSucceeded);
    ASSERT_EQ(sink.Messages().size(), 1u);
    const QString& report = sink.Messages()[0].text;
    EXPECT_TRUE(report.contains(active->GetName() + QStringLiteral(": 4 objetos"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Total: 4 objetos en 1 capas")));
    EXPECT_TRUE(report.contains(QStringLiteral("Seleccionados: 3 (2 contornos)")));
    EXPECT_TRUE(report.contains(QStringLiteral("Caja de la selección: 70.00 x 9.00")));
    // The tags number the selected objects from 1, so the marker, selected last, gets 3 and the
    // line left out gets no attributes.
    EXPECT_EQ((*it)->GetAttributeInt(QStringLiteral("Informe_Orden"), 0, false), 1);
    EXPECT_EQ(active->GetLastObject()->GetAttributeInt(QStringLiteral("Informe_Orden"), 0, false), 3);
    EXPECT_FALSE((*std::next(it))->HasAttributes());
    // The tags are the run's one undo step.
    EXPECT_EQ(Doc().GetUndoManager().GetUndoCount(), 1);
}

// Answers the form as a user would: the values given, then OK.
class FormAnswer : public luaHTML_DialogHost {
public:
    // Installs itself as the dialog host and keeps the one it replaces, which the destructor puts
    // back. Nested instances must therefore end in reverse order.
    FormAnswer() : previous_(dz::scripting::SetHTML_DialogHost(this)) {}
    ~FormAnswer() override { dz::scripting::SetHTML_DialogHost(previous_); }
    bool Show(luaHTML_Dialog& dialog) override
    {
        // Recorded before the answer is decided, so the page can be checked for a cancelled form
        // too.
        page = dialog.Page();
        if (!ok)
            return false;
        // Index 0 is read without a check: the form must have at least one field of each of these
        // five kinds before it is shown.
        dialog.texts[0].value = QStringLiteral("Aros");
        dialog.integers[0].value = 3;
        dialog.numbers[0].value = 7.5;
        dialog.checkBoxes[0].value = true;
        dialog.radioGroups[0].value = 2;
        return true;
    }
    bool ok = true;
    QString page;

private:
    luaHTML_DialogHost* previous_;
};

// The form is cancelled first and accepted second on the same document. A cancelled run still
// counts as succeeded and adds no undo step, so the single step at the end belongs to the accepted
// run.
TEST_F(ExampleScripts, CirculosDrawsWhatItsFormAsks)
{
    FormAnswer form;
    form.ok = false;
    EXPECT_EQ(luaScriptRunner::RunFile(Example("Círculos.lua")), luaScriptEngine::kSucceeded);
    EXPECT_TRUE(form.page.endsWith(QStringLiteral("_01Ejemplos\\Circulos.html"))) << form.page.toStdString();
    EXPECT_EQ(Doc().GetUndoManager().GetUndoCount(), 0);

    form.ok = true;
    EXPECT_EQ(luaScriptRunner::RunFile(Example("Círculos.lua")), luaScriptEngine::kSucceeded);
    EXPECT_TRUE(sink.Messages().empty());
    vcCadLayer* layer = Layer("Aros");
    ASSERT_NE(layer, nullptr);
    // Three concentric circles of radii 7.5, 15 and 22.5 with their marks.
    ASSERT_EQ(layer->Count(), 6);
    // Grows only when a circle is met, so markers may lie anywhere in the list but the circles
    // must come smallest first. The first one, of radius 7.5 about x = 150, is 15 wide and starts
    // at 142.5.
    double radius = 7.5;
    for (vcCadObject* object : layer->Objects()) {
        if (dynamic_cast<vcCadMarker*>(object) != nullptr) {
            EXPECT_EQ(static_cast<vcCadMarker*>(object)->GetPosition(), gePoint2(150, 100));
            continue;
        }
        EXPECT_NEAR(object->GetBoundingBox().XLength(), 2 * radius, 1e-9);
        EXPECT_NEAR(object->GetBoundingBox().minX, 150 - radius, 1e-9);
        radius += 7.5;
    }
    EXPECT_EQ(Doc().GetUndoManager().GetUndoCount(), 1);
}

} // namespace
