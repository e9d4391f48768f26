// The selection: membership and the selected flag move together (checked
// after every step), monitors veto and hear changes, bounds are cached.

#include "cad/tests/support/DrawingFixtures.h"
#include "cad/vCursorHitRequest.h"
#include "cad/vcCadPolyline.h"
#include "cad/vcSelectionList.h"
#include "cad/vcSelectionMonitor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace dz::cad;

namespace {

// Keeps the calls it hears as short words in the order they come, so a test can compare whole
// sequences. With a log shared by several monitors, the order between them shows too.
class RecordingMonitor : public vcSelectionMonitor {
public:
    explicit RecordingMonitor(std::string name, std::vector<std::string>* log = nullptr)
        : name_(std::move(name)), log_(log)
    {
    }
    // A veto leaves no word in events, so a refused object can only be noticed by the words that
    // are absent.
    bool CanSelect(vcCadObject* object) override { return !(refuseBitmaps && object->IsBitmap()); }
    void OnObjectSelected(vcCadObject*) override { Note("selected"); }
    void OnObjectDeselected(vcCadObject*) override { Note("deselected"); }
    void OnSelectionChanged() override { Note("changed"); }
    void OnSelectionTransformed() override { Note("transformed"); }
    void OnSelectionCleared() override { Note("cleared"); }

    // events gets the bare word, the shared log the word with the name before it, as in "second
    // selected".
    void Note(const char* what)
    {
        events.push_back(what);
        if (log_)
            log_->push_back(name_ + " " + what);
    }
    bool refuseBitmaps = false;
    std::vector<std::string> events;

private:
    std::string name_;
    // Not owned and may be null. The log has to outlive the calls made to this monitor.
    std::vector<std::string>* log_;
};

// Objects the tests select, and the rule every step must keep.
class SelectionTest : public ::testing::Test {
protected:
    // The squares start at x = 0, 10, 20 and 30 with side 5, so they never touch. The bitmap goes
    // in last because Bitmap() takes the back of the vector.
    void SetUp() override
    {
        for (int i = 0; i < 4; ++i)
            objects.push_back(SquareObject(10 * i, 0, 5));
        objects.push_back(std::make_unique<tsBitmapObject>());
        monitor.Attach(&selection);
    }
    // Clear runs while the objects still exist, and the check after it shows that no flag stayed
    // set.
    void TearDown() override
    {
        selection.Clear();
        CheckInvariant();
    }

    vcCadObject* At(int i) { return objects[static_cast<std::size_t>(i)].get(); }
    vcCadObject* Bitmap() { return objects.back().get(); }

    // An object is a member exactly when its flag 0x10 is set, and at most
    // once.
    void CheckInvariant()
    {
        // Only the fixture's own objects are looked at. A test that selects an object of its own
        // must check its flag and take it out itself.
        for (const auto& object : objects) {
            int times = 0;
            // Counts through the whole list instead of stopping at the first match, so that a
            // duplicate shows.
            for (const vcCadObject* member : selection)
                times += member == object.get() ? 1 : 0;
            EXPECT_LE(times, 1);
            EXPECT_EQ(times == 1, object->IsSelected());
        }
    }

    // Declared before the selection and therefore destroyed after it, so the selection's pointers
    // stay good to its end.
    std::vector<std::unique_ptr<vcCadObject>> objects;
    vcSelectionList selection;
    RecordingMonitor monitor{"m"};
};

TEST_F(SelectionTest, AddAndRemoveKeepTheFlag)
{
    EXPECT_TRUE(selection.Add(At(0)));
    CheckInvariant();
    // With atTail false the object goes in front of At(0), which is why GetHead returns it.
    EXPECT_TRUE(selection.Add(At(1), {.atTail = false}));
    CheckInvariant();
    EXPECT_EQ(selection.GetHead(), At(1));
    EXPECT_TRUE(selection.Remove(At(0), false));
    CheckInvariant();
    // At(1) is the last member by now. The next RemoveHead finds an empty list and returns null,
    // as RemoveAt does for the end position.
    EXPECT_EQ(selection.RemoveHead(), At(1));
    CheckInvariant();
    EXPECT_EQ(selection.RemoveHead(), nullptr);
    EXPECT_EQ(selection.RemoveAt(selection.end()), nullptr);

    monitor.events.clear();
    At(2)->SetFlag(vcFlagSelected, true);  // out of step, as a stale flag would be
    // Remove returns false because At(2) is no member, yet it still clears the stale flag.
    // Monitors hear nothing, since the membership did not change.
    EXPECT_FALSE(selection.Remove(At(2), false));
    EXPECT_FALSE(At(2)->IsSelected());
    EXPECT_TRUE(monitor.events.empty());
    CheckInvariant();
}

// Adding a member again used to put it in the list twice.
TEST_F(SelectionTest, AddRefusesAnObjectAlreadySelected)
{
    ASSERT_TRUE(selection.AddTail(At(0)));
    const int count = selection.GetChangeCount();
    EXPECT_FALSE(selection.AddTail(At(0)));
    EXPECT_FALSE(selection.AddHead(At(0)));
    EXPECT_EQ(selection.Count(), 1);
    // A refused Add must not count as a change, or whoever compares change counts would redo work
    // for nothing.
    EXPECT_EQ(selection.GetChangeCount(), count);
    CheckInvariant();
    // One Remove has to be enough. A second entry would stay behind with the flag cleared, and the
    // check below would fail.
    EXPECT_TRUE(selection.Remove(At(0), false));
    CheckInvariant();
}

TEST_F(SelectionTest, GroupingFinishesOnce)
{
    const int start = selection.GetChangeCount();
    for (int i = 0; i < 4; ++i) {
        // Grouped adds set the flag and the membership at once, as the check in the loop shows;
        // the change count waits for GroupSelectionFinished, so five adds count as one.
        selection.Add(At(i), {.grouping = true});
        CheckInvariant();
    }
    selection.Add(Bitmap(), {.grouping = true});
    selection.GroupSelectionFinished();
    EXPECT_EQ(selection.GetChangeCount(), start + 1);
    selection.Clear();
    CheckInvariant();
    // Read after Clear, so that what Clear adds to the count stays out of the sum: five single
    // adds then give exactly five.
    const int afterClear = selection.GetChangeCount();
    for (int i = 0; i < 4; ++i)
        selection.Add(At(i));
    selection.Add(Bitmap());
    EXPECT_EQ(selection.GetChangeCount(), afterClear + 5);
    CheckInvariant();
}

TEST_F(SelectionTest, MonitorsVetoAndTheLatestHearsFirst)
{
    // Declared before the monitors that point to it, so it outlives them. The fixture's monitor is
    // attached as well but has no log and does not show here.
    std::vector<std::string> log;
    RecordingMonitor first("first", &log);
    RecordingMonitor second("second", &log);
    first.Attach(&selection);
    second.Attach(&selection);
    EXPECT_FALSE(second.Attach(&selection));
    first.refuseBitmaps = true;

    // One veto is enough, although second would allow the bitmap. The comparison of the log below
    // also proves that the refused Add told nobody.
    EXPECT_FALSE(selection.Add(Bitmap()));
    CheckInvariant();
    EXPECT_TRUE(selection.Add(At(0)));
    CheckInvariant();
    // Both monitors hear "selected" before either hears "changed", and within each call the one
    // attached last comes first.
    EXPECT_EQ(log, (std::vector<std::string>{"second selected", "first selected", "second changed", "first changed"}));

    vcCadObjectList source(vcCadObjectList::Ownership::borrowing);
    source.AddTail(Bitmap());
    source.AddTail(At(1));
    source.AddTail(At(0));  // already selected
    // Returns true although only At(1) goes in: the bitmap is vetoed and At(0) is a member
    // already. Without remove the source keeps its three objects.
    ASSERT_TRUE(selection.AppendList(&source, false));
    CheckInvariant();
    EXPECT_EQ(selection.Count(), 2);
    EXPECT_EQ(source.Count(), 3);
}

// AppendList with remove used to unlink refused objects from their source,
// leaking them from an owning one.
TEST_F(SelectionTest, AppendListLeavesRefusedObjectsInTheirSource)
{
    monitor.refuseBitmaps = true;
    selection.Add(At(2));
    vcCadObjectList source(vcCadObjectList::Ownership::borrowing);
    source.AddTail(At(0));
    source.AddTail(Bitmap());
    source.AddTail(At(2));
    source.AddTail(At(1));
    const int count = selection.GetChangeCount();
    // At(0) and At(1) move over as a single change. The vetoed bitmap and the already selected
    // At(2) stay in the source in their old order.
    ASSERT_TRUE(selection.AppendList(&source, true));
    CheckInvariant();
    EXPECT_EQ(selection.GetChangeCount(), count + 1);
    ASSERT_EQ(source.Count(), 2);
    EXPECT_EQ(source.GetHead(), Bitmap());
    EXPECT_EQ(source.GetTail(), At(2));
    EXPECT_EQ(selection.Count(), 3);

    vcCadObjectList owning(vcCadObjectList::Ownership::owning);
    owning.AdoptTail(SquareObject(0, 0, 1));
    // Taking objects out of an owning list is refused as a whole: the square stays where it is and
    // is not selected. Without remove the same list is accepted.
    EXPECT_FALSE(selection.AppendList(&owning, true));
    EXPECT_EQ(owning.Count(), 1);
    EXPECT_FALSE(owning.GetHead()->IsSelected());
    EXPECT_TRUE(selection.AppendList(&owning, false));
    EXPECT_TRUE(owning.GetHead()->IsSelected());
    // The square belongs to a local list that ends before TearDown walks the selection, so it has
    // to leave here.
    EXPECT_TRUE(selection.Remove(owning.GetHead(), false));
    CheckInvariant();
}

TEST_F(SelectionTest, RemovalsByLayerAndKind)
{
    At(0)->SetLayerId(FixedGuid(1));
    At(1)->SetLayerId(FixedGuid(1));
    auto polyline = std::make_unique<vcCadPolyline>(OpenContour({{0, 0}, {1, 0}}));
    for (int i = 0; i < 4; ++i)
        selection.Add(At(i), {.grouping = true});
    selection.Add(Bitmap(), {.grouping = true});
    selection.GroupSelectionFinished();
    CheckInvariant();

    // With true the question is whether all members are of the kind, with false whether one is.
    // The bitmap among the squares makes the first answer false.
    EXPECT_FALSE(selection.HasObjectsOfKind(RUNTIME_CLASS(vcCadContour), true));
    EXPECT_TRUE(selection.HasObjectsOfKind(RUNTIME_CLASS(vcCadContour), false));
    const int count = selection.GetChangeCount();
    EXPECT_EQ(selection.RemoveOnLayer(FixedGuid(1)), 2);
    CheckInvariant();
    EXPECT_EQ(selection.RemoveOnLayer(FixedGuid(1)), 0);
    // Two objects removed by one call count as one change, and the second call, which finds
    // nothing, adds none.
    EXPECT_EQ(selection.GetChangeCount(), count + 1);
    EXPECT_EQ(selection.RemoveOfKind(RUNTIME_CLASS(tsBitmapObject)), 1);
    CheckInvariant();
    EXPECT_EQ(selection.RemoveOfKind(nullptr), 0);

    selection.Add(polyline.get());
    // The members are now At(2), At(3) and the polyline. A polyline counts as a contour, but the
    // squares are not polylines, so the next question gets false.
    EXPECT_TRUE(selection.HasObjectsOfKind(RUNTIME_CLASS(vcCadContour), true));
    EXPECT_FALSE(selection.HasObjectsOfKind(RUNTIME_CLASS(vcCadPolyline), true));
    selection.Remove(polyline.get(), false);
    CheckInvariant();
}

TEST_F(SelectionTest, BoundsTransformsAndHits)
{
    EXPECT_TRUE(selection.GetBoundingBox().IsInvalid());
    selection.Add(At(0));
    selection.Add(At(1));
    // The union of the squares from 0 to 5 and from 10 to 15. Asking here also fills the cache
    // that Transform must bring up to date.
    EXPECT_EQ(selection.GetBoundingBox(), geBox2(0, 0, 15, 5));
    monitor.events.clear();
    const int count = selection.GetChangeCount();
    selection.Transform(dz::geometry::TranslationMatrix2D({1, 1}));
    EXPECT_EQ(selection.GetBoundingBox(), geBox2(1, 1, 16, 6));
    EXPECT_EQ(monitor.events, std::vector<std::string>{"transformed"});
    // A transform moves the members but leaves the membership alone, so the change count stays and
    // "changed" is not sent.
    EXPECT_EQ(selection.GetChangeCount(), count);

    // After the move At(1) runs from (11, 1) to (16, 6), so the point lies on its left edge, while
    // At(0) ends at x = 6, far beyond the 0.5 tolerance.
    vCursorHitRequest request(nullptr, {11, 1.1}, 0.5, kHitCurves);
    ASSERT_TRUE(selection.HitTest(request));
    EXPECT_EQ(request.result->Object(), At(1));
    At(1)->SetVisible(false);
    vCursorHitRequest hidden(nullptr, {11, 1.1}, 0.5, kHitCurves);
    // Hiding an object does not deselect it, but a hidden member can no longer be hit.
    EXPECT_FALSE(selection.HitTest(hidden));
    CheckInvariant();
}

TEST_F(SelectionTest, ClearTellsAndResetForgets)
{
    selection.Add(At(0));
    monitor.events.clear();
    selection.Clear();
    CheckInvariant();
    // Clear sends one "cleared" for the whole list and no "deselected" for the single objects.
    EXPECT_EQ(monitor.events, (std::vector<std::string>{"cleared", "changed"}));

    selection.Add(At(1));
    selection.Reset();
    EXPECT_TRUE(selection.IsEmpty());
    EXPECT_TRUE(At(1)->IsSelected());  // untouched: it might be gone
    // Reset left the flag set, so it is cleared by hand to bring flag and membership together
    // again for the checks that follow.
    At(1)->SetFlag(vcFlagSelected, false);
    CheckInvariant();
}

TEST(SelectionMonitor, OutlivesItsList)
{
    RecordingMonitor monitor("m");
    {
        vcSelectionList selection;
        ASSERT_TRUE(monitor.Attach(&selection));
        EXPECT_FALSE(selection.AddMonitor(nullptr));
    }
    // The list ended while the monitor was attached, so it has to take itself out of the monitor,
    // which would otherwise keep a dangling pointer. Even an empty list says "cleared" and
    // "changed" as it goes.
    EXPECT_EQ(monitor.GetList(), nullptr);
    EXPECT_EQ(monitor.events, (std::vector<std::string>{"cleared", "changed"}));
    EXPECT_TRUE(IsCornerHandleKind(4));
    EXPECT_TRUE(IsCornerHandleKind(7));
    EXPECT_FALSE(IsCornerHandleKind(8));
}

} // namespace
