// The move, rotate, size, mirror and array-copy forms on real widgets,
// driven by QTest, and the node properties dialog: what the forms show and
// grey, what "Aplicar", the mirror buttons and "Copiar" do to the
// selection, one undo step each, values kept between openings, and the
// clipboard left alone by mirror and array copies.

#include "forms/edit/widgets/tests/FormsFixture.h"

#include "cad/tests/support/DrawingFixtures.h"
#include "cad/vcCadBitmap.h"
#include "forms/edit/widgets/BlockCopyForm.h"
#include "forms/edit/widgets/MirrorForm.h"
#include "forms/edit/widgets/MoveForm.h"
#include "forms/edit/widgets/RotateForm.h"
#include "forms/edit/widgets/SizeForm.h"
#include "forms/edit/widgets/uiNodePropertiesDialog.h"
#include "forms/edit/widgets/uiModalRunner.h"
#include "forms/edit/widgets/uiSpinButton.h"
#include "util/ProfileSettings.h"
#include "util/widgets/WindowText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>

#include <cmath>
#include <functional>
#include <vector>

using namespace dz::util;

namespace {

// Types values into the transform forms, presses their buttons and compares the resulting boxes
// with figures that can be worked out by hand. The fixture supplies one square with sides of 20,
// and the forms work on the document's selection, so tests select before opening a form, or
// afterwards to see it follow. What a form did is then read from the selection's boxes, the undo
// list and the messages held by sink. The node dialog is built directly, without toolbox or
// selection. kTol absorbs the rounding of the rotations and scalings.
constexpr double kTol = 1e-6;

// Each edge is checked on its own with EXPECT, so one failure prints every edge that is off; what
// names the case where a test checks several boxes.
void ExpectBox(const geBox2& actual, const geBox2& expected, const char* what = "")
{
    EXPECT_NEAR(actual.minX, expected.minX, kTol) << what;
    EXPECT_NEAR(actual.minY, expected.minY, kTol) << what;
    EXPECT_NEAR(actual.maxX, expected.maxX, kTol) << what;
    EXPECT_NEAR(actual.maxY, expected.maxY, kTol) << what;
}

struct TransformFormsFixture : FormsFixture {
    vcCadObject* square = nullptr;  // (10, 10) to (30, 30)

    // These three forms keep values at class level that outlive both a form and a test, so they
    // are cleared before the first opening. Without this the expected start values, such as the
    // centre anchor and an angle of 0.0, would depend on which test ran before.
    TransformFormsFixture()
    {
        MoveForm::ResetValues();
        RotateForm::ResetValues();
        SizeForm::ResetValues();
        square = Add(SquareObject(10, 10, 20));
    }
    ~TransformFormsFixture() override
    {
        MoveForm::ResetValues();
        RotateForm::ResetValues();
        SizeForm::ResetValues();
    }
    // Works for a form class that carries kTemplateId, kTitleString and kImageId. Open takes the
    // form over; the returned pointer is good until the form is closed.
    template <class Form>
    Form* OpenForm()
    {
        return Open(std::make_unique<Form>(), Form::kTemplateId, Form::kTitleString, Form::kImageId);
    }
    geBox2 SelectionBox() { return document.GetSelection().GetBoundingBox(); }
    static QString TextOf(uiEditForm* form, int id) { return WindowText(form->Control(id)); }
    static bool Enabled(uiEditForm* form, int id) { return form->Control(id)->isEnabled(); }
    // The order is that of the selection, and the array tests rely on it to check the order of
    // copying. The boxes are copies, so later changes to the selection do not touch them.
    std::vector<geBox2> SelectedBoxes()
    {
        std::vector<geBox2> boxes;
        for (const vcCadObject* o : document.GetSelection())
            boxes.push_back(o->GetBoundingBox());
        return boxes;
    }
};

// ---- Move ------------------------------------------------------------------------

TEST_F(TransformFormsFixture, TheMoveFormFollowsTheSelectionAndItsMode)
{
    MoveForm* form = OpenForm<MoveForm>();
    ASSERT_TRUE(form);
    // Nothing selected: blanks, all greyed.
    EXPECT_EQ(TextOf(form, MoveForm::kX), " ");
    EXPECT_FALSE(Enabled(form, MoveForm::kX));
    EXPECT_FALSE(Enabled(form, uiEditForm::IDOK));
    EXPECT_FALSE(Enabled(form, MoveForm::kAbsolute));
    EXPECT_FALSE(Enabled(form, MoveForm::kAnchorTopLeft));

    Select(square);
    Settle();
    // The centre is the starting anchor: (10 + 30) / 2 = 20 on both axes.
    EXPECT_EQ(TextOf(form, MoveForm::kX), "20.0");
    EXPECT_EQ(TextOf(form, MoveForm::kY), "20.0");
    // The current centre typed again moves nothing.
    Click(form->Control(uiEditForm::IDOK));
    // A move by (0, 0) must leave no undo step, which is why the count further down is 2 after
    // three presses.
    EXPECT_EQ(UndoCount(), 0);
    // Another anchor shows its coordinates at once.
    Click(form->Control(MoveForm::kAnchorTopLeft));
    EXPECT_EQ(TextOf(form, MoveForm::kX), "10.0");
    EXPECT_EQ(TextOf(form, MoveForm::kY), "30.0");
    // The typed position is where the anchor goes: from (10, 30) to (0, 50) is a move by (-10,
    // 20), which takes the box to x 0 to 20 and y 30 to 50.
    Type(form->Control(MoveForm::kX), QStringLiteral("0"));
    Type(form->Control(MoveForm::kY), QStringLiteral("50"));
    Click(form->Control(uiEditForm::IDOK));
    ExpectBox(SelectionBox(), {0, 30, 20, 50});
    EXPECT_EQ(NewestUndoText(), 320);

    // Relative: the anchors grey and the edits return to 0 after each apply.
    Click(form->Control(MoveForm::kRelative));
    EXPECT_FALSE(Enabled(form, MoveForm::kAnchorTopLeft));
    EXPECT_EQ(TextOf(form, MoveForm::kX), "0.0");
    // Only X is typed; Y still reads 0, so the box shifts by 5 along x alone. The return to 0.0
    // afterwards keeps a second press from repeating the shift.
    Type(form->Control(MoveForm::kX), QStringLiteral("5"));
    Click(form->Control(uiEditForm::IDOK));
    ExpectBox(SelectionBox(), {5, 30, 25, 50});
    EXPECT_EQ(TextOf(form, MoveForm::kX), "0.0");
    EXPECT_EQ(UndoCount(), 2);

    // Closing puts the select tool back into selection mode; reopening
    // keeps the anchor and the mode.
    box.toolbox.ClearForms();
    // Starts at -1, so the 0 checked below can only have been written by the call.
    int mode = -1;
    EXPECT_TRUE(document.IsSelectToolActive(&mode));
    EXPECT_EQ(mode, 0);
    MoveForm* again = OpenForm<MoveForm>();
    EXPECT_TRUE(again->findChild<QWidget*>() != nullptr);
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(again->Control(MoveForm::kRelative))->isChecked());
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(again->Control(MoveForm::kAnchorTopLeft))->isChecked());

    // One undo step brings the former position back.
    document.OnEditUndo();
    // Two steps were recorded, so it takes two undos: the first removes the shift by 5, the second
    // the move by (-10, 20).
    document.OnEditUndo();
    ExpectBox(square->GetBoundingBox(), {10, 10, 30, 30});
}

// ---- Rotate ----------------------------------------------------------------------

TEST_F(TransformFormsFixture, RotatingNinetyThreeTimesTurnsAboutOneCorner)
{
    Select(square);
    RotateForm* form = OpenForm<RotateForm>();
    ASSERT_TRUE(form);
    EXPECT_EQ(TextOf(form, RotateForm::kAngle), "0.0");
    Click(form->Control(RotateForm::kAnchorTopLeft));
    Type(form->Control(RotateForm::kAngle), QStringLiteral("90"));
    // The first turn carries the box to x 10 to 30, y 30 to 50, whose own top-left corner is (10,
    // 50). The point (10, 30) must therefore be remembered between presses and not read again from
    // the box.
    for (int i = 0; i < 3; ++i)
        Click(form->Control(uiEditForm::IDOK));
    // 270 degrees about the first box's top-left corner (10, 30): a quarter
    // turn clockwise about it. Turning about each new box's corner would
    // end elsewhere.
    ExpectBox(SelectionBox(), {-10, 10, 10, 30});
    EXPECT_EQ(UndoCount(), 3);
    EXPECT_EQ(NewestUndoText(), 304);
}

TEST_F(TransformFormsFixture, BitmapsAreDeselectedWithMessage425AndNotTurned)
{
    QImage image(4, 4, QImage::Format_Indexed8);
    image.setColorCount(256);
    image.fill(0);
    auto bitmap = std::make_unique<vcCadBitmap>(image, gePoint2(40, 0), 10.0, 10.0);
    // Taken before the move below, which leaves bitmap empty; the layer owns the object from then
    // on.
    vcCadObject* raw = bitmap.get();
    document.GetLayerManager().GetBitmapLayer()->AddObject(std::move(bitmap));
    Select(raw);
    RotateForm* form = OpenForm<RotateForm>();
    Type(form->Control(RotateForm::kAngle), QStringLiteral("45"));
    Click(form->Control(uiEditForm::IDOK));
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_TRUE(sink.Messages()[0].text.contains(QStringLiteral("no se pueden rotar")));
    EXPECT_TRUE(document.GetSelection().IsEmpty());
    EXPECT_EQ(UndoCount(), 0);
}

// ---- Size ------------------------------------------------------------------------

TEST_F(TransformFormsFixture, TheSizeFormLinksAndScalesAboutTheAnchor)
{
    Select(square);
    SizeForm* form = OpenForm<SizeForm>();
    ASSERT_TRUE(form);
    EXPECT_EQ(TextOf(form, SizeForm::kWidth), "20.0");
    Click(form->Control(SizeForm::kAnchorTopLeft));
    Type(form->Control(SizeForm::kWidth), QStringLiteral("40"));
    // The edits are linked by the selection's proportion: height = 40 x 20 / 20 = 40.
    EXPECT_EQ(TextOf(form, SizeForm::kHeight), "40.0");
    Click(form->Control(uiEditForm::IDOK));
    // The top-left corner (10, 30) stays put and the box grows right and down: x to 10 + 40 = 50,
    // y down to 30 - 40 = -10.
    ExpectBox(SelectionBox(), {10, -10, 50, 30});
    EXPECT_EQ(NewestUndoText(), 305);
}

// Typing "0", "-5" or "abc" into a size greyed "Aplicar", so that the user
// never learnt what was wrong: "Aplicar" stays enabled, names the field and
// its text and scales nothing; the other edit does not follow the value.
TEST_F(TransformFormsFixture, TheSizeFormNamesASizeItCannotTakeInsteadOfGreyingAplicar)
{
    Select(square);
    SizeForm* form = OpenForm<SizeForm>();
    ASSERT_TRUE(form);
    struct Case {
        int field;
        const char* name;
        const char* typed;
    };
    for (const Case c : {Case{SizeForm::kWidth, "Ancho (X)", "0"}, Case{SizeForm::kHeight, "Alto (Y)", "-5"},
                         Case{SizeForm::kWidth, "Ancho (X)", "abc"}}) {
        SCOPED_TRACE(c.typed);
        Type(form->Control(c.field), QString::fromLatin1(c.typed));
        ASSERT_TRUE(Enabled(form, uiEditForm::IDOK));
        EXPECT_EQ(TextOf(form, c.field == SizeForm::kWidth ? SizeForm::kHeight : SizeForm::kWidth), "20.0");
        sink.Clear();
        Click(form->Control(uiEditForm::IDOK));
        ASSERT_EQ(sink.Messages().size(), 1u);
        const QString& text = sink.Messages()[0].text;
        EXPECT_TRUE(text.contains(u'«' + QString::fromUtf8(c.name) + u'»')) << text.toStdString();
        EXPECT_TRUE(text.contains(u'«' + QString::fromLatin1(c.typed) + u'»')) << text.toStdString();
        ExpectBox(SelectionBox(), {10, 10, 30, 30});
        EXPECT_EQ(UndoCount(), 0);
        // Puts the field right again; otherwise the next case would start with two bad fields and
        // the message could name the wrong one.
        Type(form->Control(c.field), QStringLiteral("20.0"));
    }
    // A vertical line has no width to scale: its 0 is not refused.
    vcCadObject* line = Add(std::make_unique<vcCadContour>(OpenContour({{50, 0}, {50, 10}})));
    Select(line);
    Settle();
    sink.Clear();
    Type(form->Control(SizeForm::kHeight), QStringLiteral("30"));
    Click(form->Control(uiEditForm::IDOK));
    EXPECT_TRUE(sink.Messages().empty());
    // From the centre (50, 5) a height of 30 reaches 15 each way, -10 to 20, and x stays at 50.
    ExpectBox(SelectionBox(), {50, -10, 50, 20});
}

// The linked update divided by the selection's width of 0 when a width was
// typed for a vertical line.
TEST_F(TransformFormsFixture, TheLinkLeavesTheOtherEditForAZeroDimension)
{
    vcCadObject* line = Add(std::make_unique<vcCadContour>(OpenContour({{50, 0}, {50, 10}})));
    Select(line);
    SizeForm* form = OpenForm<SizeForm>();
    ASSERT_TRUE(form->GetList());
    EXPECT_EQ(form->CurrentWidth(), 0.0);
    // The proportion would need 5 / 0 here, so the height has to keep its 10.0; the finite check
    // catches an infinity or NaN that the text alone might hide.
    Type(form->Control(SizeForm::kWidth), QStringLiteral("5"));
    EXPECT_EQ(TextOf(form, SizeForm::kHeight), "10.0");
    EXPECT_TRUE(std::isfinite(form->CurrentHeight()));
}

// ---- Mirror ----------------------------------------------------------------------

TEST_F(TransformFormsFixture, MirrorCopiesLieBesideTheEdgeAndLeaveTheClipboard)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("lo que el usuario copió"));
    MirrorForm* form = OpenForm<MirrorForm>();
    ASSERT_TRUE(form);
    EXPECT_FALSE(Enabled(form, MirrorForm::kLeft));
    EXPECT_FALSE(Enabled(form, MirrorForm::kCopy));
    Select(square);
    Settle();
    Click(form->Control(MirrorForm::kCopy));
    Click(form->Control(MirrorForm::kLeft));
    ASSERT_EQ(SelectedBoxes().size(), 1u);
    // The copy ends at 9.998, 0.002 short of the square's left edge at 10, and begins 20 further
    // left. The gap is part of the expected result, far above kTol.
    ExpectBox(SelectedBoxes()[0], {-10.002, 10, 9.998, 30});
    ExpectBox(square->GetBoundingBox(), {10, 10, 30, 30});
    EXPECT_EQ(Layer().Count(), 2);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("lo que el usuario copió"));
    // One undo takes the copy back.
    document.OnEditUndo();
    EXPECT_EQ(Layer().Count(), 1);

    // Ctrl with the box unticked copies too; a flip never copies.
    Click(form->Control(MirrorForm::kCopy));
    Select(square);
    QTest::mouseClick(form->Control(MirrorForm::kRight), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(Layer().Count(), 2);
    Click(form->Control(MirrorForm::kCopy));
    Click(form->Control(MirrorForm::kFlipHorizontal));
    EXPECT_EQ(Layer().Count(), 2);
}

// ---- Array copy ------------------------------------------------------------------

TEST_F(TransformFormsFixture, TheArrayFormCopiesInOrderAsOneStep)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("intacto"));
    vcCadObject* tall = Add(std::make_unique<vcCadContour>(SquareContour(0, 0, 10)));
    // A 10 x 20 box: the square and a point at (0, 20).
    tall->Transform(dz::geometry::ScalingMatrix2D(gePoint2(0, 0), geVector2(1, 2)));
    Select(tall);
    BlockCopyForm* form = OpenForm<BlockCopyForm>();
    ASSERT_TRUE(form);
    EXPECT_EQ(TextOf(form, BlockCopyForm::kSizeX), "10.0");
    EXPECT_EQ(TextOf(form, BlockCopyForm::kSizeY), "20.0");
    Type(form->Control(BlockCopyForm::kRows), QStringLiteral("3"));
    Type(form->Control(BlockCopyForm::kColumns), QStringLiteral("3"));
    Type(form->Control(BlockCopyForm::kSpacingX), QStringLiteral("5"));
    Type(form->Control(BlockCopyForm::kSpacingY), QStringLiteral("5"));
    Click(form->Control(uiEditForm::IDOK));
    const std::vector<geBox2> boxes = SelectedBoxes();
    ASSERT_EQ(boxes.size(), 9u);
    // Each step is the size plus the spacing: 10 + 5 = 15 along x and 20 + 5 = 25 along y. The
    // rows run to and fro, the first to the right, the second back to the left, the third to the
    // right again, and the test fails if the selection's order differs.
    const gePoint2 corners[] = {{0, 0}, {15, 0}, {30, 0}, {30, 25}, {15, 25}, {0, 25}, {0, 50}, {15, 50}, {30, 50}};
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(boxes[i].minX, corners[i].x, kTol) << i;
        EXPECT_NEAR(boxes[i].minY, corners[i].y, kTol) << i;
    }
    EXPECT_EQ(UndoCount(), 1);
    EXPECT_EQ(NewestUndoText(), 486);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("intacto"));
    document.OnEditUndo();
    EXPECT_EQ(Layer().Count(), 2);
    // Read while the form is still open, so the row count has to be stored by now and not at
    // closing; the default of 0 exposes a missing entry.
    EXPECT_EQ(GetProfileIntValue(QStringLiteral("uiBlockCopyForm"), QStringLiteral("RectNumRows"), 0), 3);
}

TEST_F(TransformFormsFixture, TheArrayFormsCountsAndCircularArray)
{
    Select(square);
    BlockCopyForm* form = OpenForm<BlockCopyForm>();
    // A typed 0 stays as typed (Copiar names it); the spin stops at 1.
    Type(form->Control(BlockCopyForm::kRows), QStringLiteral("0"));
    EXPECT_EQ(TextOf(form, BlockCopyForm::kRows), "0");
    Type(form->Control(BlockCopyForm::kRows), QStringLiteral("1"));
    // A positive step counts down and a negative one up: Step(1) at 1 would give 0 and is held at
    // 1, Step(-1) gives 2.
    static_cast<uiSpinButton*>(form->Control(BlockCopyForm::kRowsSpin))->Step(1);
    EXPECT_EQ(TextOf(form, BlockCopyForm::kRows), "1");
    static_cast<uiSpinButton*>(form->Control(BlockCopyForm::kRowsSpin))->Step(-1);
    EXPECT_EQ(TextOf(form, BlockCopyForm::kRows), "2");
    // Too many items are refused with a message, Copiar left on.
    Type(form->Control(BlockCopyForm::kRows), QStringLiteral("1000"));
    Type(form->Control(BlockCopyForm::kColumns), QStringLiteral("1000"));
    EXPECT_TRUE(Enabled(form, uiEditForm::IDOK));
    // Copy is called directly here for its result value, which a press of the button would not
    // hand back. 1000 x 1000 would be a million items.
    EXPECT_EQ(form->Copy(), ArrayCopyResult::Refused);
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(UndoCount(), 0);

    // Four items about (0, 0), turned clockwise.
    Click(form->Control(BlockCopyForm::kCircular));
    Type(form->Control(BlockCopyForm::kCentreX), QStringLiteral("0"));
    Type(form->Control(BlockCopyForm::kCentreY), QStringLiteral("0"));
    Type(form->Control(BlockCopyForm::kItems), QStringLiteral("4"));
    Type(form->Control(BlockCopyForm::kAngle), QStringLiteral("360"));
    Click(form->Control(uiEditForm::IDOK));
    const std::vector<geBox2> boxes = SelectedBoxes();
    ASSERT_EQ(boxes.size(), 4u);
    // Each item is turned by a further 360 / 4 = 90 degrees. A clockwise quarter turn takes (x, y)
    // to (y, -x), so x 10 to 30 and y 10 to 30 become x 10 to 30 and y -30 to -10.
    ExpectBox(boxes[1], {10, -30, 30, -10}, "-90");
    ExpectBox(boxes[2], {-30, -30, -10, -10}, "-180");
    ExpectBox(boxes[3], {-30, 10, -10, 30}, "-270");
}

// One row of one column, offsets of 0 and an angle of 0 greyed Copiar
// without a word, and a count typed as "abc" or "2,5" became 1 under the
// user's fingers: Copiar stays on and names the field, its text and what
// it must be; nothing is copied.
TEST_F(TransformFormsFixture, TheArrayFormNamesAValueItCannotCopyWith)
{
    Select(square);
    BlockCopyForm* form = OpenForm<BlockCopyForm>();
    const auto type = [form](int id, const char* text) { Type(form->Control(id), QString::fromLatin1(text)); };
    struct Case {
        const char* what;
        std::function<void()> set;
        const char* said;
    };
    // The cases share one form and build on the entries before them, so their order matters. The 0
    // spacing, for one, is still there when the rows become 0 and the columns -5, and the counts
    // have to be named first. Likewise the minimum for columns is 2 with one row but 1 with two
    // rows, as a lone item would copy nothing.
    const Case cases[] = {
        {"a count that is no number", [&] { type(BlockCopyForm::kColumns, "2,5"); },
         "El valor de «Columnas (X)» no es un número entero: «2,5»."},
        {"one row of one column", [&] { type(BlockCopyForm::kRows, "1"); type(BlockCopyForm::kColumns, "1"); },
         "El valor de «Columnas (X)» tiene que ser como mínimo 2: «1»."},
        {"offsets of 0", [&] {
             type(BlockCopyForm::kColumns, "3");
             Click(form->Control(BlockCopyForm::kOffsets));
             type(BlockCopyForm::kSpacingX, "0");
         }, "no puede ser cero: «0»."},
        {"no rows", [&] { type(BlockCopyForm::kRows, "0"); },
         "El valor de «Filas (Y)» tiene que ser como mínimo 1: «0»."},
        {"columns below 1", [&] { type(BlockCopyForm::kRows, "2"); type(BlockCopyForm::kColumns, "-5"); },
         "El valor de «Columnas (X)» tiene que ser como mínimo 1: «-5»."},
        {"a spacing beyond the drawing's reach", [&] {
             type(BlockCopyForm::kColumns, "3");
             // 1e7 is read as a number, ten million, so it is refused for its reach and not for
             // its form.
             type(BlockCopyForm::kSpacingX, "1e7");
         }, "Con el valor de «X del espaciado» el resultado llegaría a más de 1000000 unidades del origen"},
        {"an angle of 0", [&] {
             // The circular fields take over; the spacing of 1e7 is still typed in but must not be
             // complained about any more.
             Click(form->Control(BlockCopyForm::kCircular));
             type(BlockCopyForm::kAngle, "0");
         }, "no puede ser cero: «0»."},
        {"a single item", [&] {
             type(BlockCopyForm::kAngle, "360");
             type(BlockCopyForm::kItems, "-5");
         }, "El valor de «Nº de elementos» tiene que ser como mínimo 2: «-5»."},
        {"a centre beyond the drawing's reach", [&] {
             type(BlockCopyForm::kItems, "4");
             // The half turn, the third of four items, puts the square near x = 2 x 900000 - 10 =
             // 1799990, past the limit although the centre itself lies within it.
             type(BlockCopyForm::kCentreX, "900000");
         }, "Con el valor de «X del centro de rotación» el resultado llegaría a más de 1000000 unidades"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set();
        Settle();
        ASSERT_TRUE(Enabled(form, uiEditForm::IDOK));
        sink.Clear();
        Click(form->Control(uiEditForm::IDOK));
        ASSERT_EQ(sink.Messages().size(), 1u);
        EXPECT_TRUE(sink.Messages()[0].text.contains(QString::fromUtf8(c.said))) << sink.Messages()[0].text.toStdString();
        EXPECT_EQ(UndoCount(), 0);
        EXPECT_EQ(Layer().Count(), 1);
    }
    // A typed count that is no number stays as typed, for the user to see
    // what was named.
    Click(form->Control(BlockCopyForm::kRectangular));
    Type(form->Control(BlockCopyForm::kColumns), QStringLiteral("abc"));
    EXPECT_EQ(TextOf(form, BlockCopyForm::kColumns), "abc");
}

TEST_F(TransformFormsFixture, SpacingsOfAMillimetreFormShowInInches)
{
    // InMM marks the stored spacings as millimetres, so 25.4 and 50.8 come out as 1 and 2 inches.
    // The profile and the units are set before opening, when the form reads them.
    WriteProfileIntValue(QStringLiteral("uiBlockCopyForm"), QStringLiteral("InMM"), 1);
    WriteProfileDouble(QStringLiteral("uiBlockCopyForm"), QStringLiteral("RectXSpacing"), 25.4);
    WriteProfileDouble(QStringLiteral("uiBlockCopyForm"), QStringLiteral("RectySpacing"), 50.8);
    document.MaterialBlock().SetUnits(false, false);
    BlockCopyForm* form = OpenForm<BlockCopyForm>();
    EXPECT_EQ(TextOf(form, BlockCopyForm::kSpacingX), "1.0");
    EXPECT_EQ(TextOf(form, BlockCopyForm::kSpacingY), "2.0");
}

// ---- Node properties -------------------------------------------------------------

TEST_F(TransformFormsFixture, TheNodeDialogWaitsForAChangeAndCancelsOnEnter)
{
    uiNodePropertiesDialog dialog(gePoint2(1.23456789, -2), false);
    dialog.show();
    // setFocus takes effect only in an active window, so the dialog is activated before the edit
    // asks for focus.
    QApplication::setActiveWindow(&dialog);
    EXPECT_EQ(dialog.windowTitle(), " Propiedades del nodo");
    EXPECT_EQ(WindowText(dialog.Control(uiNodePropertiesDialog::kX)), "1.2346");
    EXPECT_EQ(WindowText(dialog.Control(uiNodePropertiesDialog::kXUnits)), "pulgadas");
    EXPECT_FALSE(dialog.Control(uiNodePropertiesDialog::IDOK)->isEnabled());
    auto* x = qobject_cast<QLineEdit*>(dialog.Control(uiNodePropertiesDialog::kX));
    x->setFocus();
    QTest::keyClick(x, Qt::Key_End);
    // Deleting the last digit leaves 1.234, a change of text that is enough to enable IDOK.
    QTest::keyClick(x, Qt::Key_Backspace);
    EXPECT_TRUE(dialog.Control(uiNodePropertiesDialog::IDOK)->isEnabled());
    // Checked after the change, so Return is shown to reject even with IDOK enabled.
    QTest::keyClick(x, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(TransformFormsFixture, TheNodeDialogReadsTheUsersDecimalComma)
{
    // Set before the dialog is built, as its edits are filled with the format current then; the
    // comma must work both ways, 4.0 shown as 4,0 and 12,5 read as 12.5.
    LocaleNumberFormat::SetProgram(LocaleNumberFormat(QLocale(QLocale::Spanish, QLocale::Spain)));
    uiNodePropertiesDialog dialog(gePoint2(3, 4), true);
    dialog.show();
    EXPECT_EQ(WindowText(dialog.Control(uiNodePropertiesDialog::kY)), "4,0");
    Type(dialog.Control(uiNodePropertiesDialog::kX), QStringLiteral("12,5"));
    Click(dialog.Control(uiNodePropertiesDialog::IDOK));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.Changed());
    EXPECT_EQ(dialog.X(), 12.5);
    EXPECT_EQ(dialog.Y(), 4.0);
}

// A node typed beyond the drawing's reach, where the project could not
// store its vector, is named and the dialog stays open.
TEST_F(TransformFormsFixture, TheNodeDialogNamesAPositionBeyondTheDrawingsReach)
{
    uiNodePropertiesDialog dialog(gePoint2(3, 4), true);
    dialog.show();
    // Negative, so the reach has to be judged by distance from the origin and not just by an upper
    // limit.
    Type(dialog.Control(uiNodePropertiesDialog::kY), QStringLiteral("-2000000"));
    Click(dialog.Control(uiNodePropertiesDialog::IDOK));
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_TRUE(sink.Messages()[0].text.contains(QStringLiteral("«Y»")) &&
                sink.Messages()[0].text.contains(QStringLiteral("fuera del alcance del dibujo")))
        << sink.Messages()[0].text.toStdString();
}

} // namespace
