// The offset form on real widgets: outward and inward offsets of closed and
// open vectors, square corners, duplicates, refusals, a cancelled offset,
// its profile values and the CAD engine switch it sets when it closes.

#include "forms/edit/widgets/tests/FormsFixture.h"

#include "cad/tests/support/DrawingFixtures.h"
#include "cad/tests/support/UndoChecker.h"
#include "forms/edit/ShapeBuilders.h"
#include "forms/edit/widgets/COffsetForm.h"
#include "geometry/vdContour.h"
#include "import/CadEngineBinding.h"
#include "resources/StringTable.h"
#include "tests/support/TestProgress.h"
#include "util/ProfileSettings.h"

#include <QCheckBox>

#include <cmath>

using namespace dz::util;
using namespace dz::forms;

namespace {

// Presses the offset form's button on known shapes and judges the result by its geometry: bounding
// box, area and number of arcs. A test puts vectors in the drawing, opens the form and calls
// Offset(), then reads the layer's last object, the message sink and an UndoChecker made
// beforehand. The distance and the corner style also pass through the profile, which is checked
// for what a press stores and for what a bad value does. RecordingCadEngine takes the place of the
// engine binding while it lives, notes the flags it is sent and puts the previous binding back.
struct RecordingCadEngine : CadEngineBinding {
    RecordingCadEngine() : previous(dz::import::SetCadEngineBinding(this)) {}
    ~RecordingCadEngine() override { dz::import::SetCadEngineBinding(previous); }
    void SetAutoSelRect(int flag) override { flags.push_back(flag); }
    // Declared before previous, so the list already exists when the initialiser of previous
    // installs this object as the binding.
    std::vector<int> flags;
    CadEngineBinding* previous;
};

struct OffsetFixture : FormsFixture {
    COffsetForm* OpenForm()
    {
        return Open(std::make_unique<COffsetForm>(), COffsetForm::kTemplateId, COffsetForm::kTitleString,
                    COffsetForm::kImageId);
    }
    // Types the distance, picks the side and presses "Compensar".
    void Offset(COffsetForm* form, const QString& distance, bool inside, bool square = false)
    {
        Type(form->Control(COffsetForm::kDistance), distance);
        Click(form->Control(inside ? COffsetForm::kInsideRadio : COffsetForm::kOutsideRadio));
        auto* box = qobject_cast<QCheckBox*>(form->Control(COffsetForm::kSquareCorners));
        // A click flips the box, so it is clicked only when its state differs from the wanted one.
        // That lets a test call Offset() repeatedly.
        if (box->isChecked() != square)
            Click(box);
        Click(form->Control(uiEditForm::IDOK));
    }
    void SelectAll(std::initializer_list<vcCadObject*> objects)
    {
        // Cleared first, so the selection ends up as exactly the given objects in the given order.
        document.GetSelection().Clear();
        for (vcCadObject* object : objects)
            document.GetSelection().Add(object);
    }
    // Make it before the action to be judged, then ask it for OneStep() or Unchanged() afterwards.
    UndoChecker Check() { return UndoChecker(document, document.GetUndoManager()); }
    // New objects go to the end of the layer, so the last one is the latest offset. The layer must
    // not be empty.
    const vdContour* Newest() { return Layer().GetLastObject()->GetContour(); }
};

int ArcCount(const vdContour& contour)
{
    int arcs = 0;
    for (const auto& span : contour.Spans())
        arcs += span->IsArcType() ? 1 : 0;
    return arcs;
}

} // namespace

TEST_F(OffsetFixture, AnOutwardOffsetIsOneStepAndTheSelectionStays)
{
    vcCadObject* square = Add(SquareObject(0, 0, 10));
    Select(square);
    COffsetForm* form = OpenForm();
    ASSERT_NE(form, nullptr);
    UndoChecker check = Check();
    Offset(form, QStringLiteral("2"), false);
    ASSERT_EQ(Layer().Count(), 2);
    const vdContour* offset = Newest();
    EXPECT_TRUE(offset->IsClosed());
    const geBox2 box = offset->BoundingBox2D();
    EXPECT_NEAR(box.minX, -2, 1e-6);
    EXPECT_NEAR(box.maxY, 12, 1e-6);
    // The square's 100, four side strips of 10 by 2, which make 80, and four quarter circles of
    // radius 2, which make one circle of 4π: about 192.57 in all.
    EXPECT_NEAR(offset->Area(), 100 + 80 + 4 * M_PI, 0.1);
    EXPECT_EQ(ArcCount(*offset), 4);
    EXPECT_EQ(NewestUndoText(), COffsetForm::kOffsetText);
    EXPECT_EQ(document.GetSelection().Count(), 1);
    // The source stays selected and the result does not, so another press offsets the source again
    // and not the result.
    EXPECT_TRUE(square->IsSelected());
    EXPECT_FALSE(Layer().GetLastObject()->IsSelected());
    EXPECT_TRUE(check.OneStep());
    // Each press adds another set (the check left nothing selected).
    Select(square);
    Click(form->Control(uiEditForm::IDOK));
    EXPECT_EQ(Layer().Count(), 3);
    EXPECT_EQ(GetProfileDouble(QStringLiteral("Offset"), QStringLiteral("OffsetDistance"), 0), 2.0);
}

TEST_F(OffsetFixture, SquareCornersReplaceTheArcs)
{
    Select(Add(SquareObject(0, 0, 10)));
    COffsetForm* form = OpenForm();
    Offset(form, QStringLiteral("2"), false, true);
    ASSERT_EQ(Layer().Count(), 2);
    EXPECT_EQ(ArcCount(*Newest()), 0);
    // With full corners the result is a square of 10 + 2 + 2 = 14 a side, and 14 × 14 = 196.
    EXPECT_NEAR(Newest()->Area(), 196.0, 1e-6);
    EXPECT_TRUE(GetProfileBool(QStringLiteral("Offset"), QStringLiteral("SharpOffsetCorners"), false));
}

TEST_F(OffsetFixture, OpenLinesGoRightOrLeftOfTheirDirection)
{
    vcCadObject* line = Add(std::make_unique<vcCadContour>(OpenContour({{0, 0}, {10, 0}})));
    Select(line);
    COffsetForm* form = OpenForm();
    for (const bool inside : {false, true}) {
        SCOPED_TRACE(inside);
        // Nothing is reselected between the two passes: the line stays selected after the first
        // offset, so both passes start from it.
        Offset(form, QStringLiteral("1"), inside);
        // The edge nearer the source line is checked: the top of the box for the offset at y = -1,
        // the bottom for the one at y = 1.
        const geBox2 box = Newest()->BoundingBox2D();
        // Right of a line running along +x is below it.
        EXPECT_NEAR(inside ? box.minY : box.maxY, inside ? 1.0 : -1.0, 1e-6);
        // The offset of an open line keeps its length and gets no caps at the ends.
        EXPECT_NEAR(box.minX, 0.0, 1e-6);
        EXPECT_NEAR(box.maxX, 10.0, 1e-6);
    }
}

TEST_F(OffsetFixture, WhatAddsNothing)
{
    // An inside offset larger than the square; nothing selected; zero.
    vcCadObject* square = Add(SquareObject(0, 0, 10));
    COffsetForm* form = OpenForm();
    UndoChecker check = Check();
    // The distance is valid here, so the one message can only be about the empty selection.
    Offset(form, QStringLiteral("2"), false);
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, dz::resources::ResourceString(COffsetForm::kNothingSelected));
    Select(square);
    // An inward offset of 6 exceeds half the side, which is 5, so nothing of the square is left
    // and no undo step may appear.
    Offset(form, QStringLiteral("6"), true);
    EXPECT_TRUE(check.Unchanged());
    // A distance of 0 or less (the side is the radios'), or one that takes
    // the offset beyond the drawing's reach, is named.
    const std::pair<const char*, const char*> refused[] = {
        {"0", "tiene que ser mayor que cero"}, {"-2", "tiene que ser mayor que cero"},
        {"999999", "fuera del alcance del dibujo"}, {"20000000", "fuera del alcance del dibujo"}};
    for (const auto& [typed, words] : refused) {
        // Cleared for each value, so that the count of one message belongs to this value alone.
        sink.Clear();
        Offset(form, QString::fromLatin1(typed), false);
        ASSERT_EQ(sink.Messages().size(), 1u) << typed;
        EXPECT_TRUE(sink.Messages()[0].text.contains(QStringLiteral("«Distancia»"))) << typed;
        EXPECT_TRUE(sink.Messages()[0].text.contains(QString::fromUtf8(words))) << typed;
    }
    EXPECT_TRUE(check.Unchanged());
    // A cancel from the progress bar.
    TestProgressFactory cancelling(1);
    // The 9 is a marker written while the form is open. If a cancelled offset stored its distance,
    // the 2 typed below would replace it.
    WriteProfileDouble(QStringLiteral("Offset"), QStringLiteral("OffsetDistance"), 9.0);
    Offset(form, QStringLiteral("2"), false);
    // Shows that the offset got as far as its progress bar, so it was the cancel that stopped it
    // and not an earlier refusal.
    EXPECT_EQ(cancelling.made, 1);
    EXPECT_TRUE(check.Unchanged());
    EXPECT_EQ(GetProfileDouble(QStringLiteral("Offset"), QStringLiteral("OffsetDistance"), 0), 9.0);
}

TEST_F(OffsetFixture, DuplicatesAreReportedAndOffsetOnce)
{
    vcCadObject* a = Add(CreateCircleObject(10, {0, 0}, DefaultShapeTolerance()));
    vcCadObject* b = Add(CreateCircleObject(10, {0, 0}, DefaultShapeTolerance()));
    SelectAll({a, b});
    Offset(OpenForm(), QStringLiteral("1"), false);
    ASSERT_EQ(sink.Messages().size(), 1u);
    const QString text = sink.Messages()[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("   0 vector/es abierto/s")));
    // The two circles coincide: one counts as the duplicate and one remains. The layer then holds
    // the two sources and a single offset, three objects.
    EXPECT_TRUE(text.contains(QStringLiteral("   1 vector/es duplicado/s")));
    EXPECT_TRUE(text.contains(QStringLiteral("Quedan 1 vectores")));
    EXPECT_EQ(Layer().Count(), 3);
}

TEST_F(OffsetFixture, ProfileValuesOutOfRangeOpenWithTheDefaultsAndClosingSetsTheEngineSwitch)
{
    RecordingCadEngine engine;
    // "nan" can be read as a floating-point value but is no usable distance, and 7 is no side the
    // form knows. Both must give way to the defaults.
    WriteProfileStringValue(QStringLiteral("Offset"), QStringLiteral("OffsetDistance"), QStringLiteral("nan"));
    WriteProfileIntValue(QStringLiteral("Offset"), QStringLiteral("OffsetMode"), 7);
    COffsetForm* form = OpenForm();
    EXPECT_EQ(COffsetForm::Distance(), COffsetForm::kDefaultDistance);
    EXPECT_EQ(COffsetForm::CurrentSide(), COffsetForm::kOutside);
    EXPECT_EQ(WindowText(form->Control(COffsetForm::kDistance)), QStringLiteral("1.0"));
    // A second kind of bad value for the next opening: a proper number, but negative.
    WriteProfileDouble(QStringLiteral("Offset"), QStringLiteral("OffsetDistance"), -3.0);
    box.toolbox.ClearForms();
    // Closing the form sends the engine one flag of 1, here when the toolbox drops its forms and
    // below when Cancel is pressed.
    EXPECT_EQ(engine.flags, std::vector<int>{1});
    OpenForm();
    EXPECT_EQ(COffsetForm::Distance(), COffsetForm::kDefaultDistance);
    Click(dynamic_cast<uiEditForm*>(box.toolbox.HostedForm())->Control(uiEditForm::IDCANCEL));
    Settle();
    EXPECT_FALSE(box.toolbox.HasForm());
    EXPECT_EQ(engine.flags, (std::vector<int>{1, 1}));
}
