// Drawing a toolpath in the 3D view: runs of feed moves as one polyline,
// rapids, plunges and retracts as lines of their own colours under the
// view's switches, and the cut outline as marks over the window.

#include "machining/mcToolpath.h"
#include "scene/k3dGraphicsView.h"

#include <vector>

namespace {

// Colours are the drawing's only mark of move kind: feeds, rapids, plunges and retracts each take
// one, and the cut outline borrows the feed colour.
constexpr std::uint32_t kFeedColour = Rgb(0, 0, 180);
constexpr std::uint32_t kRapidColour = Rgb(160, 0, 0);
constexpr std::uint32_t kPlungeColour = Rgb(0, 180, 180);
constexpr std::uint32_t kRetractColour = Rgb(180, 0, 180);

gePoint3 ToPoint(const mcMovePoint& p)
{
    return gePoint3{p.x, p.y, p.z};
}

// Gathers consecutive feeds into one polyline, so a run of three joined feeds reaches the view as
// a single call with four points. Other moves go out at once through DrawLine. The view is held by
// reference and must outlive the object, which DrawMoves keeps as a local.
class MoveDrawing {
public:
    explicit MoveDrawing(k3dGraphicsView& view) : view_(view) {}

    // Draws the collected feed polyline (two points at least) and starts a
    // new one.
    void Flush()
    {
        if (feeds_.size() >= 2) {
            view_.SetDrawColour(kFeedColour);
            view_.DrawPolyline(feeds_, 0);
        }
        // Cleared even when there was too little to draw, so that a leftover point can't become
        // the start of the next run.
        feeds_.clear();
    }
    void AddFeed(const mcMovePoint& from, const mcMovePoint& to, bool helix)
    {
        // The helix points go straight into the run. The flag feeds_.empty() matches the straight
        // case below, where the start point is put in just for the first feed of a run.
        if (helix) {
            dz::machining::AppendHelixPoints(from, to, feeds_.empty(), feeds_);
            return;
        }
        // Later feeds add their end alone, as their start is the end already stored.
        if (feeds_.empty())
            feeds_.push_back(ToPoint(from));
        feeds_.push_back(ToPoint(to));
    }
    void DrawLine(const mcMovePoint& from, const mcMovePoint& to, std::uint32_t colour, bool helix)
    {
        // A separate buffer, so drawing a rapid, plunge or retract never disturbs a feed run still
        // being collected.
        std::vector<gePoint3> points;
        if (helix)
            dz::machining::AppendHelixPoints(from, to, true, points);
        else
            points = {ToPoint(from), ToPoint(to)};
        view_.SetDrawColour(colour);
        view_.DrawPolyline(points, 0);
    }
    bool HasFeeds() const { return feeds_.size() >= 2; }

private:
    k3dGraphicsView& view_;
    std::vector<gePoint3> feeds_;
};

} // namespace

bool mcToolpath::Draw(k3dGraphicsView& view)
{
    bool ok = true;
    // The call stands left of && so that it runs whatever ok holds; a failed first drawing doesn't
    // suppress the second.
    if (drawMoves_)
        ok = DrawMoves(view) && ok;
    if (drawCutOutline_)
        ok = DrawCutOutline(view) && ok;
    return ok;
}

bool mcToolpath::DrawMoves(k3dGraphicsView& view)
{
    const bool depthTest = view.ToolpathDepthTest();
    view.SetToolpathDepthTest(depthTest);
    MoveDrawing drawing(view);
    // The point the next line starts from; segment records do not move it.
    mcMovePoint from;
    bool lastWasFeed = false;
    for (mcMoveWalk walk(moves_); !walk.AtEnd(); walk.Next()) {
        const std::int32_t type = walk.Type();
        const mcMovePoint end = walk.End();
        bool feed = false;
        switch (type) {
        case MoveFeed:
            drawing.AddFeed(from, end, false);
            feed = true;
            break;
        case MoveRotaryFeed:
            // Before a move has set the running point, the helix starts from the record's own
            // start instead of an unset point.
            drawing.AddFeed(from.IsUnset() ? walk.Start() : from, end, true);
            feed = true;
            break;
        case MoveSegmentStart:
        case MoveSegmentEnd:
        case MoveRotarySegmentStart:
        case MoveRotarySegmentEnd:
            drawing.Flush();
            // The continue skips the update of from below, so the line after a segment record
            // starts where the last real move ended.
            lastWasFeed = false;
            continue;
        case MoveRapid:
        case MoveRotaryRapid:
            if (lastWasFeed)
                drawing.Flush();
            // The switch hides just the line. The running point still advances, so the next move
            // starts in the right place.
            if (view.ShowRapidMoves())
                drawing.DrawLine(from, end, kRapidColour, type == MoveRotaryRapid);
            break;
        case MovePlunge:
        case MoveRotaryPlunge:
            drawing.Flush();
            if (view.ShowPlungeMoves())
                drawing.DrawLine(from, end, kPlungeColour, type == MoveRotaryPlunge);
            break;
        case MoveRetract:
        case MoveRotaryRetract:
            drawing.Flush();
            if (view.ShowRetractMoves())
                drawing.DrawLine(from, end, kRetractColour, type == MoveRotaryRetract);
            break;
        default:
            break;
        }
        from = end;
        lastWasFeed = feed;
    }
    if (lastWasFeed && drawing.HasFeeds())
        drawing.Flush();
    if (depthTest)
        view.SetToolpathDepthTest(false);
    return true;
}

bool mcToolpath::DrawCutOutline(k3dGraphicsView& view)
{
    // Holds the current run: empty, or at least two points, since the first feed adds both its
    // start and its end. A plunge or a retract draws the run and starts afresh.
    std::vector<gePoint3> points;
    const auto draw = [&] {
        view.SetDrawColour(kFeedColour);
        view.DrawPolylineOverlay(points, 0);
    };
    for (mcMoveWalk walk(moves_); !walk.AtEnd(); walk.Next()) {
        switch (walk.Type()) {
        case MoveFeed:
            if (points.empty())
                points.push_back(ToPoint(walk.Start()));
            points.push_back(ToPoint(walk.End()));
            break;
        case MovePlunge:
            if (points.size() >= 2) {
                draw();
                points.clear();
            }
            break;
        case MoveRetract:
            if (points.size() >= 2)
                draw();
            points.clear();
            break;
        default:
            break;
        }
    }
    return true;
}
