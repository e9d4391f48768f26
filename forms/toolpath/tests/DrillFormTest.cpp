// The drilling form and its calculation: a hole per closed vector with the
// dropped vectors counted, duplicates drilled once, the peck retract
// height, the messages of an empty selection and of vectors without a
// centre, the proposed name past names in use, and the material warning
// when recalculating, which keeps the toolpath when cancelled.

#include "machining/vcCadToolpathPreview.h"
#include "geometry/vdContourGroup.h"
#include "forms/toolpath/core/uiDrillCalculation.h"
#include "forms/toolpath/core/uiToolpathFormRegistry.h"
#include "forms/toolpath/tests/FormTestSupport.h"
#include "forms/toolpath/uiDrillForm.h"
#include "forms/toolpath/uiToolpathForms.h"
#include "machining/mcDrillingParameterData.h"
#include "machining/mcDrillingToolpath.h"
#include "machining/mcMoveList.h"
#include "util/ProfileSettings.h"

#include <QAbstractButton>
#include <QTest>

namespace {

// These texts are compared for equality with what the message sink recorded, so markup, blank
// lines and accents must match to the letter.
const QString kNothingSelected =
    QStringLiteral("<h2><font color='maroon'>No hay ningún vector seleccionado ...</font></h2><br><hr><br>\n"
                   "No se ha seleccionado ningún vector adecuado.\n\nDebe seleccionar como mínimo un vector para esta "
                   "operación.");
const QString kNothingMade =
    QStringLiteral("<h2><font color='maroon'>ERROR</font></h2>\nNo hay trayectorias de herramientas generadas para "
                   "los parámetros actuales.\nCompruebe que la herramienta encaje en los vectores seleccionados y la "
                   "profundidad de maquinado");

class DrillFixture : public ProjectFixture {
protected:
    // The base constructor has already put the temporary profile in place, so this switch is
    // written there and turned off for each test of the fixture.
    DrillFixture() { dz::util::WriteProfileBool(QStringLiteral("AppDefaults"), QStringLiteral("SwapTo3dWhenCalcToolpath"), false); }
    std::unique_ptr<uiDrillForm> OpenForm()
    {
        // The form is handed a callable that yields the fixture's document, not the document
        // itself. A failed Create is reported but the form is still returned, so the test carries
        // on with it.
        auto form = std::make_unique<uiDrillForm>(OpenDocument());
        EXPECT_TRUE(form->Create(nullptr));
        return form;
    }
    void AddCircle(double x, double y, double r) { Add(vdContour::CreateCircle(x, y, r, 0.001, 0.0)); }
    // Counts plunge moves by walking the encoded moves, which equals the number of holes only
    // where the tool goes down once per hole; a hole reached by several plunges would count
    // several times.
    int Holes(const mcToolpath& toolpath)
    {
        int plunges = 0;
        for (mcMoveWalk walk(toolpath.MoveBytes()); !walk.AtEnd(); walk.Next())
            plunges += walk.Type() == MovePlunge ? 1 : 0;
        return plunges;
    }
    // Keeps the order in which the messages were shown, so comparing the result with a list checks
    // their sequence and number as well as their wording.
    std::vector<QString> Texts() const
    {
        std::vector<QString> texts;
        for (const auto& m : messages.Messages())
            texts.push_back(m.text);
        return texts;
    }
};

} // namespace

TEST_F(DrillFixture, OneHolePerClosedVectorAndDroppedVectorsCounted)
{
    // Centres at x 20, 40 and 60 with radius 5 leave the circles 10 apart, so none can pass for a
    // duplicate of another.
    for (int i = 0; i < 3; ++i)
        AddCircle(20 + 20 * i, 20, 5);
    // The fourth selected vector is the one to drop: 4 less 1 open and 0 duplicates leaves the 3
    // that the notice names.
    Add(OpenContour({{0, 50}, {100, 50}}));
    mcDrillingParameterData record;
    record.CutDepth = 3.0;
    const auto tool = MakeEndMill(3);
    ASSERT_TRUE(uiDrillCalculation::CalculateToolpath(&document, FormFeedback(), record, mcToolpathPosData(), tool.get(), true));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text,
              QStringLiteral("<h2><font color='maroon'>Ignorando vectores inadecuados...</font></h2><br><hr><br>\n"
                             "La selección contiene:\n\n   1 vector/es abierto/s\n   0 vector/es duplicado/s\n\n"
                             "Quedan 3 vectores"));
    mcToolpath* made = document.ToolpathManager().GetToolpath(0);
    EXPECT_EQ(Holes(*made), 3);
    EXPECT_EQ(made->GetString(QStringLiteral("ToolpathType"), QString()), QStringLiteral("Drill"));
    // The preview is a circle per hole.
    ASSERT_NE(document.FindToolpathPreview(made->GetId()), nullptr);
    EXPECT_EQ(document.FindToolpathPreview(made->GetId())->Paths()->Count(), 3);

    // Two identical circles: one hole.
    document.ToolpathManager().RemoveAllToolpaths();
    // The three earlier circles stay in the drawing; without clearing the selection they would be
    // drilled again and the count would be 4.
    document.GetSelection().Clear();
    AddCircle(50, 80, 5);
    AddCircle(50, 80, 5);
    // Run unattended because only the hole count matters here: the notice about the dropped
    // duplicate needs no message box.
    ASSERT_TRUE(uiDrillCalculation::CalculateToolpath(&document, UnattendedFeedback(), record, mcToolpathPosData(), tool.get(), false));
    EXPECT_EQ(Holes(*document.ToolpathManager().GetToolpath(0)), 1);
}

TEST_F(DrillFixture, PecksRetractToTheGapAboveTheStartDepth)
{
    AddCircle(20, 20, 5);
    mcDrillingParameterData record;
    // The three heights differ on purpose. With the top at Z 0, a retract to 2 can only come from
    // RetractGap; using SafeZGap would give 6.
    record.CutDepth = 6.0;
    record.PeckDrill = true;
    record.RetractGap = 2.0;
    mcToolpathPosData position;
    position.SafeZGap = 6.0;
    const auto tool = MakeEndMill(3);
    ASSERT_TRUE(uiDrillCalculation::CalculateToolpath(&document, UnattendedFeedback(), record, position, tool.get(), false));
    // The manager hands out the base type, while the retract height and peck step belong to the
    // drilling toolpath; the cast also proves which type was made.
    const auto* drilling = dynamic_cast<const mcDrillingToolpath*>(document.ToolpathManager().GetToolpath(0));
    ASSERT_NE(drilling, nullptr);
    // The material's top is Z 0.
    EXPECT_EQ(drilling->GetRetractZ(), 2.0);
    // The expected step equals the Stepdown of 1 that MakeEndMill gives its tools, not the whole
    // cut depth of 6.
    EXPECT_EQ(drilling->GetPeckStep(), 1.0);
}

TEST_F(DrillFixture, AnEmptySelectionIsToldByTheCalculationAndTheForm)
{
    auto form = OpenForm();
    // The form gets a tool before the click, so that the empty selection is what stops the
    // calculation and not a missing tool.
    form->SetTool(MakeEndMill(3));
    QTest::mouseClick(form->Controls().FindButton(uiDrillForm::kOk), Qt::LeftButton);
    // Two messages from one click: the calculation first says that nothing is selected, then the
    // form reports that no toolpath came out of it.
    EXPECT_EQ(Texts(), (std::vector<QString>{kNothingSelected, kNothingMade}));

    EXPECT_EQ(document.ToolpathManager().GetCount(), 0);
}

TEST_F(DrillFixture, ContoursWithoutACentreGiveNoHoleAndMessage435)
{
    // A closed contour of no area has no centre. (The selection's own
    // contours never get here: closed vectors without area are dropped as
    // open ones before.)
    vdContourGroup contours;
    // The line runs from x 10 to 40 and back along y 10, so it ends where it began yet encloses
    // nothing.
    auto there = std::make_unique<vdContour>(0.001);
    there->AddLine2D({10, 10}, {40, 10}, 1);
    there->AddLine2D({40, 10}, {10, 10}, 1);
    contours.AddTail(std::move(there));
    mcDrillingParameterData record;
    record.CutDepth = 3.0;
    const auto tool = MakeEndMill(3);
    // Calls the step below CalculateToolpath directly with a contour group, which bypasses the
    // filtering of the selection. The message is expected in the sink even though the feedback is
    // the unattended one.
    EXPECT_EQ(uiDrillCalculation::CreateDrillingToolpath(UnattendedFeedback(), &contours, veEntityGroup(), true, record, mcToolpathPosData(),
                                                         tool.get(), document.MaterialBlock(), nullptr),
              nullptr);
    EXPECT_EQ(Texts(), (std::vector<QString>{QStringLiteral("No se ha seleccionado ningún vector adecuado para la broca")}));
    EXPECT_EQ(messages.Messages()[0].type, 0x80u);
}

TEST_F(DrillFixture, TheProposedNameSkipsThoseInUse)
{
    // The second name starts in lower case to show that names are compared without regard to case:
    // an exact comparison would find "Taladro 2" free and propose it.
    for (const char* name : {"Taladro 1", "taladro 2"}) {
        auto toolpath = std::make_unique<mcToolpath>();
        toolpath->SetName(QString::fromLatin1(name));
        document.ToolpathManager().AddToolpath(toolpath);
    }
    // The name is already in the record once the form is constructed; neither Create nor a shown
    // window is needed.
    EXPECT_EQ(uiDrillForm(OpenDocument()).Record().ToolpathName, QStringLiteral("Taladro 3"));
}

// A calculation works against the material of the document it is handed,
// not that of the open one: the fixture's 20 mm sheet has its top at Z 0,
// the other document's 2 mm sheet its bottom, so a 1.5 mm deep hole ends at
// Z 0.5 (not -1.5) and the tool retracts to 6 above Z 2 (not above Z 0).
TEST_F(DrillFixture, TheCalculationUsesTheMaterialOfItsOwnDocument)
{
    // Declared before the document that is built on it, so that it is destroyed after it.
    TestDocumentHost otherHost;
    KorvaneCadDoc other{otherHost};
    other.MaterialBlock().SetBlock(true, 100, 100, 2, 0, gePoint2(0, 0), mcMaterialBlock::kBottom);
    other.GetLayerManager().AddLayer(std::make_unique<vcCadLayer>(QStringLiteral("Capa 1")), -1);
    auto circle = std::make_unique<vcCadContour>(vdContour::CreateCircle(50, 50, 5, 0.001, 0.0));
    // The plain pointer is taken before the layer receives the object, since the unique_ptr is
    // empty after the move and the selection still needs to refer to it.
    vcCadObject* raw = circle.get();
    other.GetLayerManager().GetActiveLayer()->AddObject(std::move(circle));
    other.GetSelection().Add(raw);
    mcDrillingParameterData record;
    record.CutDepth = 1.5;
    const auto tool = MakeEndMill(3);
    ASSERT_TRUE(uiDrillCalculation::CalculateToolpath(&other, UnattendedFeedback(), record, mcToolpathPosData(), tool.get(), false));
    ASSERT_EQ(other.ToolpathManager().GetCount(), 1);
    EXPECT_EQ(document.ToolpathManager().GetCount(), 0);
    auto* made = dynamic_cast<mcDrillingToolpath*>(other.ToolpathManager().GetToolpath(0));
    ASSERT_NE(made, nullptr);
    made->ComputeBoundingBox();
    EXPECT_NEAR(made->GetBoundingBox().minZ, 0.5, 1e-6);
    EXPECT_DOUBLE_EQ(made->GetRetractZ(), 8.0);
    // The fixture's destructor empties only its own document, so this one is cleared here while
    // its objects and host still exist.
    other.GetSelection().Clear();
    other.ToolpathManager().RemoveAllToolpaths();
}

TEST_F(DrillFixture, ARecalculationWarnsOfTheMaterialAndKeepsTheToolpathWhenCancelled)
{
    // The manager reaches the drilling calculation through the registered forms when it
    // recalculates, so a registry must be in place before RecalculateToolpath is called.
    uiToolpathFormRegistry registry;
    dz::forms::RegisterToolpathForms(registry, QString(), OpenDocument());
    mcToolpathForms* previous = dz::machining::SetToolpathForms(&registry);
    AddCircle(20, 20, 5);
    mcDrillingParameterData record;
    record.ToolpathName = QStringLiteral("Taladro 9");
    // Against the fixture's 20 mm sheet this goes 5 mm too deep, which is what raises the
    // question.
    record.CutDepth = 25.0;
    const auto tool = MakeEndMill(3);
    // Answers are queued ahead because the question is asked and answered inside the calculation
    // call.
    messages.QueueAnswer(IDOK);
    ASSERT_TRUE(uiDrillCalculation::CalculateToolpath(&document, FormFeedback(), record, mcToolpathPosData(), tool.get(), false));
    ASSERT_EQ(messages.Messages().size(), 1u);
    const QString warning =
        QStringLiteral("<h2><font color='maroon'>ADVERTENCIA - La herramienta va a <b>cortar</b> el material</font>"
                       "</h2><br><hr><br>\nLa profundidad de corte de la herramienta actual va a exceder el grosor "
                       "del material.\n\n  Grosor del material = 20.000\n  Profundidad máxima de la herramienta = "
                       "25.000\n\nSi elige Aceptar continuará el cálculo de la trayectoria de la herramienta,\n\n<b>"
                       "Pero</b> la trayectoria resultante <b>ATRAVESARÁ</b> la base\ndel material, y puede dañar la "
                       "bancada de la máquina.\n\nSi no tiene un protector debajo del material que está cortando\n"
                       "debería cancelar esta operación.");
    EXPECT_EQ(messages.Messages()[0].text, warning);
    EXPECT_EQ(messages.Messages()[0].type, 0x181u);

    messages.Clear();
    // Nothing is selected when the recalculation starts. Getting the material warning, and not the
    // message about an empty selection, shows that it does not depend on the current selection.
    document.GetSelection().Clear();
    mcToolpathManager& manager = document.ToolpathManager();
    messages.QueueAnswer(IDCANCEL);
    EXPECT_FALSE(manager.RecalculateToolpath(manager.GetToolpath(0), nullptr));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, warning);
    // The toolpath stays for the manager to list it as failed.
    ASSERT_EQ(manager.GetCount(), 1);
    EXPECT_EQ(manager.GetToolpath(0)->GetName(), QStringLiteral("Taladro 9"));
    // The registry is a local of this test, so the global pointer must stop referring to it before
    // it is destroyed.
    dz::machining::SetToolpathForms(previous);
}
