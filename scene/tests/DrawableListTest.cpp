// The 3D drawables and their list: ownership both ways, visibility, the
// list's box, the two drawing passes and the hit test with the cursor pane.

#include "scene/k3dCursorPane.h"
#include "scene/k3dDrawable.h"
#include "scene/k3dDrawableList.h"
#include "scene/k3dGraphicsView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Takes the window's place: the drawing calls do nothing, and redraws are counted so that a test
// can tell whether a change asked for one.
class NullView : public k3dGraphicsView {
public:
    void Redraw() override { ++redraws; }
    void SetDrawColour(std::uint32_t) override {}
    bool DrawPolyline(const std::vector<gePoint3>&, int) override { return true; }
    bool DrawPolylineOverlay(const std::vector<gePoint3>&, int) override { return true; }
    bool ShowRapidMoves() const override { return true; }
    bool ShowPlungeMoves() const override { return true; }
    bool ShowRetractMoves() const override { return true; }
    bool ToolpathDepthTest() const override { return false; }
    void SetToolpathDepthTest(bool) override {}
    int redraws = 0;
};

// A drawable whose answers the tests set through its public fields. Draw adds the name to a log
// shared by the boxes of a test, which shows what was drawn and in which order. The log is held by
// reference and has to outlive the box.
class Box : public k3dDrawable {
public:
    Box(std::string name, Log& log, geBox3 box, bool shaded = false)
        : name_(std::move(name)), log_(log), bounds_(box), shaded_(shaded)
    {
    }
    bool IsShaded() const override { return shaded_; }
    bool HitTest(k3dGraphicsView&, int x, int, gePoint3& point, int& cellX, int& cellY) override
    {
        if (x != hitX)
            return false;
        point = gePoint3{1, 2, 3};
        cellX = 4;
        cellY = 5;
        return true;
    }
    bool Draw(k3dGraphicsView&) override
    {
        log_.push_back(name_);
        return drawResult;
    }
    void ComputeBoundingBox() override { CachedBox() = bounds_; }
    bool HasSurfaceNormals() const override { return normals; }
    bool SurfaceNormal(int cellX, int, geVector3& normal) const override
    {
        normal = geVector3{0, 0, 1};
        // Cell 4 is the one HitTest reports, so a normal is found only when the list passes the
        // hit's cell on.
        return cellX == 4 && hasNormal;
    }

    // No test asks for column -1, so a box is missed until a test sets this.
    int hitX = -1;
    bool drawResult = true;
    bool normals = false;
    bool hasNormal = true;

private:
    std::string name_;
    Log& log_;
    geBox3 bounds_;
    bool shaded_;
};

// Records what the list writes to the cursor pane. It installs itself when built and puts the
// previous pane back when destroyed, so the pointer to it does not outlast the test.
class PaneDouble : public k3dCursorPane {
public:
    PaneDouble() : previous_(dz::scene::SetCursorPane(this)) {}
    ~PaneDouble() override { dz::scene::SetCursorPane(previous_); }
    // Only z is logged, as a whole number: the hit point (1, 2, 3) becomes "point 3".
    void ShowPoint(const gePoint3& p) override { log.push_back("point " + std::to_string(int(p.z))); }
    void ShowNormal(const geVector3& n) override { log.push_back("normal " + std::to_string(int(n.z))); }
    void Clear() override { log.push_back("clear"); }
    bool ShiftAndCtrlDown() const override { return shiftCtrl; }
    Log log;
    bool shiftCtrl = false;

private:
    // Declared last, so the log and the key flag are already built when the initialiser installs
    // the pane.
    k3dCursorPane* previous_;
};

const geBox3 kUnit{gePoint3{0, 0, 0}, gePoint3{1, 1, 1}};

} // namespace

TEST(DrawableList, AddingTwiceAndDeletingMembers)
{
    Log log;
    NullView view;
    // The log, the view and the list are declared before the drawables and so outlive them; a
    // drawable that goes takes itself out of its list and redraws the view.
    k3dDrawableList list;
    list.SetView(&view);
    auto a = std::make_unique<Box>("a", log, kUnit);
    auto b = std::make_unique<Box>("b", log, kUnit);
    EXPECT_FALSE(a->IsVisible());  // visible flag, but in no list
    EXPECT_TRUE(list.AddDrawable(a.get(), k3dRedraw::none));
    EXPECT_TRUE(list.AddDrawable(b.get(), k3dRedraw::now, k3dDrawableList::Place::head));
    EXPECT_EQ(view.redraws, 1);
    // Already in the list: left where it is, no redraw.
    EXPECT_FALSE(list.AddDrawable(a.get(), k3dRedraw::now, k3dDrawableList::Place::head));
    EXPECT_EQ(view.redraws, 1);
    // b was added second but at the head, and the refused second adding of a did not move it.
    EXPECT_EQ(list.Drawables().front(), b.get());
    EXPECT_TRUE(a->IsVisible());
    a.reset();  // removes itself and redraws
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(view.redraws, 2);
    Box loose("c", log, kUnit);
    EXPECT_FALSE(list.RemoveDrawable(&loose, k3dRedraw::now));
}

TEST(DrawableList, HiddenAndLooseDrawablesAreSkipped)
{
    Log log;
    NullView view;
    k3dDrawableList list;
    Box shown("shown", log, geBox3{gePoint3{0, 0, 0}, gePoint3{2, 2, 2}});
    Box hidden("hidden", log, geBox3{gePoint3{-5, -5, -5}, gePoint3{9, 9, 9}});
    Box empty("empty", log, geBox3{});
    Box loose("loose", log, kUnit);
    // "loose" is left out on purpose and must not turn up in the log.
    for (Box* d : {&shown, &hidden, &empty})
        list.AddDrawable(d, k3dRedraw::none);
    hidden.SetVisible(false, k3dRedraw::none);
    geBox3 box;
    list.GetBoundingBox(box);
    // The hidden box, from -5 to 9, would change both figures if it were counted.
    EXPECT_EQ(box.minX, 0.0);
    EXPECT_EQ(box.maxZ, 2.0);
    list.DrawAll(view, true);
    // "empty" has no extent and adds nothing to the box, yet it is drawn like any visible member.
    EXPECT_EQ(log, (Log{"shown", "empty"}));
    k3dDrawableList none;
    none.GetBoundingBox(box);
    // The variable still held the first list's box, so a list without members has to overwrite it.
    EXPECT_TRUE(box.IsInvalid());
}

TEST(DrawableList, AFailedShadedDrawSkipsTheLinePass)
{
    Log log;
    NullView view;
    k3dDrawableList list;
    Box line("line", log, kUnit);
    Box shaded("shaded", log, kUnit, true);
    list.AddDrawable(&line, k3dRedraw::none);
    list.AddDrawable(&shaded, k3dRedraw::none);
    list.DrawAll(view, true);
    // The line was added first but is drawn second: the shaded pass comes before the line pass,
    // whatever the order in the list.
    EXPECT_EQ(log, (Log{"shaded", "line"}));
    log.clear();
    // With false the shaded pass is left out, and the lines are drawn without it.
    list.DrawAll(view, false);
    EXPECT_EQ(log, (Log{"line"}));
    log.clear();
    // Draw logs the name before it returns false, so the log shows that the shaded box was tried
    // and the line never reached.
    shaded.drawResult = false;
    list.DrawAll(view, true);
    EXPECT_EQ(log, (Log{"shaded"}));
}

TEST(DrawableList, HitTestAndTheCursorPane)
{
    Log log;
    NullView view;
    PaneDouble pane;
    k3dDrawableList list;
    Box line("line", log, kUnit);
    list.AddDrawable(&line, k3dRedraw::none);
    EXPECT_FALSE(list.HitTest(view, 0, 0, nullptr));
    EXPECT_EQ(pane.log, (Log{"clear"}));  // no shaded drawable asked

    Box relief("relief", log, kUnit, true);
    relief.hitX = 7;
    relief.normals = true;
    list.AddDrawable(&relief, k3dRedraw::none);
    pane.log.clear();
    gePoint3 point;
    EXPECT_FALSE(list.HitTest(view, 1, 0, &point));
    EXPECT_TRUE(point.IsInvalid());
    EXPECT_TRUE(list.HitTest(view, 7, 0, &point));
    EXPECT_EQ(point.z, 3.0);
    EXPECT_TRUE(pane.log.empty());  // with a point asked for, the pane is left alone

    EXPECT_TRUE(list.HitTest(view, 7, 0, nullptr));
    pane.shiftCtrl = true;
    list.HitTest(view, 7, 0, nullptr);
    relief.hasNormal = false;
    list.HitTest(view, 7, 0, nullptr);
    list.HitTest(view, 8, 0, nullptr);
    // One entry for each of the four calls without a point: a plain hit shows the point, a hit
    // with Shift and Ctrl the normal, the same hit without a normal clears the pane, and so does
    // the miss at column 8.
    EXPECT_EQ(pane.log, (Log{"point 3", "normal 1", "clear", "clear"}));
}

// A list that goes first leaves its members without an owner.
TEST(DrawableList, ListDestroyedBeforeItsDrawables)
{
    Log log;
    auto list = std::make_unique<k3dDrawableList>();
    auto box = std::make_unique<Box>("a", log, kUnit);
    list->AddDrawable(box.get(), k3dRedraw::none);
    list.reset();
    EXPECT_EQ(box->GetOwner(), nullptr);
    EXPECT_FALSE(box->IsVisible());
    // Without an owner the box has to be destroyed without touching the list that is gone.
    box.reset();
}
