// The join form on real widgets: the counts before and after joining, when
// "Juntar" is offered, a join as one undo step, the tolerance kept in
// millimetres, and a vector that nothing joined left exactly as it was.

#include "forms/edit/widgets/tests/FormsFixture.h"

#include "cad/tests/support/DrawingFixtures.h"
#include "cad/tests/support/UndoChecker.h"
#include "cad/vcCadObjectGroup.h"
#include "forms/edit/widgets/JoinForm.h"
#include "geometry/vdContour.h"
#include "util/ProfileSettings.h"

#include <QPushButton>

using namespace dz::util;

namespace {

// Opens the join form on a selection of drawn lines and checks the counts it shows, whether it
// offers the join and what the join leaves in the layers. The lines go into a layer first,
// SelectAll() hands them to the selection, and the form works from that selection, also when it
// changes while the form is open. The document is shared by all these steps, so a test records
// identifiers, bytes or an undo checker before it presses the button and compares them afterwards.
struct JoinFixture : FormsFixture {
    // The form passes to the tool box, so the returned pointer is borrowed and must not be used
    // after ClearForms(). Null means the form was not shown.
    JoinForm* OpenForm()
    {
        return Open(std::make_unique<JoinForm>(), JoinForm::kTemplateId, JoinForm::kTitleString, JoinForm::kImageId);
    }
    // The layer owns the contour; the raw pointer is for selecting and comparing. With no layer
    // given, the line goes into the active one.
    vcCadObject* Line(const gePoint2& a, const gePoint2& b, vcCadLayer* layer = nullptr)
    {
        auto object = std::make_unique<vcCadContour>(OpenContour({a, b}));
        vcCadObject* raw = object.get();
        (layer != nullptr ? *layer : Layer()).AddObject(std::move(object));
        return raw;
    }
    // The closing call comes after the whole batch, marking the selection as complete once instead
    // of after each object.
    void SelectAll(std::initializer_list<vcCadObject*> objects)
    {
        document.GetSelection().Clear();
        for (vcCadObject* object : objects)
            document.GetSelection().Add(object);
        document.GetSelection().GroupSelectionFinished();
    }
    // Closed before, open before, closed after, open after; "Juntar".
    static std::vector<QString> Counts(JoinForm* form)
    {
        std::vector<QString> counts;
        for (int id : {JoinForm::kClosedBefore, JoinForm::kOpenBefore, JoinForm::kClosedAfter, JoinForm::kOpenAfter})
            counts.push_back(WindowText(form->Control(id)));
        return counts;
    }
    static bool JoinOffered(JoinForm* form) { return form->Control(uiEditForm::IDOK)->isEnabled(); }
    // Make the checker before the join, as it needs the state that undoing should bring back.
    UndoChecker Check() { return UndoChecker(document, document.GetUndoManager()); }
};

using Texts = std::vector<QString>;

} // namespace

TEST_F(JoinFixture, FourLinesMeetingAtTheirEndsBecomeOneClosedSquare)
{
    // The second line runs from (10,10) to (10,0), against the others, so the join must match ends
    // whichever way a line was drawn.
    SelectAll({Line({0, 0}, {10, 0}), Line({10, 10}, {10, 0}), Line({10, 10}, {0, 10}), Line({0, 10}, {0, 0})});
    JoinForm* form = OpenForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Counts(form), (Texts{"0", "4", "1", "0"}));
    EXPECT_TRUE(JoinOffered(form));
    UndoChecker check = Check();
    Click(form->Control(uiEditForm::IDOK));
    ASSERT_EQ(Layer().Count(), 1);
    const vdContour* square = Layer().GetLastObject()->GetContour();
    EXPECT_TRUE(square->IsClosed());
    EXPECT_NEAR(square->Area(), 100.0, 1e-9);
    EXPECT_TRUE(document.GetSelection().IsEmpty());
    EXPECT_EQ(NewestUndoText(), JoinForm::kJoinText);
    // With the selection emptied by the join the counts are blank rather than "0".
    EXPECT_EQ(Counts(form), (Texts{" ", " ", " ", " "}));
    EXPECT_FALSE(JoinOffered(form));
    EXPECT_TRUE(check.OneStep());
}

TEST_F(JoinFixture, NothingToJoinIsNotOffered)
{
    vcCadObject* a = Line({0, 0}, {10, 0});
    // Leaves a gap of 0.5 after the first line, which ends at x = 10. That is too wide for the
    // starting tolerance but within the 1 typed at the end.
    vcCadObject* b = Line({10.5, 0}, {20, 0});
    // Already closed, so it has no ends to join and counts the same before and after.
    vcCadObject* square = Add(SquareObject(30, 0, 5));
    SelectAll({a, b});
    JoinForm* form = OpenForm();
    EXPECT_EQ(Counts(form), (Texts{"0", "2", "0", "2"}));
    EXPECT_FALSE(JoinOffered(form));
    SelectAll({square});
    EXPECT_EQ(Counts(form), (Texts{"1", "0", "1", "0"}));
    EXPECT_FALSE(JoinOffered(form));
    // A tolerance of 0 or less clears the counts; Unir stays on, and
    // pressed it names the tolerance and joins nothing.
    SelectAll({a, b});
    for (const char* typed : {"0", "-5"}) {
        Type(form->Control(JoinForm::kTolerance), QString::fromLatin1(typed));
        EXPECT_EQ(Counts(form), (Texts{" ", " ", " ", " "}));
        ASSERT_TRUE(JoinOffered(form));
        sink.Clear();
        Click(form->Control(uiEditForm::IDOK));
        ASSERT_EQ(sink.Messages().size(), 1u) << typed;
        EXPECT_TRUE(sink.Messages()[0].text.contains(QStringLiteral("tiene que ser mayor que cero"))) << typed;
        // The two lines and the square are all still there after the refusal.
        EXPECT_EQ(Layer().Count(), 3);
    }
    // A wider tolerance joins them.
    Type(form->Control(JoinForm::kTolerance), QStringLiteral("1"));
    EXPECT_EQ(Counts(form), (Texts{"0", "2", "0", "1"}));
    EXPECT_TRUE(JoinOffered(form));
}

TEST_F(JoinFixture, GroupsLeaveTheSelectionAtOnce)
{
    auto group = std::make_unique<vcCadObjectGroup>();
    group->AddObject(SquareObject(0, 0, 5));
    vcCadObject* grouped = Add(std::move(group));
    vcCadObject* line = Line({10, 0}, {20, 0});
    SelectAll({grouped, line});
    // The group is selected before the form opens, so it is the opening that drops it. Its square
    // is not counted as closed either.
    JoinForm* form = OpenForm();
    EXPECT_FALSE(grouped->IsSelected());
    EXPECT_TRUE(line->IsSelected());
    EXPECT_EQ(Counts(form), (Texts{"0", "1", "0", "1"}));
}

TEST_F(JoinFixture, AnUnjoinedLineKeepsItsGuidLayerAndTabs)
{
    vcCadLayer* first = &Layer();
    auto other = std::make_unique<vcCadLayer>(QStringLiteral("Otra"));
    vcCadLayer* second = other.get();
    document.GetLayerManager().AddLayer(std::move(other), -1);
    // Makes sure that the lines drawn without a layer, and Layer() further down, mean the first
    // layer and not the one just added.
    document.GetLayerManager().SetActiveLayer(first);
    // Its nearest neighbour ends at (10,10), 10 units from (10,20), so nothing can join it.
    vcCadObject* lone = Line({0, 20}, {10, 20}, second);
    ASSERT_NE(static_cast<vcCadContour*>(lone)->AddTabAt({5, 20}), nullptr);
    const GUID id = lone->GetId();
    const int tabs = static_cast<vcCadContour*>(lone)->GetTabCount();
    const QByteArray before = StoredBytes(*lone);
    SelectAll({Line({0, 0}, {10, 0}), Line({10, 0}, {10, 10}), lone});
    JoinForm* form = OpenForm();
    // Three open vectors become two: the pair meeting at (10,0) and the lone line.
    EXPECT_EQ(Counts(form), (Texts{"0", "3", "0", "2"}));
    UndoChecker check = Check();
    Click(form->Control(uiEditForm::IDOK));
    ASSERT_EQ(second->Count(), 1);
    EXPECT_EQ(second->GetLastObject(), lone);
    EXPECT_EQ(lone->GetId(), id);
    EXPECT_EQ(static_cast<vcCadContour*>(lone)->GetTabCount(), tabs);
    // The stored bytes cover more than the checks above, so a line rebuilt with the same
    // identifier and tabs but other data would still fail.
    EXPECT_EQ(StoredBytes(*lone), before);
    ASSERT_EQ(Layer().Count(), 1);
    EXPECT_EQ(Layer().GetLastObject()->GetContour()->GetSpanCount(), 2);
    EXPECT_TRUE(check.OneStep());
}

TEST_F(JoinFixture, TheToleranceIsKeptInMillimetres)
{
    // A stored tolerance that is not above 0 is passed over for the default.
    WriteProfileStringValue(QStringLiteral("JoinVectors"), QStringLiteral("ToleranceInMM"), QStringLiteral("-4"));
    JoinForm* form = OpenForm();
    EXPECT_EQ(form->Tolerance(), JoinForm::kDefaultToleranceMM);
    // Takes the hosted form away, so the next OpenForm() makes a new one that reads the tolerance
    // afresh.
    box.toolbox.ClearForms();

    document.MaterialBlock().SetUnits(false, false);
    // The gap of 0.3 lies within the 0.5 typed below, so the join goes ahead. The units are inches
    // here, and 0.5 x 25.4 = 12.7 is what gets stored.
    SelectAll({Line({0, 0}, {1, 0}), Line({1.3, 0}, {2, 0})});
    form = OpenForm();
    Type(form->Control(JoinForm::kTolerance), QStringLiteral("0.5"));
    Click(form->Control(uiEditForm::IDOK));
    EXPECT_EQ(GetProfileStringValue(QStringLiteral("JoinVectors"), QStringLiteral("ToleranceInMM"), QString()),
              QStringLiteral("12.7000000000"));
    box.toolbox.ClearForms();
    form = OpenForm();
    EXPECT_NEAR(form->Tolerance(), 0.5, 1e-9);
    box.toolbox.ClearForms();

    document.MaterialBlock().SetUnits(true, false);
    form = OpenForm();
    // The stored 12.7 is shown unconverted in millimetres, while the inch form above divided it by
    // 25.4.
    EXPECT_NEAR(form->Tolerance(), 12.7, 1e-9);
}
