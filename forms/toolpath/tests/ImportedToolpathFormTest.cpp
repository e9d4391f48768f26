// The imported-toolpath form: a toolpath 5 below the material top with a
// start depth of 1 shows a cut depth of 4 with Apply disabled; a start
// depth changed from 1 to 2 lowers every cutting move by 1; an inch
// toolpath in a millimetre document shows its start in millimetres; and
// the cut-through warning's Cancel leaves the toolpath as it was.

#include "forms/toolpath/tests/FormTestSupport.h"
#include "forms/toolpath/uiImportedToolpathForm.h"
#include "machining/mcJobPositionData.h"
#include "machining/mcMoveList.h"
#include "machining/tests/ToolpathTestSupport.h"
#include "tests/support/ByteBuilder.h"

#include <QLineEdit>
#include <QAbstractButton>
#include <QTest>

namespace {

// Hand-builds a short move list, opens the form on it and checks how the form rewrites the moves.
// AddImported leaves the toolpath with the document's manager and returns a plain pointer, which
// stays the way to look at it after the form has worked. OpenForm reads the toolpath into the form
// before the window is created. The tests then type a start depth or call the form's calculation
// directly, and CuttingZ reads the feed heights back from the same toolpath, so a shift or its
// absence shows in the moves themselves.
class ImportedFixture : public ProjectFixture {
protected:
    // Cuts down to 5 below the top (Z 0), rapids at the safe Z.
    mcToolpath* AddImported(double startDepth, bool inMM = true)
    {
        mcToolpathPosData position;
        dz::machining::GetJobPositionData(position);
        // The blanks around the name are deliberate: the form is expected to show it trimmed.
        auto toolpath =
            std::make_unique<mcToolpath>(QStringLiteral(" Importada "), MakeEndMill(3), &position, nullptr);
        ByteBuilder b;
        Point(b, MoveStartPoint, 0, 0, 20);
        Rec(b, MoveRapid, 0, 0, 20, 10, 10, 6);
        Point(b, MoveSegmentStart, 10, 10, 6);
        Rec(b, MovePlunge, 10, 10, 6, 10, 10, -5);
        // The only feed in the list, so CuttingZ returns exactly one height, -5 until a shift is
        // applied.
        Rec(b, MoveFeed, 10, 10, -5, 40, 10, -5);
        Rec(b, MoveRetract, 40, 10, -5, 40, 10, 6);
        Point(b, MoveSegmentEnd, 40, 10, 6);
        Point(b, MoveEnd, 0, 0, 20);
        EXPECT_TRUE(toolpath->SetMoveList(Bytes(b)));
        toolpath->SetString(QStringLiteral("EditingDialog"), QStringLiteral("uiImportedToolpathForm"));
        toolpath->SetDouble(QStringLiteral("StartDepth"), startDepth);
        toolpath->SetBool(QStringLiteral("InMM"), inMM);
        // Read before AddToolpath is handed the unique_ptr, which may be empty afterwards.
        mcToolpath* raw = toolpath.get();
        document.ToolpathManager().AddToolpath(toolpath);
        return raw;
    }
    std::unique_ptr<uiImportedToolpathForm> OpenForm(mcToolpath& toolpath)
    {
        auto form = std::make_unique<uiImportedToolpathForm>(OpenDocument());
        form->LoadFromToolpath(toolpath);
        EXPECT_TRUE(form->Create(nullptr));
        return form;
    }
    static std::vector<float> CuttingZ(const mcToolpath& toolpath)
    {
        std::vector<float> z;
        for (mcMoveWalk walk(toolpath.MoveBytes()); !walk.AtEnd(); walk.Next())
            if (walk.Type() == MoveFeed)
                z.push_back(walk.End().z);
        return z;
    }
};

} // namespace

TEST_F(ImportedFixture, TheCutDepthIsShownAndApplyWaitsForAChange)
{
    mcToolpath* toolpath = AddImported(1.0);
    auto form = OpenForm(*toolpath);
    EXPECT_EQ(form->Values().startDepth, 1.0);
    EXPECT_EQ(form->Values().cutDepth, 4.0);
    EXPECT_EQ(form->Values().name, QStringLiteral("Importada"));
    EXPECT_EQ(form->Controls().Text(uiImportedToolpathForm::kCutDepth), QStringLiteral("4.0"));
    EXPECT_FALSE(form->Controls().IsEnabled(uiImportedToolpathForm::kOk));
    EXPECT_FALSE(form->Controls().IsShown(uiImportedToolpathForm::kSelectTool));
    auto* start = static_cast<QLineEdit*>(form->Controls().Find(uiImportedToolpathForm::kStartDepth));
    // With the old text selected, the typed key replaces it; otherwise the 2 would be added to the
    // depth already there.
    start->selectAll();
    QTest::keyClicks(start, QStringLiteral("2"));
    EXPECT_TRUE(form->Controls().IsEnabled(uiImportedToolpathForm::kOk));
    QTest::mouseClick(form->Controls().FindButton(uiImportedToolpathForm::kOk), Qt::LeftButton);
    // The shift is the difference of the start depths, 2 - 1 = 1, so the feed goes from -5 to -6.
    EXPECT_EQ(CuttingZ(*toolpath), (std::vector<float>{-6.0f}));
    EXPECT_EQ(toolpath->GetDouble(QStringLiteral("StartDepth"), 0.0), 2.0);
    EXPECT_EQ(toolpath->GetString(QStringLiteral("ToolpathType"), QString()), QStringLiteral("ImportedToolpath"));
    EXPECT_EQ(views.previewForms, 1);
}

TEST_F(ImportedFixture, AnInchStartDepthIsShownInMillimetresAndApplyAloneShiftsNothing)
{
    mcToolpath* toolpath = AddImported(0.1, false);
    auto form = OpenForm(*toolpath);
    // 0.1 in x 25.4 = 2.54 mm.
    EXPECT_NEAR(form->Values().startDepth, 2.54, 1e-9);
    form->OnCalculate();
    // The converted start depth must not count as a change: a shift measured from 2.54 against the
    // stored 0.1 would move the feed.
    EXPECT_EQ(CuttingZ(*toolpath), (std::vector<float>{-5.0f}));
}

TEST_F(ImportedFixture, CancellingTheCutThroughWarningKeepsTheToolpath)
{
    // Moving the start from 1 to 3 takes the deepest cut from 5 to 7, beyond this thickness of 6.
    document.MaterialBlock().SetThickness(6);
    mcToolpath* toolpath = AddImported(1.0);
    auto form = OpenForm(*toolpath);
    auto* start = static_cast<QLineEdit*>(form->Controls().Find(uiImportedToolpathForm::kStartDepth));
    start->selectAll();
    QTest::keyClicks(start, QStringLiteral("3"));
    // Queued first, because the warning is answered while OnCalculate runs.
    messages.QueueAnswer(IDCANCEL);
    form->OnCalculate();
    // An assertion that stops the test, as the next lines index the first message.
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_TRUE(messages.Messages()[0].text.contains(QStringLiteral("Grosor del material = 6.000")));
    EXPECT_TRUE(messages.Messages()[0].text.contains(QStringLiteral("Profundidad máxima de la herramienta = 7.000")));
    EXPECT_EQ(CuttingZ(*toolpath), (std::vector<float>{-5.0f}));
    EXPECT_EQ(views.previewForms, 0);
}
