// The pocket form and its calculation: the pictures by style, direction and
// profile pass, separate boundaries with islands in one composite ordered
// from the origin, a cancel that adds nothing, Calculate again replacing
// the toolpath, and a recalculation that fails keeping its toolpath.

#include "forms/toolpath/core/uiPocketCalculation.h"
#include "forms/toolpath/core/uiToolpathFormRegistry.h"
#include "forms/toolpath/tests/FormTestSupport.h"
#include "forms/toolpath/uiPocketMachineForm.h"
#include "forms/toolpath/uiToolpathForms.h"
#include "machining/mcCompositeToolpath.h"
#include "machining/mcPocketParameterData.h"
#include "resources/StringTable.h"
#include "tests/support/TestProgress.h"
#include "util/GuidFunctions.h"
#include "util/ProfileSettings.h"
#include "util/widgets/WindowText.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QAbstractButton>
#include <QTest>

namespace {

// Drives the pocket form with real clicks and keystrokes, and the calculation behind it through
// direct static calls, on the document that ProjectFixture supplies. Form tests set controls and
// then read back the shown picture, the record or the toolpath manager. Calculation tests fill a
// record themselves and may pass a counting progress. The document, its selection and the recorded
// messages are shared by the steps of a test, so vectors have to be added before the calculation
// that is to use them.
class PocketFixture : public ProjectFixture {
protected:
    PocketFixture()
    {
        // Calculate keeps the form open.
        dz::util::WriteProfileBool(QStringLiteral("AppDefaults"), QStringLiteral("SwapTo3dWhenCalcToolpath"), false);
    }
    // A failing Create is recorded by EXPECT and does not stop the helper, so the caller gets the
    // form back in either case.
    std::unique_ptr<uiPocketMachineForm> OpenForm()
    {
        auto form = std::make_unique<uiPocketMachineForm>(OpenDocument());
        EXPECT_TRUE(form->Create(nullptr));
        return form;
    }
    // Sends a real mouse click, so the form's own handlers run as they do for a user. A disabled
    // button takes no click, so a control has to be enabled by earlier steps first.
    void Click(uiPocketMachineForm& form, int id) { QTest::mouseClick(form.Controls().FindButton(id), Qt::LeftButton); }
    void AddCircle(double x, double y, double r) { Add(vdContour::CreateCircle(x, y, r, 0.001, 0.0)); }
};

} // namespace

TEST_F(PocketFixture, ThePictureFollowsTheStyleTheDirectionAndTheProfilePass)
{
    auto form = OpenForm();
    form->show();
    // Stops the test here if no picture was loaded, because the image states checked below would
    // then mean nothing.
    ASSERT_GT(form->ImageCount(), 0) << "the pictures are part of the program";
    // Raster without a profile pass: 439, direction disabled.
    Click(*form, uiPocketMachineForm::kRaster);
    // The cast is unchecked: the id has to belong to a combo box.
    auto* pass = static_cast<QComboBox*>(form->Controls().Find(uiPocketMachineForm::kProfilePass));
    pass->setCurrentIndex(mcPocketParameterData::kNoProfile);
    // Setting the index from code does not raise the activated signal that a user's choice raises,
    // so the handler is called directly.
    form->OnOptionChanged();
    EXPECT_EQ(form->ShownPicture(), uiPocketMachineForm::kRasterOnly);
    // State 1 is the shown picture and 0 a hidden one. Checking both shows that one picture
    // replaced another and was not added on top of it.
    EXPECT_EQ(form->ImageState(uiPocketMachineForm::kRasterOnly), 1);
    EXPECT_EQ(form->ImageState(uiPocketMachineForm::kOffsetClimb), 0);
    EXPECT_FALSE(form->Controls().IsEnabled(uiPocketMachineForm::kClimb));
    EXPECT_FALSE(form->Controls().IsEnabled(uiPocketMachineForm::kProfileAllowance));
    // Raster, last profile pass, allowance 0.5, climb: 443.
    pass->setCurrentIndex(mcPocketParameterData::kProfileAfterRaster);
    form->OnOptionChanged();
    auto* allowance = static_cast<QLineEdit*>(form->Controls().Find(uiPocketMachineForm::kProfileAllowance));
    // Selecting the old text first makes the keys replace it; otherwise 0.5 would be typed into
    // whatever the box already held.
    allowance->selectAll();
    QTest::keyClicks(allowance, QStringLiteral("0.5"));
    // The direction was disabled while there was no profile pass, so this click also depends on
    // the chosen pass having enabled it.
    Click(*form, uiPocketMachineForm::kClimb);
    EXPECT_EQ(form->ShownPicture(), uiPocketMachineForm::kRasterAllowanceClimb);
    EXPECT_EQ(form->ImageState(uiPocketMachineForm::kRasterAllowanceClimb), 1);
    EXPECT_EQ(form->ImageState(uiPocketMachineForm::kRasterOnly), 0);
    EXPECT_TRUE(form->Controls().IsEnabled(uiPocketMachineForm::kClimb));
    // Offsets, conventional: 291.
    Click(*form, uiPocketMachineForm::kOffset);
    Click(*form, uiPocketMachineForm::kConventional);
    EXPECT_EQ(form->ShownPicture(), uiPocketMachineForm::kOffsetConventional);
    EXPECT_FALSE(form->Controls().IsEnabled(uiPocketMachineForm::kRasterAngle));
    EXPECT_EQ(form->Controls().Text(uiPocketMachineForm::kProfilePass), QStringLiteral("Última"));
}

// The far rectangle is added first, so the expected order cannot come from the order of adding.
// Three vectors give two children because the circle, x 114 to 126 and y 64 to 76, lies inside the
// far rectangle at x 100 to 140 and y 50 to 90.
TEST_F(PocketFixture, BoundariesWithIslandsAreOnePartEachOrderedFromTheOrigin)
{
    // A far rectangle with a round island first, then a near one.
    AddRectangle(100, 50, 40, 40);
    AddCircle(120, 70, 6);
    AddRectangle(10, 10, 30, 20);
    mcPocketParameterData record;
    record.CutDepth = 1.0;
    const auto tool = MakeEndMill(3);
    // The returned pointer is not deleted here: the calculation leaves the toolpath in the
    // document's manager, which the recalculation test below counts.
    mcToolpath* made = uiPocketCalculation::CalculateToolpath(&document, FormFeedback(), record, mcToolpathPosData(), tool.get(), nullptr,
                                                              true);
    ASSERT_NE(made, nullptr);
    auto* composite = dynamic_cast<mcCompositeToolpath*>(made);
    ASSERT_NE(composite, nullptr);
    ASSERT_EQ(composite->GetChildCount(), 2);
    // The near rectangle is cut first.
    EXPECT_LT(composite->GetChild(0)->GetCutBox2D().maxX, 41.0);
    // With the bound of 105 below, this holds the left end of the far cut between x 100 and 105,
    // next to the rectangle's edge and well left of the island, which begins at x 114.
    EXPECT_GT(composite->GetChild(1)->GetCutBox2D().minX, 100.0);
    // The island stays: nothing is cut within the circle less the tool.
    const geBox2 far = composite->GetChild(1)->GetCutBox2D();
    EXPECT_LT(far.minX, 105.0);
    // The type, the form's name and the record are stored on the toolpath although no form was
    // opened.
    EXPECT_EQ(made->GetString(QStringLiteral("ToolpathType"), QString()), QStringLiteral("Pocket"));
    EXPECT_EQ(made->GetString(QStringLiteral("EditingDialog"), QString()), QStringLiteral("uiPocketMachineForm"));
    EXPECT_TRUE(mcPocketParameterData::IsStoredIn(made));
}

// One letter is calculated alone to learn its number of steps, then three letters run with a limit
// one higher. If the first took 10 steps, the limit is 11, which falls in the second letter as
// long as the first takes 10 again.
TEST_F(PocketFixture, ACancelDuringTheSecondOfThreeBoundariesAddsNothing)
{
    // Letters: enough work for the engine to report progress.
    AddLetterB(10, 10, 40);
    mcPocketParameterData record;
    record.CutDepth = 1.0;
    const auto tool = MakeEndMill(1);
    // The steps of the first boundary alone.
    TestProgress counting;
    ASSERT_NE(uiPocketCalculation::CalculateToolpath(&document, UnattendedFeedback(), record, mcToolpathPosData(), tool.get(), &counting, true),
              nullptr);
    // The counting run left its toolpath in the manager, and the count of 0 at the end would fail
    // with it still there.
    document.ToolpathManager().RemoveAllToolpaths();
    // With no steps counted the limit would be 1, and the cancel would fall in the first letter
    // instead of the second.
    ASSERT_GT(counting.steps, 0);

    AddLetterB(60, 10, 40);
    AddLetterB(110, 10, 40);
    TestProgress cancelling(counting.steps + 1);
    EXPECT_EQ(uiPocketCalculation::CalculateToolpath(&document, FormFeedback(), record, mcToolpathPosData(), tool.get(), &cancelling, true),
              nullptr);
    EXPECT_TRUE(cancelling.IsCancelled());
    EXPECT_EQ(document.ToolpathManager().GetCount(), 0);
    // No "nothing made" message after a cancel.
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(PocketFixture, CalculateTwiceReplacesTheToolpath)
{
    TestProgressFactory progress;
    AddRectangle(10, 10, 20, 10);
    auto form = OpenForm();
    ASSERT_EQ(form->Record().ToolpathName, QStringLiteral("Vaciado 1"));
    form->SetTool(MakeEndMill(6));
    Click(*form, uiPocketMachineForm::kOk);
    mcToolpathManager& manager = document.ToolpathManager();
    ASSERT_EQ(manager.GetCount(), 1);
    // Copied by value, because the second Calculate replaces the toolpath it is read from.
    const GUID id = manager.GetToolpath(0)->GetId();
    EXPECT_EQ(form->Record().ToolpathId, id);
    EXPECT_EQ(progress.lastText, QStringLiteral("Calculando"));
    // The record now carries the id of the first toolpath. The count shows that no second one was
    // added, and the id that the new one took the old one's identity.
    Click(*form, uiPocketMachineForm::kOk);
    ASSERT_EQ(manager.GetCount(), 1);
    EXPECT_EQ(manager.GetToolpath(0)->GetId(), id);
    // The settings and the default tool went out for the next form.
    auto next = OpenForm();
    ASSERT_TRUE(next->Tool());
    EXPECT_EQ(next->Tool()->GetName(), QStringLiteral("Fresa plana"));
}

TEST_F(PocketFixture, AFailedRecalculationKeepsTheToolpathForTheManagerToList)
{
    uiToolpathFormRegistry registry;
    dz::forms::RegisterToolpathForms(registry, QString(), OpenDocument());
    // The pointer set here leads to a local object, so the previous one has to be put back before
    // the registry goes out of scope.
    mcToolpathForms* previous = dz::machining::SetToolpathForms(&registry);
    vcCadObject* rectangle = AddRectangle(10, 10, 20, 10);
    mcPocketParameterData record;
    record.CutDepth = 1.0;
    record.ToolpathName = QStringLiteral("Vaciado 7");
    const auto tool = MakeEndMill(6);
    ASSERT_NE(uiPocketCalculation::CalculateToolpath(&document, FormFeedback(), record, mcToolpathPosData(), tool.get(), nullptr, true),
              nullptr);
    // The vectors go: nothing can be made again.
    document.GetSelection().Clear();
    // Done after the selection is cleared, since the selection is given plain pointers to objects
    // and should not keep one to a removed rectangle.
    document.GetLayerManager().RemoveObject(rectangle);
    mcToolpathManager& manager = document.ToolpathManager();
    QString done;
    QString failed;
    EXPECT_FALSE(manager.RecalculateAllToolpaths(done, failed));
    ASSERT_EQ(manager.GetCount(), 1);
    // Each failed name ends with a line break, so a single failure gives the name and one break.
    EXPECT_EQ(failed, QStringLiteral("Vaciado 7\n"));
    dz::machining::SetToolpathForms(previous);
}
