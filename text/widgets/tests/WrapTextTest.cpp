// The text-on-curve form on real widgets: which selections enable it, two
// presses of "Aplicar" that leave one undo step, the spacing slider's
// table, and a text too long for its curve.

#include "forms/edit/widgets/tests/FormsFixture.h"

#include "cad/vcCadContour.h"
#include "geometry/vdContour.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"
#include "text/tests/support/TextFixtures.h"
#include "text/txtBlock.h"
#include "text/txtChar.h"
#include "text/txtLine.h"
#include "text/txtWord.h"
#include "text/widgets/uiWrapTextDialog.h"
#include "util/widgets/uiNumberFields.h"

#include <QSlider>

namespace {

// Builds a contour of one straight span and hands it to a new CAD object; each step passes
// ownership on, so the caller holds the whole.
std::unique_ptr<vcCadContour> LineObject(gePoint2 from, gePoint2 to)
{
    auto c = std::make_unique<vdContour>(-1, 0.001);
    c->AddLine2D(from, to, 1);
    return std::make_unique<vcCadContour>(std::move(c));
}

std::unique_ptr<txtBlock> Text(const QString& text)
{
    BoxFont font;
    return std::make_unique<txtBlock>(text, font, gePoint2{0, 30}, geVector2{1, 0}, false);
}

QByteArray Stored(const CObject& object)
{
    CMemFile file;
    {
        // The archive lives in its own block so that it is destroyed, and with it anything it
        // still has to write, before the file's bytes are taken.
        CArchive ar(file, CArchive::store);
        ar.WriteObject(&object);
    }
    return file.Data();
}

// A click on a radio button where its indicator is.
void Tick(QWidget* button)
{
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
}

struct WrapTextFixture : FormsFixture {
    uiWrapTextDialog* form = nullptr;
    void OpenForm()
    {
        // The choice is set on the class, not on a form, so it is put back to a known value before
        // each form opens; a test that ticks kScaleToFill could otherwise pass its choice on to
        // the next.
        uiWrapTextDialog::SetKeepsTextSize(true);
        form = Open(std::make_unique<uiWrapTextDialog>(), uiWrapTextDialog::kTemplateId, uiWrapTextDialog::kCaption,
                    uiWrapTextDialog::kImageId);
        ASSERT_NE(form, nullptr);
    }
    void SelectBoth(vcCadObject* a, vcCadObject* b)
    {
        document.GetSelection().Clear();
        document.GetSelection().Add(a);
        document.GetSelection().Add(b);
    }
    QSlider* Spacing() const { return static_cast<QSlider*>(form->Control(uiWrapTextDialog::kSpacingSlider)); }
    // Looks the text up on the layer each time: after a press or an undo the block there need not
    // be the object the test added. Returns the first text, or null when there is none.
    txtBlock* TextOnLayer()
    {
        for (vcCadObject* o : Layer().Objects())
            if (auto* block = dynamic_cast<txtBlock*>(o))
                return block;
        return nullptr;
    }
};

TEST(WrapTextSpacing, TheSliderTable)
{
    struct Case {
        int position;
        double spacing;
    };
    // The slider runs in two straight parts that meet at position 25: 0.02 a step from 0.5 to 1.0,
    // then 2/75 a step up to 3.0. Position 5 gives 0.5 + 5 * 0.02 = 0.6, and 62 gives 1.0 + 37 *
    // 2/75.
    for (const Case& c : {Case{0, 0.5}, Case{25, 1.0}, Case{5, 0.6}, Case{100, 3.0}, Case{62, 1.0 + 74.0 / 75.0}})
        EXPECT_DOUBLE_EQ(uiWrapTextDialog::SpacingAt(c.position), c.spacing) << c.position;
    // The way back drops the fraction: 2.0 lies at 25 + 37.5 = 62.5 and gives 62, 0.75 lies at
    // 12.5 and gives 12. Spacings outside 0.5 to 3.0 go to the nearer end.
    for (const Case& c : {Case{0, 0.5}, Case{25, 1.0}, Case{100, 3.0}, Case{62, 2.0}, Case{12, 0.75}, Case{0, 0.2},
                          Case{100, 5.0}})
        EXPECT_EQ(uiWrapTextDialog::PositionOf(c.spacing), c.position) << c.spacing;
}

TEST_F(WrapTextFixture, OnlyOneOneLineTextAndOneVectorEnableTheForm)
{
    vcCadObject* line = Add(LineObject({0, 0}, {40, 0}));
    vcCadObject* one = Add(Text(QStringLiteral("Hola")));
    vcCadObject* two = Add(Text(QStringLiteral("Hola\nmundo")));
    OpenForm();
    EXPECT_FALSE(form->Control(uiEditForm::IDOK)->isEnabled());
    EXPECT_TRUE(form->Control(uiWrapTextDialog::kInstruction)->isEnabled());
    EXPECT_TRUE(form->Control(uiEditForm::IDCANCEL)->isEnabled());
    // The two-line text keeps the button off although the selection has one text and one vector;
    // the form follows selection changes while it is open.
    SelectBoth(line, two);
    EXPECT_FALSE(form->Control(uiEditForm::IDOK)->isEnabled());
    SelectBoth(one, line);
    EXPECT_TRUE(form->Control(uiEditForm::IDOK)->isEnabled());
    EXPECT_FALSE(form->Control(uiWrapTextDialog::kSizeSlider)->isEnabled()) << "the text keeps its size";
    Tick(form->Control(uiWrapTextDialog::kScaleToFill));
    EXPECT_TRUE(form->Control(uiWrapTextDialog::kSizeSlider)->isEnabled());
}

TEST_F(WrapTextFixture, TwoPressesLeaveOneUndoStepAndTheSecondSpacing)
{
    vcCadObject* line = Add(LineObject({0, 0}, {40, 0}));
    txtBlock* text = static_cast<txtBlock*>(Add(Text(QStringLiteral("A B"))));
    const QByteArray before = Stored(*text);
    // Word 1 of "A B" is the space between the letters. Both advances are taken before the first
    // press, as a press changes them.
    const double spaceAdvance = text->GetLine(0)->GetWord(1)->GetChar(0)->Advance();
    const double letterAdvance = text->GetLine(0)->GetWord(0)->GetChar(0)->Advance();
    OpenForm();
    SelectBoth(text, line);
    Spacing()->setValue(100);
    Click(form->Control(uiEditForm::IDOK));
    EXPECT_EQ(UndoCount(), 1);
    EXPECT_EQ(NewestUndoText(), uiWrapTextDialog::kUndoText);
    EXPECT_EQ(form->Spacing(), 3.0) << "the spacing is kept for the next press";
    // The pair is still selected, so the next press replaces the first result instead of adding to
    // it, and the undo count stays at 1.
    Spacing()->setValue(0);
    Click(form->Control(uiEditForm::IDOK));
    EXPECT_EQ(UndoCount(), 1);
    txtBlock* laid = TextOnLayer();
    ASSERT_NE(laid, nullptr);
    EXPECT_TRUE(laid->IsOnCurve());
    // Spacing 0.5 from the text as it was: spaces at half, letters at 0.95.
    EXPECT_DOUBLE_EQ(laid->GetLine(0)->GetWord(1)->GetChar(0)->Advance(), spaceAdvance * 0.5);
    // Had the second press started from the stretched text, the effect of the first spacing, 3.0,
    // would still be in these advances.
    EXPECT_DOUBLE_EQ(laid->GetLine(0)->GetWord(0)->GetChar(0)->Advance(), letterAdvance * 0.95);
    // One undo takes back both presses, down to the stored bytes.
    document.OnEditUndo();
    EXPECT_EQ(Stored(*TextOnLayer()), before);

    // Another selection in between: the next press starts from the text as
    // it is, in addition.
    SelectBoth(TextOnLayer(), line);
    Click(form->Control(uiEditForm::IDOK));
    // Clearing and choosing the same two objects again counts as another selection, so the second
    // press here adds its own step: 1 + 1 = 2.
    document.GetSelection().Clear();
    SelectBoth(TextOnLayer(), line);
    Click(form->Control(uiEditForm::IDOK));
    EXPECT_EQ(UndoCount(), 2);
}

TEST_F(WrapTextFixture, ATextLongerThanItsCurveIsRefusedWithAMessage)
{
    vcCadObject* line = Add(LineObject({0, 0}, {2, 0}));
    txtBlock* text = static_cast<txtBlock*>(Add(Text(QStringLiteral("Largo"))));
    const QByteArray before = Stored(*text);
    OpenForm();
    SelectBoth(text, line);
    Click(form->Control(uiEditForm::IDOK));
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text,
              QStringLiteral("El texto seleccionado no se ajusta a la curva porque es demasiado largo"));
    EXPECT_EQ(UndoCount(), 0);
    EXPECT_EQ(Stored(*text), before);
    // Scaled to fill, it fits.
    Tick(form->Control(uiWrapTextDialog::kScaleToFill));
    Click(form->Control(uiEditForm::IDOK));
    EXPECT_EQ(UndoCount(), 1);
    EXPECT_LE(TextOnLayer()->GetMaxLineWidth(), 2.0 + 1e-9);
}

// An offset that sets the text beyond the drawing's reach, where the
// project could not store it, is named before the text changes.
TEST_F(WrapTextFixture, AnOffsetBeyondTheDrawingsReachIsNamedAndTheTextStays)
{
    // The line is 200 long so that the text's length cannot be the reason for the refusal; the
    // same text passes below with an offset of 2.
    vcCadObject* line = Add(LineObject({0, 0}, {200, 0}));
    txtBlock* text = static_cast<txtBlock*>(Add(Text(QStringLiteral("Largo"))));
    const QByteArray before = Stored(*text);
    OpenForm();
    SelectBoth(text, line);
    Type(form->Control(uiWrapTextDialog::kOffset), QStringLiteral("2000000"));
    Click(form->Control(uiEditForm::IDOK));
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_TRUE(sink.Messages()[0].text.contains(QStringLiteral("fuera del alcance del dibujo")))
        << sink.Messages()[0].text.toStdString();
    EXPECT_TRUE(sink.Messages()[0].text.contains(u'«' + dz::util::FieldName(form->Control(uiWrapTextDialog::kOffset)) + u'»'));
    EXPECT_EQ(UndoCount(), 0);
    EXPECT_EQ(Stored(*text), before);
    Type(form->Control(uiWrapTextDialog::kOffset), QStringLiteral("2"));
    Click(form->Control(uiEditForm::IDOK));
    EXPECT_EQ(UndoCount(), 1);
}

} // namespace
