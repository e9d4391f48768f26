// The fillet and measuring forms with their tools, and the pan tool, driven
// through QTest on the real view: a click rounds a corner as one undo step,
// the measuring form reads the tool's points and spans in the user's way of
// writing numbers, and a pan drag keeps the world point under the cursor.

#include "forms/edit/widgets/tests/FormsFixture.h"

#include "cad/tests/support/DrawingFixtures.h"
#include "cad/tests/support/UndoChecker.h"
#include "forms/edit/vcFilletTool.h"
#include "forms/edit/vcMeasureTool.h"
#include "forms/edit/ShapeBuilders.h"
#include "forms/edit/widgets/uiFilletForm.h"
#include "forms/edit/widgets/uiMeasureForm.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "text/tests/support/TextFixtures.h"
#include "text/txtBlock.h"
#include "util/ProfileSettings.h"

#include <QRadioButton>

using namespace dz::util;

namespace {

// Plays mouse and key input against the real view and checks that form, current tool and drawing
// agree afterwards. The form tests open a form through the fixture, which makes that form's tool
// current; clicks then go to the tool at world positions that At turns into pixels, and the
// results are read back from the form's controls. Closing the form, by button, right click or
// Escape, has to bring the select tool back. The pan test uses no form and works in pixels.
struct ToolFormsFixture : FormsFixture {
    // The form is handed over to Open and the plain pointer is only borrowed: once the form closes
    // it must not be used, so a test that reopens takes the new pointer.
    uiFilletForm* OpenFillet()
    {
        return Open(std::make_unique<uiFilletForm>(), uiFilletForm::kTemplateId, uiFilletForm::kTitleString,
                    uiFilletForm::kImageId);
    }
    uiMeasureForm* OpenMeasure()
    {
        return Open(std::make_unique<uiMeasureForm>(), uiMeasureForm::kTemplateId, uiMeasureForm::kTitleString,
                    uiMeasureForm::kImageId);
    }
    vcCadObject* Line(const gePoint2& a, const gePoint2& b)
    {
        return Add(std::make_unique<vcCadContour>(OpenContour({a, b})));
    }
    // Make the checker after the setup and straight before the action under test, so that OneStep
    // judges that action alone.
    UndoChecker Check() { return UndoChecker(document, document.GetUndoManager()); }
    static QString Read(uiEditForm* form, int id) { return WindowText(form->Control(id)); }
    void RightClickAt(const gePoint2& w)
    {
        QTest::mouseClick(Area(), Qt::RightButton, Qt::NoModifier, At(w));
        Settle();
    }
    // Measures from a to b, clicking on an open line's ends so that both
    // points snap exactly.
    void Measure(const gePoint2& a, const gePoint2& b)
    {
        Line(a, b);
        ClickAt(a);
        Move(At(b));
        ClickAt(b);
    }
};

} // namespace

TEST_F(ToolFormsFixture, AClickOnACornerRoundsItAsOneStepAndCloseRemembersTheRadius)
{
    vcCadObject* square = Add(SquareObject(0, 0, 20));
    Select(square);
    uiFilletForm* form = OpenFillet();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(document.GetSelection().IsEmpty());
    EXPECT_TRUE(document.IsCurrentTool(QString::fromLatin1(vcFilletTool::kName)));
    Type(form->Control(uiFilletForm::kRadius), QStringLiteral("3"));
    UndoChecker check = Check();
    Move(At({20, 20}));
    EXPECT_EQ(view.CursorId(), vcFilletTool::kCanFilletCursor);
    ClickAt({20, 20});
    // Four sides plus the arc put in at the corner make five spans.
    EXPECT_EQ(square->GetContour()->GetSpanCount(), 5);
    EXPECT_EQ(NewestUndoText(), vcFilletTool::kFilletText);
    EXPECT_TRUE(check.OneStep());

    Click(form->Control(uiEditForm::IDCANCEL));
    Settle();
    EXPECT_FALSE(box.toolbox.HasForm());
    EXPECT_TRUE(document.IsSelectToolActive());
    EXPECT_EQ(GetProfileDouble(QStringLiteral("uiFilletForm"), QStringLiteral("FilletRadius"), 0), 3.0);
    form = OpenFillet();
    EXPECT_EQ(WindowText(form->Control(uiFilletForm::kRadius)), QStringLiteral("3.0"));
}

TEST_F(ToolFormsFixture, AProfileRadiusOfZeroOpensWithTheDefaultAndTheRightButtonLeaves)
{
    // Written before the form opens, since opening is when the stored radius is taken; 0 cannot
    // round a corner and gives way to 5 mm.
    WriteProfileDouble(QStringLiteral("uiFilletForm"), QStringLiteral("FilletRadius"), 0.0);
    uiFilletForm* form = OpenFillet();
    EXPECT_EQ(uiFilletForm::Radius(), uiFilletForm::kDefaultRadiusMM);
    EXPECT_EQ(WindowText(form->Control(uiFilletForm::kRadius)), QStringLiteral("5.0"));
    RightClickAt({5, 5});
    EXPECT_FALSE(box.toolbox.HasForm());
    EXPECT_TRUE(document.IsSelectToolActive());
}

TEST_F(ToolFormsFixture, MeasuringReadsDistanceDirectionAndOffsets)
{
    struct Case {
        gePoint2 to;
        const char* distance;
        const char* angle;
        const char* dx;
        const char* dy;
    };
    // The angle keeps the direction and the offsets drop their signs: from (0, 0) to (-3, -4) the
    // distance is the root of 9 + 16, so 5, the angle is 53.1 - 180 = -126.9, and the offsets read
    // 3 and 4. Straight left reads 180, not -180.
    const Case cases[] = {
        {{3, 4}, "5.0 mm", "53.1 grados", "3.0", "4.0"},
        {{-3, -4}, "5.0 mm", "-126.9 grados", "3.0", "4.0"},
        {{-1, 0}, "1.0 mm", "180.0 grados", "1.0", "0.0"},
    };
    uiMeasureForm* form = OpenMeasure();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(document.IsCurrentTool(QString::fromLatin1(vcMeasureTool::kName)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        // The former line also starts at (0, 0); it goes so that only the new line's ends can be
        // snapped to.
        Layer().DeleteAllObjects();
        Measure({0, 0}, c.to);
        EXPECT_EQ(Read(form, uiMeasureForm::kDistance), QString::fromUtf8(c.distance));
        EXPECT_EQ(Read(form, uiMeasureForm::kAngle), QString::fromUtf8(c.angle));
        EXPECT_EQ(Read(form, uiMeasureForm::kDx), QString::fromLatin1(c.dx));
        EXPECT_EQ(Read(form, uiMeasureForm::kDy), QString::fromLatin1(c.dy));
        EXPECT_EQ(Read(form, uiMeasureForm::kFirstX), QStringLiteral("0.0"));
    }
    // The user's decimal separator.
    LocaleNumberFormat::SetProgram(LocaleNumberFormat(QLocale(QLocale::Spanish, QLocale::Spain)));
    Layer().DeleteAllObjects();
    Measure({0, 0}, {-3, -4});
    // The form was not reopened after the change of format, so the new separator has to show in
    // the next measurement of a form that is already open.
    EXPECT_EQ(Read(form, uiMeasureForm::kDistance), QStringLiteral("5,0 mm"));
    EXPECT_EQ(Read(form, uiMeasureForm::kAngle), QStringLiteral("-126,9 grados"));
}

TEST_F(ToolFormsFixture, InspectingShowsTheSpanAndItsVector)
{
    Add(SquareObject(0, 0, 10));
    Add(dz::forms::CreateCircleObject(8, {30, 5}, dz::forms::DefaultShapeTolerance()));
    Line({0, 20}, {10, 20});
    uiMeasureForm* form = OpenMeasure();
    Click(form->Control(uiMeasureForm::kPropertiesRadio));
    auto* tool = dynamic_cast<vcMeasureTool*>(document.GetCurrentTool());
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->GetMeasureState(), vcMeasureTool::kInspecting);

    // The middle of the bottom side. The area, 10 x 10 = 100, and the perimeter, 4 x 10 = 40,
    // belong to the whole vector, while the length of 10 is the clicked span's.
    ClickAt({5, 0});
    EXPECT_EQ(Read(form, uiMeasureForm::kKind), QStringLiteral("Línea"));
    EXPECT_EQ(Read(form, uiMeasureForm::kArea), QStringLiteral("100.0 mm²"));
    EXPECT_EQ(Read(form, uiMeasureForm::kPerimeter), QStringLiteral("40.0 mm"));
    EXPECT_EQ(Read(form, uiMeasureForm::kSpanCount), QStringLiteral("4"));
    EXPECT_EQ(Read(form, uiMeasureForm::kSpanLength), QStringLiteral("10.0 mm"));
    EXPECT_FALSE(form->Control(uiMeasureForm::kCentreX)->isVisible());

    // A point on the circle's rim, 30 + 4 = 34; an arc has a centre, so those fields come into
    // view.
    ClickAt({34, 5});
    EXPECT_EQ(Read(form, uiMeasureForm::kKind), QStringLiteral("Arco"));
    EXPECT_TRUE(form->Control(uiMeasureForm::kCentreX)->isVisible());
    EXPECT_EQ(Read(form, uiMeasureForm::kCentreX), QStringLiteral("30.0"));
    EXPECT_EQ(Read(form, uiMeasureForm::kRadius), QStringLiteral("4.0 mm"));

    // An open vector encloses nothing, so the area field carries a notice in place of a number,
    // and the centre shown for the arc must be hidden again.
    ClickAt({5, 20});
    EXPECT_EQ(Read(form, uiMeasureForm::kArea), QStringLiteral("- Abrir vector -"));
    EXPECT_FALSE(form->Control(uiMeasureForm::kCentreX)->isVisible());

    // Back to measuring: the inspection goes.
    Click(form->Control(uiMeasureForm::kMeasureRadio));
    EXPECT_EQ(tool->GetMeasureState(), vcMeasureTool::kWaitingFirst);
    EXPECT_EQ(tool->InspectedSpan(), nullptr);
}

TEST_F(ToolFormsFixture, ATextCharacterIsMeasuredWhereTheTextShowsIt)
{
    BoxFont font;
    auto text = std::make_unique<txtBlock>(QStringLiteral("A"), font, gePoint2{0, 0}, geVector2{1, 0}, false);
    text->Transform(dz::geometry::ScalingMatrix2D(geVector2{10, 10}));
    // The character's outline as the text shows it (and machines it).
    vdContourGroup placed;
    // Taken while text is still held here, because Add moves it away below; placed keeps the
    // copies, and outline and side refer into it until the test ends.
    ASSERT_TRUE(text->AddContourCopy(placed, 0.001, nullptr));
    ASSERT_EQ(placed.Count(), 1);
    const vdContour& outline = *placed.GetHead();
    const vdSpan& side = *outline.GetFirstSpan();
    // Half way between the ends lies on the span only because the side is straight, which the kind
    // read at the end confirms.
    const gePoint2 onSide((side.Start().x + side.End().x) / 2, (side.Start().y + side.End().y) / 2);
    Add(std::move(text));
    uiMeasureForm* form = OpenMeasure();
    Click(form->Control(uiMeasureForm::kPropertiesRadio));
    ClickAt(onSide);
    auto* tool = dynamic_cast<vcMeasureTool*>(document.GetCurrentTool());
    ASSERT_NE(tool, nullptr);
    ASSERT_TRUE(tool->IsContourValid());
    // Scaling by 10 both ways multiplies the area by 100, so with more than 10 here a tool
    // measuring the unscaled character would miss by more than 9.9.
    EXPECT_GT(outline.Area(), 10.0);
    EXPECT_NEAR(tool->ContourArea(), outline.Area(), 1e-6);
    EXPECT_NEAR(tool->ContourLength(), outline.Length(), 1e-6);
    ASSERT_NE(tool->InspectedSpan(), nullptr);
    EXPECT_NEAR(tool->InspectedSpan()->Start().x, side.Start().x, 1e-6);
    EXPECT_EQ(Read(form, uiMeasureForm::kKind), QStringLiteral("Línea"));
}

TEST_F(ToolFormsFixture, ClosingTheMeasuringFormBringsTheSelectToolBack)
{
    Select(Add(SquareObject(0, 0, 10)));
    OpenMeasure();
    EXPECT_TRUE(document.GetSelection().IsEmpty());
    Key(Qt::Key_Escape);
    EXPECT_FALSE(box.toolbox.HasForm());
    EXPECT_TRUE(document.IsSelectToolActive());
    EXPECT_EQ(box.refills, 1);
}

TEST_F(ToolFormsFixture, APanDragKeepsTheWorldPointUnderTheCursorAndARightReleaseLeaves)
{
    document.SelectTool(QStringLiteral("vcPanTool"));
    const QPoint from(200, 300);
    const QPoint to(420, 180);
    const gePoint2 grabbed = view.PixelToWorld({from.x(), from.y()});
    QTest::mousePress(Area(), Qt::LeftButton, Qt::NoModifier, from);
    // A stop half way, at (310, 240), makes the drag two moves, so a step that is lost or counted
    // twice would show at the end.
    MoveHeld((from + to) / 2);
    MoveHeld(to);
    QTest::mouseRelease(Area(), Qt::LeftButton, Qt::NoModifier, to);
    Settle();
    const gePoint2 under = view.PixelToWorld({to.x(), to.y()});
    // The view may end up to a pixel off, and 1 / Scale is a pixel's length in world units.
    EXPECT_NEAR(under.x, grabbed.x, 1.0 / view.Scale());
    EXPECT_NEAR(under.y, grabbed.y, 1.0 / view.Scale());
    EXPECT_TRUE(document.IsCurrentTool(QStringLiteral("vcPanTool")));
    RightClickAt({1, 1});
    EXPECT_TRUE(document.IsSelectToolActive());
}
