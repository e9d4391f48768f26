/*
 * Draws a stored set of toolpath contours on a canvas, as lines or as filled bands, finds which of
 * their spans lies under the cursor, and saves and loads them. Draw turns screen sizes into
 * drawing units through the canvas's scale, lets DrawFilled try first when the program-wide fill
 * switch is on, and falls back to lines, arrows and tab marks when that declines. Contours are
 * flattened into the canvas's shared scratch points, which the arrow and band helpers then read.
 * Draw and HitTest both ask the linked toolpath manager first, so a preview whose toolpath is gone
 * or hidden neither shows nor catches clicks. The two free functions at namespace level build the
 * band between two circles and the drill-hole symbol.
 */
#include "machining/vcCadToolpathPreview.h"

#include "cad/vCursorHitRequest.h"
#include "cad/vcCadContourHitInfo.h"
#include "cad/vcCanvas.h"
#include "cad/vcDrawingView.h"
#include "geometry/geDrawingReach.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "geometry/vdSpan.h"
#include "machining/mcToolpath.h"
#include "machining/mcToolpathManager.h"
#include "platform/CArchive.h"
#include "util/GuidFunctions.h"
#include "util/MetricUnits.h"
#include "util/UnitFactors.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

using namespace dz::util;

// The layout version that Serialize checks is kVersion, written inside the record, not the schema
// number given here.
IMPLEMENT_SERIAL(vcCadToolpathPreview, vcCadObject, 1)

namespace {

// The version that saving writes; the constants below give the first version whose records hold
// each later group of fields.
constexpr std::int32_t kVersion = 4;
constexpr std::int32_t kFirstVersionWithDiameter = 2;
constexpr std::int32_t kFirstVersionWithTabs = 3;
constexpr std::int32_t kFirstVersionWithKind = 4;
constexpr utColourRef kBlack = MakeColourRef(0, 0, 0);
constexpr int kStartMarkerHalf = 3;
constexpr int kPointMarkerHalf = 3;
// A segment shorter than this carries no arrow.
constexpr double kShortestArrowSegment = 1e-7;
// Arrow heads are 0.6 of their length wide on either side.
constexpr double kArrowHalfWidth = 0.6;
// Circles whose centres lie closer than this make no band between them.
constexpr double kSameCentre = 1e-6;
// Band pieces of the width band narrower than 3 pixels are left to the
// circles at their ends.
constexpr double kShortestBandPiecePixels = 3.0;

// One flag for every preview in the program; it is not part of any stored record.
bool g_fillSwitch = false;

// Turns the vector a quarter counter-clockwise and keeps its length: (1, 0) becomes (0, 1).
geVector2 LeftNormal(const geVector2& u)
{
    return {-u.y, u.x};
}

bool IsTab(const vdSpan& span)
{
    return span.Type() == static_cast<int>(vdSpanType::TabLine);
}

// Lead-in, lead-out and overcut arcs are curved too, so DrawVariableBand has to cut them into
// chords like plain arcs.
bool IsArcSpanKind(int kind)
{
    return kind == static_cast<int>(vdSpanType::Arc) || kind == static_cast<int>(vdSpanType::LeadInArc) ||
           kind == static_cast<int>(vdSpanType::LeadOutArc) || kind == static_cast<int>(vdSpanType::OvercutArc);
}

// Rounds halves away from zero (2.5 gives 3) and pins values that int cannot hold, as converting
// them would be undefined. The negated test catches NaN as well, which comes out as the largest
// int.
int NearestInt(double value)
{
    if (!(std::fabs(value) < static_cast<double>(std::numeric_limits<int>::max())))
        return value < 0 ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    return static_cast<int>(std::lround(value));
}

// The part [from, to] (distances from a) of the segment a-b of length L that
// lies inside the box; false when none does.
bool ClipToBox(const gePoint2& a, const geVector2& u, double length, const geBox2& box, double& from, double& to)
{
    // Narrows the range one axis at a time. From (0, 0) along (1, 0) with length 100 and a box of
    // x 20 to 50, y -5 to 5, the x axis leaves 20 to 50 and the y axis passes it on unchanged. The
    // results are distances only because u has unit length.
    from = 0.0;
    to = length;
    const double start[2] = {a.x, a.y};
    const double direction[2] = {u.x, u.y};
    const double low[2] = {box.minX, box.minY};
    const double high[2] = {box.maxX, box.maxY};
    for (int axis = 0; axis < 2; ++axis) {
        // A segment parallel to this axis's two edges is between them along its whole length or
        // not at all; dividing by its zero direction must be avoided.
        if (direction[axis] == 0.0) {
            if (start[axis] < low[axis] || start[axis] > high[axis])
                return false;
            continue;
        }
        double t0 = (low[axis] - start[axis]) / direction[axis];
        double t1 = (high[axis] - start[axis]) / direction[axis];
        // Running towards smaller coordinates, the segment meets the high edge first.
        if (t0 > t1)
            std::swap(t0, t1);
        from = std::max(from, t0);
        to = std::min(to, t1);
        // Equal ends are kept, so a segment that only touches the box still counts as inside.
        if (from > to)
            return false;
    }
    return true;
}

// Integer bounds for counts of arrows, far beyond anything a screen shows.
std::int64_t ClampCount(double value)
{
    // Int64 reaches about 9.2e18, so two clamped counts can still be added without overflow, as
    // the arrow loop does with from + mostInWindow. NaN fails the first test and gives the lower
    // bound.
    constexpr double kMost = 4.0e18;
    if (!(value > -kMost))
        return static_cast<std::int64_t>(-kMost);
    if (!(value < kMost))
        return static_cast<std::int64_t>(kMost);
    return static_cast<std::int64_t>(value);
}

// A segment's length as the arrows measure it: in single precision, as
// the path's own points are, where single precision reaches.
double MeasuredLength(double length)
{
    // Above FLT_MAX a conversion to float has no usable result, so the double is kept. NaN also
    // comes back unchanged, for the caller's finite test to stop.
    return length <= static_cast<double>(FLT_MAX) ? static_cast<double>(static_cast<float>(length)) : length;
}

// The part of the drawing where an arrow can show: the view's visible box
// grown by an arrow's size. False when the canvas shows no known box.
bool ArrowWindow(const vcCanvas& canvas, double size, geBox2& window)
{
    // A canvas that is not a drawing view has no visible box to ask for, and so gets no arrows.
    const auto* view = dynamic_cast<const vcDrawingView*>(&canvas);
    if (view == nullptr || view->GetVisibleBox().IsInvalid())
        return false;
    const geBox2& visible = view->GetVisibleBox();
    // The window is tested against arrow tips; a tip just outside the view can still have its
    // head, which reaches back by size, inside it.
    window = geBox2(visible.minX - size, visible.minY - size, visible.maxX + size, visible.maxY + size);
    return true;
}

} // namespace

// ---- Life ----------------------------------------------------------------------------

vcCadToolpathPreview::vcCadToolpathPreview()
{
    // A placeholder identity until Serialize or SetToolpathId replaces it.
    toolpathId_ = NewUuid();
    SetReserved(0, static_cast<std::int32_t>(kLineColour));
}

vcCadToolpathPreview::vcCadToolpathPreview(const GUID& toolpathId, std::unique_ptr<vdContourGroup> paths, int kind,
                                           double toolDiameter, bool diameterInMM, bool showStart)
    : toolpathId_(toolpathId), paths_(std::move(paths)), kind_(kind), toolDiameter_(toolDiameter),
      diameterInMM_(diameterInMM), showStart_(showStart)
{
    // LineColour reads the line colour back from reserved slot 0, so each constructor has to fill
    // it.
    SetReserved(0, static_cast<std::int32_t>(kLineColour));
    // Tab ends are drawn with the tool's radius, so without a diameter the flag stays false. The
    // spans are scanned once here and Draw then tests only the flag.
    if (paths_ && toolDiameter_ > 0.0) {
        for (const vdContour* contour : *paths_) {
            for (const auto& span : contour->Spans()) {
                if (IsTab(*span))
                    hasTabs_ = true;
            }
        }
    }
}

vcCadToolpathPreview::~vcCadToolpathPreview() = default;

bool vcCadToolpathPreview::GetFillSwitch()
{
    return g_fillSwitch;
}

void vcCadToolpathPreview::SetFillSwitch(bool on)
{
    // Only stores the flag; the change shows when a preview is next drawn.
    g_fillSwitch = on;
}

namespace {

// The tool diameter a stored preview may hold, asked alike by saving and
// loading: a number within the drawing's reach.
void RequireStorableDiameter(double diameter)
{
    // Testing for a finite number first makes NaN and infinities end as a badValue error, and only
    // real numbers reach the range check.
    if (!std::isfinite(diameter))
        throw ArchiveException(ArchiveException::Cause::badValue, "vcCadToolpathPreview: tool diameter");
    dz::geometry::RequireWithinReach({diameter}, "vcCadToolpathPreview");
}

} // namespace

void vcCadToolpathPreview::Serialize(CArchive& ar)
{
    // Checked before the base record is written, so a refused preview leaves no half-written
    // record in the archive.
    if (ar.IsStoring())
        RequireStorableDiameter(toolDiameter_);
    vcCadObject::Serialize(ar);
    if (ar.IsStoring()) {
        // The reader below takes the fields in this same order. A new field belongs at the end,
        // with a higher kVersion and its own first-version constant, or older records no longer
        // read.
        ar << kVersion << toolpathId_;
        ar.WriteObject(paths_.get());
        ar << toolDiameter_ << diameterInMM_ << showStart_ << hasTabs_ << kind_;
        return;
    }
    // Everything is read into locals and moved into the members after the last read, so an
    // exception on the way leaves this class's own fields as they were.
    std::int32_t version = 0;
    ar >> version;
    if (version < 1 || version > kVersion)
        throw StringException("vcCadToolpathPreview::Serialize - wrong version");
    GUID id;
    ar >> id;
    std::unique_ptr<vdContourGroup> paths = ar.ReadOwned<vdContourGroup>();
    // These values stand for fields the record is too old to hold. A version 2 record, for
    // example, supplies the diameter, its unit and the start flag, but keeps no tabs and kind
    // kLines.
    double diameter = 0.0;
    bool inMM = true;
    bool showStart = true;
    bool hasTabs = false;
    std::int32_t kind = kLines;
    if (version >= kFirstVersionWithDiameter) {
        ar >> diameter >> inMM >> showStart;
        RequireStorableDiameter(diameter);
    }
    if (version >= kFirstVersionWithTabs)
        ar >> hasTabs;
    if (version >= kFirstVersionWithKind)
        ar >> kind;
    toolpathId_ = id;
    paths_ = std::move(paths);
    toolDiameter_ = diameter;
    diameterInMM_ = inMM;
    showStart_ = showStart;
    hasTabs_ = hasTabs;
    kind_ = kind;
    // The paths have been replaced, so a box worked out from the former ones no longer fits.
    InvalidateBounds();
}

// ---- Queries -------------------------------------------------------------------------

bool vcCadToolpathPreview::ToolpathShown() const
{
    // The shared pointer is held in a local so that the manager, and the toolpath found in it,
    // stay alive while visibility is read. No manager or an unknown GUID counts as not shown.
    const std::shared_ptr<mcToolpathManager> toolpaths = LinkedToolpaths();
    const mcToolpath* toolpath = toolpaths ? toolpaths->FindToolpath(toolpathId_) : nullptr;
    return toolpath != nullptr && toolpath->IsVisible();
}

// Converts between the diameter's own unit and the document's on each call, so a change of
// document unit takes effect by itself. A 6 mm tool in an inch document gives 3 / 25.4, about
// 0.118; a 0.25 inch tool in a metric one gives 0.125 * 25.4 = 3.175.
double vcCadToolpathPreview::ToolRadius() const
{
    double r = toolDiameter_ / 2.0;
    const bool metric = IsMetricUnits();
    if (diameterInMM_ && !metric)
        r *= kInchPerMm;
    else if (!diameterInMM_ && metric)
        r *= kMmPerInch;
    return r;
}

// The tool's width is not added, so a filled band can reach past these bounds by the tool radius.
void vcCadToolpathPreview::RecomputeBounds()
{
    geBox2 box;
    if (paths_ && !paths_->IsEmpty())
        paths_->MergeBoundingBox(box);
    SetBounds(box);
}

// ---- Drawing -------------------------------------------------------------------------

void vcCadToolpathPreview::Draw(vcCanvas* canvas, vcCadLayer* layer, vcCadObject* owner)
{
    if (canvas == nullptr || !paths_ || !ToolpathShown())
        return;
    // Dividing pixels by the scale keeps sizes constant on screen: at 2 pixels per unit, arrows
    // are 30 units apart and 3 units long. Curves are flattened to a quarter of the pick distance.
    const double scale = canvas->Scale();
    const double tolerance = canvas->PickPixels() / scale / 4.0;
    const double spacing = kArrowSpacingPixels / scale;
    const double size = kArrowSizePixels / scale;
    // A filled band replaces the lines, arrows and tab marks altogether. When DrawFilled returns
    // false, the preview is drawn as lines below.
    if (g_fillSwitch && DrawFilled(*canvas, tolerance))
        return;
    const utColourRef colour = LineColour();
    // This buffer belongs to the canvas and is refilled for each contour, so the points must be
    // used before the next Flatten, and only up to the returned count.
    std::vector<gePoint2>& points = canvas->ScratchPoints();
    for (const vdContour* contour : *paths_) {
        if (contour->IsSinglePoint()) {
            canvas->DrawMarker(contour->StartPoint2D(), kPointMarkerHalf, colour, {});
            continue;
        }
        const int count = contour->Flatten(points, tolerance);
        // Set again for each contour, because the arrow and tab helpers leave their own pens
        // behind.
        canvas->SetPen(colour, false);
        canvas->DrawPointArray(points, count, false);
        // The start marker is drawn by this helper too, so drill holes and plain lines show no
        // start either.
        if (kind_ == kLines || kind_ == kVBitBand)
            DrawDirectionArrows(*canvas, spacing, size, points, count);
        if (hasTabs_)
            DrawTabEnds(*canvas, *contour);
    }
}

// Unlike Draw, this does not ask whether the toolpath is shown, and it draws bare lines in the
// caller's colour.
void vcCadToolpathPreview::DrawTransformed(vcCanvas* canvas, const geMatrix3& m, utColourRef colour)
{
    if (canvas == nullptr || !paths_)
        return;
    canvas->SetPen(colour, false);
    std::vector<gePoint2>& points = canvas->ScratchPoints();
    for (const vdContour* contour : *paths_) {
        const int count = contour->Flatten(points, canvas->PickDistance() / 4.0);
        // The flattened copy in the scratch buffer is moved, not the stored paths.
        for (int i = 0; i < count; ++i)
            points[i] = m * points[i];
        canvas->DrawPointArray(points, count, false);
    }
}

void vcCadToolpathPreview::DrawDirectionArrows(vcCanvas& canvas, double spacing, double size,
                                               const std::vector<gePoint2>& points, int count)
{
    if (spacing <= 0.0 || count < 2)
        return;
    // Drawn before the window is looked up, so the start shows even on a canvas that gets no
    // arrows.
    if (showStart_)
        canvas.DrawMarker(points[0], kStartMarkerHalf, kBlack, {.fill = true, .fillColour = kStartFill});
    geBox2 window;
    if (!ArrowWindow(canvas, size, window))
        return;
    canvas.SetPen(kArrowColour, false);
    // However long a segment, only the arrows the window can show are
    // drawn: at most one per spacing along the window's diagonal.
    const std::int64_t mostInWindow =
        ClampCount(std::ceil(std::hypot(window.maxX - window.minX, window.maxY - window.minY) / spacing)) + 1;
    // Distance since the last arrow, carried over corners so that spacing follows the path and not
    // the single segment. With spacing 30 and segments of 20 and 50, the first only carries 20;
    // the second gets arrows at 10 and 40 and carries 10 onward.
    double carried = 0.0;
    for (int i = 0; i + 1 < count; ++i) {
        const gePoint2& p0 = points[static_cast<std::size_t>(i)];
        const gePoint2& p1 = points[static_cast<std::size_t>(i) + 1];
        const double length = MeasuredLength((p1 - p0).Length());
        if (!std::isfinite(length))
            return;
        // Segments too short to give a reliable direction add their length but get no arrow, even
        // when one is due.
        if (carried + length < spacing || length < kShortestArrowSegment) {
            carried += length;
            continue;
        }
        // Such tiny segments can push carried past the spacing; the arrow then falls at the start
        // of this segment.
        const double first = std::min(std::max(spacing - carried, 0.0), length);
        // Arrows at first + k * spacing, k = 0 .. last, each short of the end
        // after the first.
        const double beyond = (length - first) / spacing;
        // An arrow that would land exactly on the segment's end is left for the next segment. With
        // length 70, first 10 and spacing 30, beyond is 2 and last is 1: arrows at 10 and 40, and
        // carried becomes 30, so the next segment starts with one.
        const std::int64_t last = beyond > 0.0 ? std::max<std::int64_t>(ClampCount(std::ceil(beyond)) - 1, 0) : 0;
        // Updated before the clipping, so segments outside the window still count and arrows keep
        // their places on the path when the view is moved.
        carried = length - std::min(first + static_cast<double>(last) * spacing, length);
        const geVector2 u = (p1 - p0) / length;
        double inFrom = 0.0;
        double inTo = 0.0;
        if (!ClipToBox(p0, u, length, window, inFrom, inTo))
            continue;
        // Turns the visible stretch into arrow numbers. With first 10, spacing 30 and a stretch
        // from 100 to 200, from is 3 and to is at most 6, which gives arrows at 100, 130, 160 and
        // 190.
        const std::int64_t from = std::max<std::int64_t>(0, ClampCount(std::ceil((inFrom - first) / spacing)));
        const std::int64_t to = std::min({last, ClampCount(std::floor((inTo - first) / spacing)), from + mostInWindow});
        // Counting in integers makes the loop advance even where adding the spacing to a huge
        // distance would no longer change it.
        for (std::int64_t k = from; k <= to; ++k) {
            const double at = std::min(first + static_cast<double>(k) * spacing, length);
            const gePoint2 point = p0 + u * at;
            // The head is an open V with its tip on the path: for size 3, its two ends lie 3 back
            // and 1.8 to either side.
            const gePoint2 base = point - u * size;
            const geVector2 n = LeftNormal(u) * (kArrowHalfWidth * size);
            const gePoint2 head[3] = {base - n, point, base + n};
            canvas.DrawPolyline(head, 3, false);
        }
    }
}

void vcCadToolpathPreview::DrawTabEnds(vcCanvas& canvas, const vdContour& contour)
{
    if (contour.IsEmpty() || toolDiameter_ <= 0.0)
        return;
    canvas.SetPen(kTabColour, false);
    const auto& spans = contour.Spans();
    // On a closed path the last span comes before the first, so a tab boundary at the seam is
    // found too. An open path starts with no predecessor.
    const vdSpan* previous = contour.IsClosed() ? spans.back().get() : nullptr;
    for (const auto& item : spans) {
        const vdSpan& span = *item;
        if (previous != nullptr) {
            // Both marks show how far the cutter's round edge reaches into the tab: forward from
            // where cutting stops, backward from where it resumes. The direction comes from the
            // cutting span on that side, not from the tab.
            if (IsTab(span) && !IsTab(*previous))
                DrawTabEnd(canvas, span.Start().XY(), previous->EndVector(true), true);
            else if (!IsTab(span) && IsTab(*previous))
                DrawTabEnd(canvas, previous->End().XY(), span.StartVector(true), false);
        }
        previous = &span;
    }
    // An open path that ends in a tab: its end is marked too (a closed one
    // was marked where its first span follows its last).
    if (!contour.IsClosed() && IsTab(*spans.back()) && !IsTab(*spans.front()))
        DrawTabEnd(canvas, spans.back()->End().XY(), spans.back()->EndVector(true), true);
}

void vcCadToolpathPreview::DrawTabEnd(vcCanvas& canvas, const gePoint2& point, const geVector2& u, bool towards)
{
    // A span without a usable direction gets no mark, as the points below would not be finite.
    if (u.IsInvalid() || !std::isfinite(u.x) || !std::isfinite(u.y))
        return;
    const double r = ToolRadius();
    const geVector2 n = LeftNormal(u);
    const double s = towards ? 1.0 : -1.0;
    // A half circle of the tool's radius in six chords, 30 degrees apart (0.5 and 0.866 are the
    // cosine and sine of 60 degrees). For u = (1, 0), r = 2 and towards, it runs from (0, -2) over
    // (1, -1.732) and (2, 0) to (0, 2), relative to the point.
    const gePoint2 arc[7] = {
        point - n * r,
        point + u * (s * 0.5 * r) - n * (0.866 * r),
        point + u * (s * 0.866 * r) - n * (0.5 * r),
        point + u * (s * r),
        point + u * (s * 0.866 * r) + n * (0.5 * r),
        point + u * (s * 0.5 * r) + n * (0.866 * r),
        point + n * r,
    };
    canvas.DrawPolyline(arc, 7, false);
}

// True means the band has been drawn and Draw is done; false makes Draw go on with lines. A
// diameter above 0 is looked at before the kind, so it gives a band of constant width even for
// V-bit and drill paths.
bool vcCadToolpathPreview::DrawFilled(vcCanvas& canvas, double tolerance)
{
    if (!g_fillSwitch || kind_ == kPlainLines)
        return false;
    const double scale = canvas.Scale();
    std::vector<gePoint2>& points = canvas.ScratchPoints();
    if (toolDiameter_ > 0.0) {
        const double r = ToolRadius();
        // One pixel less than the true radius, but at least 1: a radius of 3.175 at scale 10 gives
        // 32 - 1 = 31.
        const int pixelRadius = std::max(NearestInt(r * scale) - 1, 1);
        // Decided before the first contour, so a preview is never left partly filled.
        if (pixelRadius > kMostBandPixels)
            return false;
        for (const vdContour* contour : *paths_) {
            int count = 0;
            if (contour->IsSinglePoint()) {
                points.assign(1, contour->StartPoint2D());
                count = 1;
            } else {
                count = contour->Flatten(points, tolerance);
            }
            DrawWidthBand(canvas, points, count, r, pixelRadius);
        }
        return true;
    }
    if (kind_ == kVBitBand) {
        for (const vdContour* contour : *paths_)
            DrawVariableBand(canvas, *contour, tolerance);
        return true;
    }
    // The z of the first point is the hole's diameter, hence the halving: 6 at scale 10 gives a
    // circle of 30 pixels. MakeDrillHoleSymbol starts its path at the centre, which is why the
    // start point serves as the centre here.
    if (kind_ == kDrillHoles) {
        for (const vdContour* contour : *paths_) {
            const gePoint3 first = contour->StartPoint3D();
            canvas.FillPixelCircle(canvas.WorldToPixel(first.XY()), NearestInt(first.z / 2.0 * scale), kFillColour);
        }
        return true;
    }
    return false;
}

void vcCadToolpathPreview::DrawWidthBand(vcCanvas& canvas, const std::vector<gePoint2>& points, int count, double r,
                                         int pixelRadius)
{
    if (toolDiameter_ <= 0.0 || pixelRadius > kMostBandPixels || count < 1)
        return;
    const double scale = canvas.Scale();
    const double shortest = kShortestBandPiecePixels / scale;
    // One pixel narrower, like pixelRadius, so the straight pieces line up with the circles at
    // their ends.
    const double offset = r - 1.0 / scale;
    for (int i = 0; i + 1 < count; ++i)
        canvas.FillPixelCircle(canvas.WorldToPixel(points[static_cast<std::size_t>(i)]), pixelRadius, kFillColour);
    for (int i = 0; i + 1 < count; ++i) {
        const gePoint2& a = points[static_cast<std::size_t>(i)];
        const gePoint2& b = points[static_cast<std::size_t>(i) + 1];
        const double length = (b - a).Length();
        // At scale 10 this skips pieces of up to 0.3 units. With a pixel radius of 1 the circles
        // are too small to cover the gap, so short pieces are drawn after all.
        if (!(length > shortest) && pixelRadius != 1)
            continue;
        // Repeated points can get here when the pixel radius is 1, and a zero length gives no
        // direction to divide out.
        if (length <= 0.0)
            continue;
        const geVector2 n = LeftNormal((b - a) / length) * offset;
        const vcPixel quad[4] = {canvas.WorldToPixel(a + n), canvas.WorldToPixel(b + n), canvas.WorldToPixel(b - n),
                                 canvas.WorldToPixel(a - n)};
        canvas.FillPixelPolygon(quad, 4, kFillColour);
    }
    // The loops above stop before the last point. For a single point this circle is the whole
    // drawing.
    canvas.FillPixelCircle(canvas.WorldToPixel(points[static_cast<std::size_t>(count) - 1]), pixelRadius,
                           kFillColour);
}

void vcCadToolpathPreview::DrawVariableBand(vcCanvas& canvas, const vdContour& contour, double tolerance)
{
    if (contour.IsEmpty())
        return;
    std::vector<gePoint2> arcPoints;
    for (const auto& span : contour.Spans()) {
        // In this kind of path the z of each span end is the band's radius there, not a height.
        const double r0 = span->Start().z;
        const double r1 = span->End().z;
        if (r0 < 0.0 || r1 < 0.0)
            continue;
        // The band between two circles has straight sides, so an arc is followed chord by chord
        // within the tolerance.
        if (IsArcSpanKind(span->Type())) {
            arcPoints.clear();
            span->AppendPoints(arcPoints, tolerance, true);
            for (std::size_t i = 0; i + 1 < arcPoints.size(); ++i)
                DrawCirclePair(canvas, arcPoints[i], arcPoints[i + 1], r0, r1);
        } else {
            DrawCirclePair(canvas, span->Start().XY(), span->End().XY(), r0, r1);
        }
    }
    // DrawCirclePair fills only the circle at its first centre, so the end of the path needs one
    // of its own.
    const gePoint3 end = contour.GetLastSpan()->End();
    canvas.FillPixelCircle(canvas.WorldToPixel(end.XY()), NearestInt(end.z * canvas.Scale()), kFillColour);
}

// Fills the first circle and the band towards the second; the second circle is left to the next
// pair or to the caller's closing circle. Where no band exists, the circle alone is drawn.
void vcCadToolpathPreview::DrawCirclePair(vcCanvas& canvas, const gePoint2& c0, const gePoint2& c1, double r0,
                                          double r1)
{
    canvas.FillPixelCircle(canvas.WorldToPixel(c0), NearestInt(r0 * canvas.Scale()), kFillColour);
    gePoint2 band[6];
    if (!dz::machining::TangentPolygon(r0, c0, r1, c1, band))
        return;
    vcPixel pixels[6];
    for (int i = 0; i < 6; ++i)
        pixels[i] = canvas.WorldToPixel(band[i]);
    canvas.FillPixelPolygon(pixels, 6, kFillColour);
}

bool dz::machining::TangentPolygon(double r0, const gePoint2& c0, double r1, const gePoint2& c1, gePoint2 out[6])
{
    if (r0 < 0.0 || r1 < 0.0)
        return false;
    const double length = (c1 - c0).Length();
    // Centres this close give no dependable direction, and the length is divided by below.
    if (!(length > kSameCentre))
        return false;
    const geVector2 u = (c1 - c0) / length;
    const geVector2 n = LeftNormal(u);
    const double f0 = std::fabs(r0 * (r0 - r1) / length);
    const double f1 = std::fabs(r1 * (r1 - r0) / length);
    // Holds when the radii differ by more than the distance between the centres, so one circle
    // lies inside the other; the roots below would be of negative numbers. Radii 5 and 1 with
    // centres 3 apart give f0 = 5 * 4 / 3, about 6.67, which is above 5.
    if (f0 > r0 || f1 > r1)
        return false;
    const double h0 = std::sqrt(r0 * r0 - f0 * f0);
    const double h1 = std::sqrt(r1 * r1 - f1 * f1);
    // The points run round the outline in order, as a polygon fill needs. Equal radii of 2 at (0,
    // 0) and (10, 0) make f0 and f1 zero and give a plain rectangle with corners (0, 2), (10, 2),
    // (10, -2) and (0, -2).
    out[0] = c0;
    out[1] = c0 + u * f0 + n * h0;
    out[2] = c1 + u * f1 + n * h1;
    out[3] = c1;
    out[4] = c1 + u * f1 - n * h1;
    out[5] = c0 + u * f0 - n * h0;
    return true;
}

// ---- Hit test ------------------------------------------------------------------------

bool vcCadToolpathPreview::HitTest(vCursorHitRequest& request)
{
    if (!paths_ || (request.mask & kHitToolpathPreviews) == 0 || !ToolpathShown())
        return false;
    const gePoint2& p = request.point;
    // Fills in the request's result and returns true, so each test below can return it directly.
    // The span is handed on as a plain pointer into paths_, which keeps ownership.
    const auto hit = [&](int kind, const gePoint2& at, double value, const vdSpan* span) {
        auto info = std::make_unique<vcCadContourHitInfo>(kind, nullptr, at, p);
        info->SetObject(this);
        info->SetValue(value);
        info->SetSpan(span);
        request.result = std::move(info);
        return true;
    };
    // The first match within tolerance wins, not the nearest. Within a contour the nodes are tried
    // before the curves, since a point close to a node is usually close to its span as well and
    // would be reported as a curve hit.
    for (const vdContour* contour : *paths_) {
        for (const auto& span : contour->Spans()) {
            if (DistBetweenPointsSq(span->Start().XY(), p) < request.toleranceSq)
                return hit(vcCadContourHitInfo::kNodeHit, span->Start().XY(), 0.0, span.get());
        }
        // Span starts cover every joint but not the end of an open path. The value 1.0 marks the
        // end of the span, as 0.0 marks its start above.
        if (const vdSpan* last = contour->GetLastSpan();
            last != nullptr && DistBetweenPointsSq(last->End().XY(), p) < request.toleranceSq)
            return hit(vcCadContourHitInfo::kNodeHit, last->End().XY(), 1.0, last);
        for (const auto& span : contour->Spans()) {
            double t = 0.0;
            gePoint2 nearest;
            if (span->ClosestDistSq(p, &t, &nearest) < request.toleranceSq)
                return hit(vcCadContourHitInfo::kCurveHit, nearest, t, span.get());
        }
    }
    return false;
}

// ---- Drill holes ---------------------------------------------------------------------

std::unique_ptr<vdContour> dz::machining::MakeDrillHoleSymbol(const gePoint2& point, double diameter)
{
    // DBL_MAX in a coordinate marks an unset point. The negated comparison also refuses a NaN
    // diameter.
    if (point.x == DBL_MAX || point.y == DBL_MAX || !(diameter > 0.0))
        return nullptr;
    // The tangent of 22.5 degrees, a quarter of the 90 degrees each arc turns; the minus sign
    // makes the arcs run clockwise, from top to right to bottom to left.
    constexpr double kClockwiseQuarter = -0.41421356;
    const double r = diameter / 2.0;
    // Both values are about the same length: 0.001 mm is roughly 0.00004 inch.
    auto symbol = std::make_unique<vdContour>(IsMetricUnits() ? 0.001 : 0.00004);
    const gePoint2 centre = point;
    const gePoint2 top(point.x, point.y + r);
    const gePoint2 right(point.x + r, point.y);
    const gePoint2 bottom(point.x, point.y - r);
    const gePoint2 left(point.x - r, point.y);
    constexpr int kLine = static_cast<int>(vdSpanType::NormalLine);
    constexpr int kArc = static_cast<int>(vdSpanType::Arc);
    // One unbroken path: from the centre up, round the circle, down the vertical diameter, back to
    // the centre, then right and across to the left. Each span starts where the last one ended, so
    // the order matters. After a failed step the rest are skipped and no symbol is returned.
    bool ok = symbol->AddLine2D(centre, top, kLine);
    ok = ok && symbol->AddArc2D(top, right, kClockwiseQuarter, kArc);
    ok = ok && symbol->AddArc2D(right, bottom, kClockwiseQuarter, kArc);
    ok = ok && symbol->AddArc2D(bottom, left, kClockwiseQuarter, kArc);
    ok = ok && symbol->AddArc2D(left, top, kClockwiseQuarter, kArc);
    ok = ok && symbol->AddLine2D(top, bottom, kLine);
    ok = ok && symbol->AddLine2D(bottom, centre, kLine);
    ok = ok && symbol->AddLine2D(centre, right, kLine);
    ok = ok && symbol->AddLine2D(right, left, kLine);
    if (!ok)
        return nullptr;
    // Done once all spans exist, so that each of their ends gets the diameter DrawFilled later
    // halves.
    symbol->SetZHeight(diameter);
    return symbol;
}
