/*
 * Keeps one set of grid settings for the program and rounds, snaps and draws by it. Settings come
 * in by two ways: LoadSettings writes the profile's values into the shared set at once, while
 * Serialize parks a project's values in loaded_ until ApplyLoaded copies them over. Snapping and
 * drawing both go through RoundToGrid, so their points are multiples of the spacing counted from
 * world 0. The setters store any value; whether the spacing is usable is tested where it is used.
 */
#include "cad/vcSnapGrid.h"

#include "cad/vcDrawingView.h"
#include "cad/vcRoundToMultiple.h"
#include "geometry/geDrawingReach.h"
#include "platform/ArchiveException.h"
#include "platform/CArchive.h"
#include "util/MetricUnits.h"
#include "util/ProfileSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

using namespace dz::util;

IMPLEMENT_SERIAL(vcSnapGrid, CObject, 1)

namespace {

constexpr std::int32_t kVersion = 1;

const QString kSection = QStringLiteral("vcSnapGrid");

vcSnapGrid::Settings& SharedSettings()
{
    // The grid's settings are the program's, shared by every view.
    static vcSnapGrid::Settings settings;
    return settings;
}

// Each unit system has a key of its own, so a 5 saved in millimetres is not read back as 5 inches.
QString SpacingKey()
{
    return IsMetricUnits() ? QStringLiteral("vcSnapGridSpacingMM") : QStringLiteral("vcSnapGridSpacingInches");
}

} // namespace

std::unique_ptr<vcSnapGrid> vcSnapGrid::ForDocument()
{
    Settings& shared = SharedSettings();
    // 0 is the initial value of Settings and means not set yet. It is filled before LoadSettings,
    // which passes the current spacing as the fallback for a missing key.
    if (shared.spacing == 0.0)
        shared.spacing = IsMetricUnits() ? kDefaultSpacingMM : kDefaultSpacingInches;
    LoadSettings();
    return std::make_unique<vcSnapGrid>();
}

const vcSnapGrid::Settings& vcSnapGrid::Shared()
{
    return SharedSettings();
}

void vcSnapGrid::SetShared(const Settings& settings)
{
    SharedSettings() = settings;
}

void vcSnapGrid::SetVisible(bool visible)
{
    SharedSettings().visible = visible;
}

void vcSnapGrid::SetSnap(bool snap)
{
    SharedSettings().snap = snap;
}

void vcSnapGrid::SetSpacing(double spacing)
{
    SharedSettings().spacing = spacing;
}

namespace {

// Above 0 and within the drawing's reach, as a stored grid must be.
bool HasUsableSpacing(double spacing)
{
    // A NaN fails the first comparison and so counts as unusable.
    return spacing > 0.0 && WithinDrawingReach(spacing);
}


// Points drawn per row or column at most: the thinning keeps a view of
// any size far below this, so it only stops a spacing that float
// precision cannot step through.
constexpr double kMostPointsPerLine = 100000.0;

} // namespace

bool vcSnapGrid::IsSnapActive()
{
    const Settings& shared = SharedSettings();
    return shared.snap && HasUsableSpacing(shared.spacing);
}

bool vcSnapGrid::IsDrawActive()
{
    const Settings& shared = SharedSettings();
    return shared.visible && HasUsableSpacing(shared.spacing);
}

// With a spacing of 5, 12.6 goes to 15 for a multiple of 1, and to 10 for a multiple of 2, where
// the step is 10.
double vcSnapGrid::RoundToGrid(double value, double multiple)
{
    const double spacing = SharedSettings().spacing;
    if (!HasUsableSpacing(spacing))
        return value;
    const double step = spacing * (multiple > 0.0 ? multiple : 1.0);
    // A usable spacing can still give an infinite or zero step when the multiple is extreme.
    if (!(step > 0.0) || !std::isfinite(step))
        return value;
    return vc::RoundToMultiple(value, step);
}

// Each axis is rounded by itself. With a spacing of 5, the point (9.8, 5.1) has the candidate (10,
// 5), taken at a tolerance of 0.5 and refused at 0.1. On refusal out is left untouched.
bool vcSnapGrid::Snap(const gePoint2& point, double tolerance, gePoint2& out)
{
    if (!IsSnapActive())
        return false;
    const gePoint2 candidate(RoundToGrid(point.x, 1.0), RoundToGrid(point.y, 1.0));
    if (!candidate.IsCoincident(point, tolerance))
        return false;
    out = candidate;
    return true;
}

void vcSnapGrid::Draw(vcDrawingView& view)
{
    if (!IsDrawActive())
        return;
    const geBox2& box = view.GetVisibleBox();
    const double scale = view.Scale();
    if (box.IsEmpty() || !(scale > 0.0))
        return;
    const double spacing = SharedSettings().spacing;
    // A box 22 high at a spacing of 5 gives trunc(4.4) + 1 = 5 rows. The counts stay doubles,
    // since a tiny spacing can exceed the range of an integer.
    const double rows = std::trunc(box.YLength() / spacing) + 1.0;
    const double columns = std::trunc(box.XLength() / spacing) + 1.0;
    // Points closer than kThinningPixels are thinned to every r-th one.
    double r = 1.0;
    const double thinning = kThinningPixels / scale;
    // At 2 pixels per unit, 25 pixels are 12.5 units; a spacing of 5 gives 2.5, rounded to r = 3,
    // so points are drawn 15 units or 30 pixels apart.
    if (spacing < thinning)
        r = std::max(1.0, std::round(thinning / spacing));
    // An infinite count would keep the loops below from ending.
    if (!std::isfinite(r) || !std::isfinite(rows) || !std::isfinite(columns) || rows / r > kMostPointsPerLine ||
        columns / r > kMostPointsPerLine)
        return;
    // Rounding to r spacings, not to one, keeps the same grid points visible while the view pans.
    // With a spacing of 5 and r = 3, a left edge at 22 starts at 15.
    const double x0 = RoundToGrid(box.minX, r);
    const double y0 = RoundToGrid(box.minY, r);
    constexpr utColourRef grey = MakeColourRef(kGrey, kGrey, kGrey);
    // The view's pen is borrowed and put back at the end; the early returns all lie before it is
    // changed.
    const utColourRef penColour = view.PenColour();
    const bool penDotted = view.PenDotted();
    view.SetPen(grey, false);
    for (double v = 0.0; v < rows; v += r) {
        for (double u = 0.0; u < columns; u += r) {
            // Positions are multiplied out from the origin instead of summed up, so rounding
            // errors do not grow across the view.
            const vcPixel c = view.WorldToPixel(gePoint2(x0 + u * spacing, y0 + v * spacing));
            const vcPixel across[2] = {{c.x - 1, c.y}, {c.x + 1, c.y}};
            const vcPixel down[2] = {{c.x, c.y - 1}, {c.x, c.y + 1}};
            view.DrawPixelPolyline(across, 2, false);
            view.DrawPixelPolyline(down, 2, false);
        }
    }
    view.SetPen(penColour, penDotted);
}

void vcSnapGrid::LoadSettings()
{
    Settings& shared = SharedSettings();
    shared.visible = GetProfileBool(kSection, QStringLiteral("vcSnapGridVisible"), shared.visible);
    shared.snap = GetProfileBool(kSection, QStringLiteral("vcSnapGridDoSnap"), shared.snap);
    const double spacing = GetProfileDouble(kSection, SpacingKey(), shared.spacing);
    // A hand-edited profile must not put an unusable spacing into drawing:
    // the default of the units takes its place.
    shared.spacing = HasUsableSpacing(spacing) ? spacing : (IsMetricUnits() ? kDefaultSpacingMM : kDefaultSpacingInches);
}

// Only the spacing key of the current units is written; the value stored for the other units
// stays.
void vcSnapGrid::SaveSettings()
{
    const Settings& shared = SharedSettings();
    WriteProfileIntValue(kSection, QStringLiteral("vcSnapGridVersion"), 1);
    WriteProfileBool(kSection, QStringLiteral("vcSnapGridVisible"), shared.visible);
    WriteProfileBool(kSection, QStringLiteral("vcSnapGridDoSnap"), shared.snap);
    WriteProfileDouble(kSection, SpacingKey(), shared.spacing);
}

// loaded_ is kept, so a second call would put the same settings back over changes made since.
void vcSnapGrid::ApplyLoaded()
{
    if (loaded_)
        SharedSettings() = *loaded_;
}

// Stores the shared settings, not loaded_. Both directions must keep the same field order, as the
// record carries no names.
void vcSnapGrid::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        const Settings& shared = SharedSettings();
        // What the reader refuses is not written.
        dz::geometry::RequireWithinReach({shared.spacing}, "vcSnapGrid");
        ar << kVersion << shared.visible << shared.snap << shared.spacing;
        return;
    }
    std::int32_t version = 0;
    ar >> version;
    if (version > kVersion || version < 1)
        throw StringException("vcSnapGrid::Serialize - wrong version");
    // Read into a local and handed to loaded_ only after the checks, so a refused record leaves
    // the earlier value in place.
    Settings read;
    ar >> read.visible >> read.snap >> read.spacing;
    if (!std::isfinite(read.spacing))
        throw ArchiveException(ArchiveException::Cause::badValue, "vcSnapGrid: the spacing is not a number");
    dz::geometry::RequireWithinReach({read.spacing}, "vcSnapGrid");
    loaded_ = read;
}
