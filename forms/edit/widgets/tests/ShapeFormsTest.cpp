// The shape forms on real widgets: hosting and closing, the worked
// examples typed into the forms, replacements of a selected shape (its
// GUID and layer kept, one undo step), the values each form keeps in its
// profile section, and numbers in the user's way under a Spanish locale.

#include "forms/edit/widgets/tests/FormsFixture.h"

#include "cad/vcCadContour.h"
#include "cad/vcCadPolyline.h"
#include "forms/edit/ShapeBuilders.h"
#include "forms/edit/ShapeEdit.h"
#include "resources/StringTable.h"
#include "forms/edit/widgets/CCircleForm.h"
#include "forms/edit/widgets/PolygonForm.h"
#include "forms/edit/widgets/RectangleEllipseForm.h"
#include "forms/edit/widgets/StarForm.h"
#include "forms/edit/widgets/uiSpinButton.h"
#include "geometry/vdContour.h"
#include "tests/support/QtPrinters.h"
#include "forms/edit/widgets/uiPolylineForm.h"
#include "tests/support/TestShell.h"
#include "util/ProfileSettings.h"
#include "util/widgets/uiCommandEvent.h"

#include <QRadioButton>
#include <QSettings>

using namespace dz::util;
using namespace dz::forms;

namespace {

// Drives the circle, rectangle, ellipse, polygon and star forms through their real controls. An
// Open helper hosts a form in the fixture's tool box, the test types and clicks as a user would,
// and the outcome is read from the layer, the undo history, the message sink and the profile.
// Opening a form closes the one before it, so a pointer to an earlier form or its controls must
// not be used after the next Open. The forms also follow the selection: a fitting shape fills the
// edits and turns the OK button from creating into applying.
struct ShapeFormsFixture : FormsFixture {
    CCircleForm* OpenCircle()
    {
        return Open(std::make_unique<CCircleForm>(), CCircleForm::kTemplateId, CCircleForm::kTitleString,
                    CCircleForm::kImageId);
    }
    // One class serves both shapes, so the flag given to the constructor has to agree with the
    // template, title and image; choosing them all here keeps them in step.
    RectangleEllipseForm* OpenRectangleOrEllipse(bool rectangle)
    {
        return Open(std::make_unique<RectangleEllipseForm>(rectangle),
                    rectangle ? RectangleEllipseForm::kRectangleTemplate : RectangleEllipseForm::kEllipseTemplate,
                    rectangle ? RectangleEllipseForm::kRectangleTitle : RectangleEllipseForm::kEllipseTitle,
                    rectangle ? RectangleEllipseForm::kRectangleImage : RectangleEllipseForm::kEllipseImage);
    }
    PolygonForm* OpenPolygon()
    {
        return Open(std::make_unique<PolygonForm>(), PolygonForm::kTemplateId, PolygonForm::kTitleString,
                    PolygonForm::kImageId);
    }
    StarForm* OpenStar()
    {
        return Open(std::make_unique<StarForm>(), StarForm::kTemplateId, StarForm::kTitleString, StarForm::kImageId);
    }
    static QString TextOf(uiEditForm* form, int id) { return WindowText(form->Control(id)); }
    // The fallback "absent" tells a key that was never written from one stored as an empty text.
    static QString ProfileText(const QString& section, const QString& key)
    {
        return GetProfileStringValue(section, key, QStringLiteral("absent"));
    }
};

// The commands posted to the main window.
class CommandSpy : public QObject {
public:
    std::vector<int> commands;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Comparing the type first is what makes the downcast valid, since the filter sees every
        // event of the window.
        if (event->type() == uiCommandEvent::EventType())
            commands.push_back(static_cast<uiCommandEvent*>(event)->CommandId());
        // False lets the event go on to the window, so the spy only watches and changes nothing.
        return false;
    }
};

} // namespace

TEST_F(ShapeFormsFixture, F4InADrawingFormPostsTheSnappingOptions)
{
    TestShell shell;
    CommandSpy spy;
    shell.window.installEventFilter(&spy);
    std::vector<QWidget*> edits;
    edits.push_back(OpenCircle()->Control(CCircleForm::kCentreX));
    // Only the newest entry of edits is ever used, because the entries before it belong to forms
    // that have since been closed.
    QTest::keyClick(edits.back(), Qt::Key_F4);
    edits.push_back(OpenPolygon()->Control(PolygonForm::kCentreX));
    QTest::keyClick(edits.back(), Qt::Key_F4);
    edits.push_back(OpenStar()->Control(StarForm::kCentreX));
    QTest::keyClick(edits.back(), Qt::Key_F4);
    auto* polyline = Open(std::make_unique<uiPolylineForm>(), uiPolylineForm::kTemplateId,
                          uiPolylineForm::kTitleString, uiPolylineForm::kImageId);
    QTest::keyClick(polyline->Control(uiPolylineForm::kX), Qt::Key_F4);
    // The rectangle form has no accelerator.
    QTest::keyClick(OpenRectangleOrEllipse(true)->Control(RectangleEllipseForm::kWidth), Qt::Key_F4);
    // The commands are posted, not sent, so they reach the spy only when the events are processed.
    QCoreApplication::processEvents();
    // Four forms give four commands; a fifth entry would mean that the rectangle form had answered
    // F4 too.
    EXPECT_EQ(spy.commands, (std::vector<int>{33151, 33151, 33151, 33151}));
}

TEST_F(ShapeFormsFixture, AFormTakesTheWholeToolBoxAndItsCloseButtonGivesItBack)
{
    CCircleForm* form = OpenCircle();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(box.toolbox.HasForm());
    // The tool box shows either groups or a form, so hosting one leaves no groups at all.
    EXPECT_EQ(box.toolbox.Groups().size(), 0u);
    EXPECT_TRUE(document.IsCurrentTool(QStringLiteral("vcDrawCircleTool")));
    Click(form->Control(uiEditForm::IDCANCEL));
    Settle();
    EXPECT_FALSE(box.toolbox.HasForm());
    // The close button runs the close handler, which has the groups filled in again, once.
    EXPECT_EQ(box.refills, 1);
    EXPECT_TRUE(document.IsCurrentTool(QStringLiteral("vcSelectTool")));

    // Showing another form closes the first without its close handler; the
    // first form's destructor brings the select tool, the second its tool.
    OpenCircle();
    ASSERT_NE(OpenStar(), nullptr);
    // Still 1 after two more forms: replacing a form does not refill the groups that the next form
    // would remove at once.
    EXPECT_EQ(box.refills, 1);
    EXPECT_TRUE(document.IsCurrentTool(QStringLiteral("vcDrawStarTool")));
}

TEST_F(ShapeFormsFixture, TheCircleFormsDiameterAndItsProfile)
{
    CCircleForm* form = OpenCircle();
    ASSERT_NE(form, nullptr);
    Click(form->Control(CCircleForm::kDiameter));
    EXPECT_EQ(TextOf(form, CCircleForm::kSizeLabel), QStringLiteral("D:"));
    // With the diameter chosen, 10 is the full width, so the circle's box measures 10 across and
    // its radius is 5.
    Type(form->Control(CCircleForm::kSize), QStringLiteral("10"));
    Click(form->Control(uiEditForm::IDOK));
    ASSERT_EQ(Layer().Count(), 1);
    EXPECT_NEAR(Layer().GetLastObject()->GetBoundingBox().XLength(), 10.0, 1e-9);
    EXPECT_EQ(NewestUndoText(), kUndoCreateCircle);
    // The profile holds the radius, with ten decimals, even when a diameter was typed; UseDiameter
    // is stored beside it and only says how the size is shown.
    EXPECT_EQ(ProfileText(QStringLiteral("uiCircleForm"), QStringLiteral("Radius")), QStringLiteral("5.0000000000"));
    EXPECT_EQ(GetProfileIntValue(QStringLiteral("uiCircleForm"), QStringLiteral("UseDiameter"), 0), 1);

    // Back to the radius: the edit shows 5, the label "R:", the radius stays.
    Click(form->Control(CCircleForm::kRadius));
    EXPECT_EQ(TextOf(form, CCircleForm::kSize), QStringLiteral("5.0"));
    EXPECT_EQ(TextOf(form, CCircleForm::kSizeLabel), QStringLiteral("R:"));
    EXPECT_EQ(form->Radius(), 5.0);

    // An empty edit is named, as the other forms name it, and nothing is
    // made.
    Type(form->Control(CCircleForm::kCentreX), QString());
    sink.Clear();
    // Applies without going through the button. The refusal must leave the layer with the one
    // circle made before.
    form->Apply(false);
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_TRUE(sink.Messages()[0].text.contains(QStringLiteral("«X» está vacío"))) << qPrintable(sink.Messages()[0].text);
    EXPECT_EQ(Layer().Count(), 1);
}

// Typing "1,5mm", "abc" or "-5" into the size greyed Crear, so that the
// user never learnt what was wrong, where the centre's fields and the
// rectangle form's name the field: the size keeps Crear enabled, and
// pressing it names the field by its radio's word and shows the text.
TEST_F(ShapeFormsFixture, AWrongSizeIsNamedAsTheOtherFieldsAreAndNothingIsMade)
{
    CCircleForm* form = OpenCircle();
    ASSERT_NE(form, nullptr);
    struct Case {
        const char* typed;
        bool diameter;
        int message;  // 44100 no number, 3401 not above zero
    };
    // All the cases use the same open form: a refused size makes nothing and keeps the form open,
    // so the layer is still empty when the next case begins.
    for (const Case c : {Case{"1,5mm", false, 44100}, Case{"abc", false, 44100}, Case{"-5", false, 3401},
                         Case{"0", true, 3401}}) {
        SCOPED_TRACE(c.typed);
        Click(form->Control(c.diameter ? CCircleForm::kDiameter : CCircleForm::kRadius));
        Type(form->Control(CCircleForm::kSize), QString::fromLatin1(c.typed));
        Settle();
        // An assertion, because a click on a disabled button would do nothing and the missing
        // message below would then point at the wrong cause.
        ASSERT_TRUE(form->Control(uiEditForm::IDOK)->isEnabled());
        sink.Clear();
        Click(form->Control(uiEditForm::IDOK));
        ASSERT_EQ(sink.Messages().size(), 1u);
        const QString& text = sink.Messages()[0].text;
        // The name follows the chosen radio button, so the case of "0" must speak of the diameter
        // and the other three of the radius.
        const QString name = c.diameter ? QStringLiteral("«Diámetro»") : QStringLiteral("«Radio»");
        EXPECT_TRUE(text.contains(name)) << text.toStdString();
        EXPECT_TRUE(text.contains(u'«' + QString::fromLatin1(c.typed) + u'»')) << text.toStdString();
        // The same words as the other fields' refusals.
        const QString heading = dz::resources::ResourceString(c.message).section(QStringLiteral("<br>"), 0, 0);
        // Only the part of the resource string before its first line break is compared, as what
        // follows depends on the field and the typed text.
        EXPECT_TRUE(text.startsWith(heading)) << text.toStdString();
        EXPECT_EQ(Layer().Count(), 0);
        // The focus goes to the refused field, so that the user can correct it straight away.
        EXPECT_TRUE(form->Control(CCircleForm::kSize)->hasFocus());
    }
}

TEST_F(ShapeFormsFixture, ASelectedCircleIsReplacedKeepingItsGuidAndLayerInOneStep)
{
    // The circle is built from its diameter of 10, whereas the form shows a radius, hence the
    // "5.0" expected below.
    vcCadObject* circle = Add(CreateCircleObject(10, {20, 20}, 0.001));
    const GUID id = circle->GetId();
    Select(circle);
    CCircleForm* form = OpenCircle();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(TextOf(form, uiEditForm::IDOK), QStringLiteral("Aplicar"));
    EXPECT_EQ(TextOf(form, CCircleForm::kSize), QStringLiteral("5.0"));

    // Values within the tolerances only empty the selection.
    Type(form->Control(CCircleForm::kSize), QStringLiteral("5.0005"));
    Click(form->Control(uiEditForm::IDOK));
    EXPECT_EQ(document.GetSelection().Count(), 0);
    EXPECT_EQ(UndoCount(), 0);

    // The apply above emptied the selection, so the circle has to be selected again; without that,
    // the next one would create a second circle.
    Select(circle);
    Type(form->Control(CCircleForm::kSize), QStringLiteral("7"));
    Click(form->Control(uiEditForm::IDOK));
    ASSERT_EQ(Layer().Count(), 1);
    // Fetched from the layer instead of through circle, because the edit puts a new object in the
    // old one's place; only the GUID and the layer carry over.
    vcCadObject* replaced = Layer().GetLastObject();
    EXPECT_EQ(replaced->GetId(), id);
    EXPECT_EQ(replaced->GetLayerId(), Layer().GetId());
    // A radius of 7 gives a width of 14, around the same centre at 20.
    EXPECT_NEAR(replaced->GetBoundingBox().XLength(), 14.0, 1e-9);
    EXPECT_NEAR(replaced->GetBoundingBox().Centre().x, 20.0, 1e-9);
    EXPECT_EQ(document.GetSelection().GetHead(), replaced);
    EXPECT_EQ(UndoCount(), 1);
    EXPECT_EQ(NewestUndoText(), kUndoEditShape);
    // Undo brings back the width of 10 under the same GUID, so the GUID identifies the shape on
    // both sides of the step.
    document.OnEditUndo();
    ASSERT_EQ(Layer().Count(), 1);
    EXPECT_EQ(Layer().GetLastObject()->GetId(), id);
    EXPECT_NEAR(Layer().GetLastObject()->GetBoundingBox().XLength(), 10.0, 1e-9);
}

TEST_F(ShapeFormsFixture, CirclesAreFourQuarterArcsOrEllipsesOfEqualSides)
{
    CCircleForm* form = OpenCircle();
    ASSERT_NE(form, nullptr);
    // The axes differ by 0.0005, below the 0.001 given as tolerance, so this passes for a circle;
    // the next differs by 0.01 and does not.
    const auto round = CreateEllipseObject(10.0, 10.0005, {0, 0}, 0.001);
    const auto oval = CreateEllipseObject(10.0, 10.01, {0, 0}, 0.001);
    EXPECT_TRUE(form->IsCircleObject(round.get()));
    EXPECT_FALSE(form->IsCircleObject(oval.get()));
    EXPECT_FALSE(form->IsCircleObject(nullptr));
    // Opening with something else selected empties the selection.
    vcCadObject* square = Add(CreateRectangleObject(5, 5, {0, 0}, 0, 0.001));
    Select(square);
    // A square is no circle, so the form cannot edit it. Dropping the selection keeps a later OK
    // from replacing the square.
    OpenCircle();
    EXPECT_EQ(document.GetSelection().Count(), 0);
}

TEST_F(ShapeFormsFixture, TheRectangleFormsWorkedExamples)
{
    RectangleEllipseForm* form = OpenRectangleOrEllipse(true);
    ASSERT_NE(form, nullptr);
    // With the bottom left as anchor, (0, 0) is a corner and not the centre: the rectangle reaches
    // from there to (30, 20), and its contour starts at (0, 0).
    Click(form->Control(RectangleEllipseForm::kBottomLeft));
    Type(form->Control(RectangleEllipseForm::kAnchorX), QStringLiteral("0"));
    Type(form->Control(RectangleEllipseForm::kAnchorY), QStringLiteral("0"));
    Type(form->Control(RectangleEllipseForm::kWidth), QStringLiteral("30"));
    Type(form->Control(RectangleEllipseForm::kHeight), QStringLiteral("20"));
    Click(form->Control(uiEditForm::IDOK));
    ASSERT_EQ(Layer().Count(), 1);
    const vdContour* square = Layer().GetLastObject()->GetContour();
    EXPECT_EQ(square->GetSpanCount(), 4);
    EXPECT_EQ(square->StartPoint2D(), gePoint2(0, 0));
    EXPECT_EQ(NewestUndoText(), 329);
    // The new shape is not selected; the values are remembered.
    EXPECT_EQ(document.GetSelection().Count(), 0);
    // The chosen anchor is stored as an index, in which the bottom left is 3; the default of -1
    // would show that nothing was written.
    EXPECT_EQ(GetProfileIntValue(QStringLiteral("CreateRectangle"), QStringLiteral("AnchorIndex"), -1), 3);

    // Rounded outwards with 5: eight spans from (0, 5). A radius above half
    // the shorter side (15 of 20), which once gave square corners without a
    // word, is named with the most it may be, and nothing is made.
    Click(form->Control(RectangleEllipseForm::kOutward));
    EXPECT_TRUE(form->Control(RectangleEllipseForm::kCornerRadius)->isEnabled());
    Type(form->Control(RectangleEllipseForm::kCornerRadius), QStringLiteral("5"));
    Click(form->Control(uiEditForm::IDOK));
    const vdContour* rounded = Layer().GetLastObject()->GetContour();
    // Four sides and four corner arcs. The contour now starts at the end of the bottom left arc, 5
    // up the left side.
    EXPECT_EQ(rounded->GetSpanCount(), 8);
    EXPECT_EQ(rounded->StartPoint2D(), gePoint2(0, 5));
    Type(form->Control(RectangleEllipseForm::kCornerRadius), QStringLiteral("15"));
    sink.Clear();
    Click(form->Control(uiEditForm::IDOK));
    ASSERT_EQ(sink.Messages().size(), 1u);
    // The shorter side is 20, so the radius may be 10 at most. The message gives that limit and
    // the typed text.
    EXPECT_TRUE(sink.Messages()[0].text.contains(QStringLiteral("«Radio» tiene que ser como máximo 10.0: «15»")))
        << qPrintable(sink.Messages()[0].text);
    // The plain rectangle and the rounded one; the refused third attempt added nothing.
    EXPECT_EQ(Layer().Count(), 2);
}

// The sizes the shape forms remember were proposed unconverted in a job of
// the other units (a 50 x 30 mm rectangle as 50 x 30 inches): they, and
// the forms' own starting sizes, are proposed as the same physical length.
TEST_F(ShapeFormsFixture, RememberedAndStartingSizesAreProposedInTheJobsUnits)
{
    constexpr double kInch = 25.4;
    // Nothing remembered, in an inch job: 10 mm.
    ASSERT_TRUE(document.MaterialBlock().SetBlock(false, 4, 4, 0.4, 0, gePoint2(0, 0), 0));
    // Opened after the block was set, since the proposed sizes depend on the job's units at that
    // moment.
    RectangleEllipseForm* fresh = OpenRectangleOrEllipse(true);
    ASSERT_NE(fresh, nullptr);
    // The starting size of 10 mm is about 0.3937 inch.
    EXPECT_DOUBLE_EQ(fresh->Width(), 10.0 / kInch);
    EXPECT_DOUBLE_EQ(fresh->Height(), 10.0 / kInch);

    // Made in a millimetre job...
    ASSERT_TRUE(document.MaterialBlock().SetBlock(true, 100, 60, 10, 0, gePoint2(0, 0), 0));
    RectangleEllipseForm* rectangle = OpenRectangleOrEllipse(true);
    ASSERT_NE(rectangle, nullptr);
    Type(rectangle->Control(RectangleEllipseForm::kWidth), QStringLiteral("50"));
    Type(rectangle->Control(RectangleEllipseForm::kHeight), QStringLiteral("30"));
    Click(rectangle->Control(RectangleEllipseForm::kOutward));
    Type(rectangle->Control(RectangleEllipseForm::kCornerRadius), QStringLiteral("10"));
    // Pressing OK is what stores the values; the later forms are new objects and can know them
    // only from there.
    Click(rectangle->Control(uiEditForm::IDOK));
    CCircleForm* circle = OpenCircle();
    ASSERT_NE(circle, nullptr);
    // Picked to come out round in inches: a centre of 25.4 mm is 1 inch and a radius of 12.7 mm is
    // 0.5.
    Type(circle->Control(CCircleForm::kCentreX), QStringLiteral("25.4"));
    Type(circle->Control(CCircleForm::kSize), QStringLiteral("12.7"));
    Click(circle->Control(uiEditForm::IDOK));
    ASSERT_EQ(Layer().Count(), 2);

    // ... proposed in the inch job as the same lengths.
    ASSERT_TRUE(document.MaterialBlock().SetBlock(false, 4, 4, 0.4, 0, gePoint2(0, 0), 0));
    // Both pointers are assigned anew, because the forms they named were closed when others were
    // opened.
    rectangle = OpenRectangleOrEllipse(true);
    ASSERT_NE(rectangle, nullptr);
    EXPECT_DOUBLE_EQ(rectangle->Width(), 50.0 / kInch);
    EXPECT_DOUBLE_EQ(rectangle->Height(), 30.0 / kInch);
    Click(rectangle->Control(RectangleEllipseForm::kOutward));
    // The corner radius of 10 mm is also about 0.3937 inch; it is compared within 1e-4, more
    // loosely than the two sizes above.
    EXPECT_NEAR(rectangle->GetCornerRadius(), 10.0 / kInch, 1e-4);
    circle = OpenCircle();
    ASSERT_NE(circle, nullptr);
    EXPECT_DOUBLE_EQ(circle->CentreX(), 1.0);
    EXPECT_DOUBLE_EQ(circle->Radius(), 0.5);
}

// A width of "-5" or "0" greyed Crear, so that the user never learnt what
// was wrong: Crear stays enabled, and pressing it names the field and its
// text and makes nothing, in the rectangle form and the ellipse form alike.
TEST_F(ShapeFormsFixture, TheRectangleAndEllipseFormsNameAWrongSizeInsteadOfGreyingCrear)
{
    struct Case {
        bool rectangle;
        int field;
        const char* name;
        const char* typed;
        int message;  // 44100 no number, 3401 not above zero
    };
    for (const Case c : {Case{true, RectangleEllipseForm::kWidth, "Ancho (X)", "-5", 3401},
                         Case{true, RectangleEllipseForm::kWidth, "Ancho (X)", "0", 3401},
                         Case{true, RectangleEllipseForm::kHeight, "Alto (Y)", "2,5cm", 44100},
                         Case{false, RectangleEllipseForm::kHeight, "Alto (Y)", "-0.5", 3401}}) {
        SCOPED_TRACE(c.typed);
        // The form is opened afresh for each case because the rectangle and the ellipse need
        // different templates. Only one field is spoilt, while the other keeps its proposed size,
        // so the message can only be about the typed one.
        RectangleEllipseForm* form = OpenRectangleOrEllipse(c.rectangle);
        ASSERT_NE(form, nullptr);
        Type(form->Control(c.field), QString::fromLatin1(c.typed));
        Settle();
        ASSERT_TRUE(form->Control(uiEditForm::IDOK)->isEnabled());
        sink.Clear();
        Click(form->Control(uiEditForm::IDOK));
        ASSERT_EQ(sink.Messages().size(), 1u);
        const QString& text = sink.Messages()[0].text;
        EXPECT_TRUE(text.contains(u'«' + QString::fromUtf8(c.name) + u'»')) << text.toStdString();
        EXPECT_TRUE(text.contains(u'«' + QString::fromLatin1(c.typed) + u'»')) << text.toStdString();
        const QString heading = dz::resources::ResourceString(c.message).section(QStringLiteral("<br>"), 0, 0);
        EXPECT_TRUE(text.startsWith(heading)) << text.toStdString();
        EXPECT_EQ(Layer().Count(), 0);
        EXPECT_TRUE(form->Control(c.field)->hasFocus());
        // A size above zero in the same field is made.
        Type(form->Control(c.field), QStringLiteral("7"));
        Click(form->Control(uiEditForm::IDOK));
        EXPECT_EQ(Layer().Count(), 1);
        // Emptied so that the next case can again expect 0 shapes after the refusal and 1 after
        // the correction.
        Layer().DeleteAllObjects();
    }
}

TEST_F(ShapeFormsFixture, TheEllipseFormsDefaultAndCentredExamples)
{
    RectangleEllipseForm* form = OpenRectangleOrEllipse(false);
    ASSERT_NE(form, nullptr);
    // The ellipse's template has no corner radius, and Control answers null for an id that is not
    // there.
    EXPECT_EQ(form->Control(RectangleEllipseForm::kCornerRadius), nullptr);
    // Nothing stored: a 10 by 10 ellipse around (0, 0).
    Click(form->Control(uiEditForm::IDOK));
    ASSERT_EQ(Layer().Count(), 1);
    // The anchor starts at the centre, so 10 by 10 around (0, 0) reaches from -5 to 5 both ways.
    EXPECT_EQ(Layer().GetLastObject()->GetBoundingBox(), geBox2(-5, -5, 5, 5));
    EXPECT_EQ(NewestUndoText(), 343);

    Type(form->Control(RectangleEllipseForm::kWidth), QStringLiteral("40"));
    Type(form->Control(RectangleEllipseForm::kHeight), QStringLiteral("20"));
    Click(form->Control(uiEditForm::IDOK));
    const vdContour* ellipse = Layer().GetLastObject()->GetContour();
    // The contour starts at the lowest point of the ellipse, half the height of 20 below the
    // centre.
    EXPECT_EQ(ellipse->StartPoint2D(), gePoint2(0, -10));
    EXPECT_TRUE(IsEllipseContour(ellipse));
}

TEST_F(ShapeFormsFixture, ASelectedRectanglesCornersAndAnchor)
{
    // 30 by 20 from (10, 10) puts the top right corner at (40, 30), the point shown once that
    // anchor is chosen.
    vcCadObject* rectangle = Add(CreateRectangleObject(30, 20, {10, 10}, 0, 0.001));
    const GUID id = rectangle->GetId();
    Select(rectangle);
    RectangleEllipseForm* form = OpenRectangleOrEllipse(true);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(TextOf(form, uiEditForm::IDOK), QStringLiteral("Aplicar"));

    // Another anchor shows the shape's point without changing the shape.
    Click(form->Control(RectangleEllipseForm::kTopRight));
    EXPECT_EQ(TextOf(form, RectangleEllipseForm::kAnchorX), QStringLiteral("40.0"));
    EXPECT_EQ(TextOf(form, RectangleEllipseForm::kAnchorY), QStringLiteral("30.0"));
    EXPECT_EQ(UndoCount(), 0);

    // Inward corners of the typed radius, at the same place, one step.
    Click(form->Control(RectangleEllipseForm::kInward));
    Type(form->Control(RectangleEllipseForm::kCornerRadius), QStringLiteral("4"));
    Click(form->Control(uiEditForm::IDOK));
    ASSERT_EQ(Layer().Count(), 1);
    double corner = 0;
    ASSERT_TRUE(IsRectangleContour(Layer().GetLastObject()->GetContour(), &corner));
    // The sign carries the direction: corners rounded inwards are reported as a negative radius,
    // here -4 for the typed 4.
    EXPECT_NEAR(corner, -4.0, 1e-9);
    // Inward corners cut into the shape and leave its extent alone, so the box is the one the
    // rectangle had before.
    EXPECT_EQ(Layer().GetLastObject()->GetBoundingBox(), geBox2(10, 10, 40, 30));
    EXPECT_EQ(Layer().GetLastObject()->GetId(), id);
    EXPECT_EQ(UndoCount(), 1);
}

TEST_F(ShapeFormsFixture, ThePolygonFormsCountsAndReplacement)
{
    PolygonForm* form = OpenPolygon();
    ASSERT_NE(form, nullptr);
    auto* spin = static_cast<uiSpinButton*>(form->Control(PolygonForm::kSidesSpin));
    // A step of +1 lowers the count and a step of -1 raises it. Five steps are enough to reach the
    // minimum of 3 and show that it holds there; the single step back then gives 4.
    for (int i = 0; i < 5; ++i)
        spin->Step(1);
    EXPECT_EQ(TextOf(form, PolygonForm::kSides), QStringLiteral("3"));
    spin->Step(-1);
    EXPECT_EQ(form->GetSides(), 4);
    // A typed count beyond the limit is named and stays as typed; nothing
    // is made.
    Type(form->Control(PolygonForm::kSides), QStringLiteral("2000000000"));
    // The radius is valid, so the only message is the one about the number of sides.
    Type(form->Control(PolygonForm::kRadius), QStringLiteral("10"));
    Click(form->Control(uiEditForm::IDOK));
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_TRUE(sink.Messages()[0].text.contains(QStringLiteral("«Número de caras» tiene que estar entre 3 y 1000")))
        << qPrintable(sink.Messages()[0].text);
    // The typed text is left alone and not cut to the limit, so the user sees what was refused.
    EXPECT_EQ(TextOf(form, PolygonForm::kSides), QStringLiteral("2000000000"));
    EXPECT_EQ(Layer().Count(), 0);
    Type(form->Control(PolygonForm::kSides), QStringLiteral("1000"));
    Click(form->Control(uiEditForm::IDOK));
    EXPECT_EQ(form->GetSides(), kMaxShapeCount);
    // This step would raise the count above 1000, so it must change nothing.
    spin->Step(-1);
    EXPECT_EQ(form->GetSides(), kMaxShapeCount);
    ASSERT_EQ(Layer().Count(), 1);
    EXPECT_EQ(NewestUndoText(), 514);
    EXPECT_EQ(GetProfileIntValue(QStringLiteral("uiPolygonForm"), QStringLiteral("NumSides"), 0), kMaxShapeCount);

    // Only the count changed: the same centre and radius with 6 sides.
    vcCadObject* polygon = Layer().GetLastObject();
    const GUID id = polygon->GetId();
    // Selecting the polygon fills the open form from it, so the OK below replaces this polygon and
    // creates no second one.
    Select(polygon);
    Type(form->Control(PolygonForm::kSides), QStringLiteral("6"));
    Click(form->Control(uiEditForm::IDOK));
    // The contour itself is measured, which shows that the radius of 10 survived the change from
    // 1000 sides to 6.
    const auto shape = IsPolygonContour(Layer().GetLastObject()->GetContour());
    ASSERT_TRUE(shape.has_value());
    EXPECT_EQ(shape->sides, 6);
    EXPECT_NEAR(shape->radius, 10, 1e-9);
    EXPECT_EQ(Layer().GetLastObject()->GetId(), id);
    EXPECT_EQ(Layer().Count(), 1);
}

TEST_F(ShapeFormsFixture, TheStarFormsPercentageAndRememberedCount)
{
    StarForm* form = OpenStar();
    ASSERT_NE(form, nullptr);
    auto* percent = static_cast<uiSpinButton*>(form->Control(StarForm::kPercentSpin));
    Type(form->Control(StarForm::kPercent), QStringLiteral("2"));
    // The first step goes from 2 to 1 and the second must stop there, as 1 is the smallest
    // percentage allowed.
    percent->Step(1);
    percent->Step(1);
    EXPECT_EQ(TextOf(form, StarForm::kPercent), QStringLiteral("1"));
    Type(form->Control(StarForm::kPercent), QStringLiteral("150"));
    Type(form->Control(StarForm::kPoints), QStringLiteral("7"));
    Type(form->Control(StarForm::kRadius), QStringLiteral("10"));
    // The button stays enabled even with 150 in the percentage; the range is checked when it is
    // pressed. The radius is printed on failure to help find the cause.
    ASSERT_TRUE(form->Control(uiEditForm::IDOK)->isEnabled()) << TextOf(form, StarForm::kRadius).toStdString();
    Click(form->Control(uiEditForm::IDOK));
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_TRUE(sink.Messages()[0].text.contains(QStringLiteral("«Porcentaje Interno del Radio» tiene que estar entre 1 y 99")))
        << qPrintable(sink.Messages()[0].text);
    EXPECT_EQ(TextOf(form, StarForm::kPercent), QStringLiteral("150"));
    EXPECT_EQ(Layer().Count(), 0);
    Type(form->Control(StarForm::kPercent), QStringLiteral("99"));
    Click(form->Control(uiEditForm::IDOK));
    // Would go up to 100, outside the range, so the percentage stays at 99.
    percent->Step(-1);
    EXPECT_EQ(form->GetInnerPercent(), 99);
    ASSERT_EQ(Layer().Count(), 1);
    EXPECT_EQ(NewestUndoText(), 515);
    EXPECT_EQ(dz::resources::ResourceString(515), QStringLiteral("Crear estrella"));

    // Reopened, the form shows 7 points again.
    box.toolbox.ClearForms();
    StarForm* again = OpenStar();
    EXPECT_EQ(TextOf(again, StarForm::kPoints), QStringLiteral("7"));

    // A selected star of 40 percent fills the form with 40.
    vcCadObject* star = Add(CreateStarObject({50, 50}, 10, 4, 5, 0.001));
    // The star is selected while the form is already open, so the form has to follow the selection
    // and not read it only on opening.
    Select(star);
    EXPECT_EQ(TextOf(again, StarForm::kPercent), QStringLiteral("40"));
    EXPECT_EQ(TextOf(again, StarForm::kPoints), QStringLiteral("5"));
    EXPECT_EQ(TextOf(again, uiEditForm::IDOK), QStringLiteral("Aplicar"));
}

TEST_F(ShapeFormsFixture, ANewShapeGoesToTheHiddenActiveLayerAndShowsIt)
{
    Layer().SetVisible(false);
    PolygonForm* form = OpenPolygon();
    ASSERT_NE(form, nullptr);
    // Nothing is typed: the form's starting values must be enough to make a shape.
    Click(form->Control(uiEditForm::IDOK));
    // Adding to a hidden layer makes it visible, as the user would otherwise see no result from
    // pressing OK.
    EXPECT_TRUE(Layer().IsVisible());
    EXPECT_EQ(Layer().Count(), 1);
}

TEST_F(ShapeFormsFixture, UnderASpanishLocaleNumbersAreWrittenAndReadWithAComma)
{
    // Set for the whole program and before the form is opened, so that the form's first texts
    // already follow it.
    LocaleNumberFormat::SetProgram(LocaleNumberFormat(QLocale(QLocale::Spanish, QLocale::Spain)));
    CCircleForm* form = OpenCircle();
    ASSERT_NE(form, nullptr);
    Type(form->Control(CCircleForm::kSize), QStringLiteral("12,5"));
    Click(form->Control(uiEditForm::IDOK));
    EXPECT_EQ(form->Radius(), 12.5);
    Type(form->Control(CCircleForm::kSize), QStringLiteral("12.5"));
    Click(form->Control(uiEditForm::IDOK));
    // The point is accepted beside the comma. Taken for a thousands separator, "12.5" would have
    // become 125.
    EXPECT_EQ(form->Radius(), 12.5);
    form->SetCentre({-1.25, 3});
    // Values set by code pass through the same format as typed ones, so the edit shows a comma.
    EXPECT_EQ(TextOf(form, CCircleForm::kCentreX), QStringLiteral("-1,25"));
    // The size was last typed with a point and is now shown with a comma, so the form has written
    // its own text over it.
    EXPECT_EQ(TextOf(form, CCircleForm::kSize), QStringLiteral("12,5"));
    // The profile keeps the point whatever the locale, so that a value stored under one locale can
    // be read under another.
    EXPECT_EQ(ProfileText(QStringLiteral("uiCircleForm"), QStringLiteral("Radius")), QStringLiteral("12.5000000000"));
}
