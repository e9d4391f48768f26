/*
 * Covers the box with parallel rows and cuts each row into line strokes whose length, overlap and
 * sideways offset are drawn at random. The constructor does it all: BuildLines fills lines_, then
 * MakeStrokes walks those rows in order and has AddStrokes append to result_, so the rows must
 * exist before the strokes. A failure on the way leaves no result, and DetachResult then gives
 * null.
 */
#include "machining/vrTexturePattern.h"

#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "machining/vrRasterLineData.h"
#include "util/MetricUnits.h"

#include <cmath>
#include <new>

using namespace dz::util;

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;
// The rows cover the circle around the box's centre through its corners,
// with a margin.
constexpr double kCoverage = 1.05;
// A row shorter than this share of the stroke length gets no strokes.
constexpr double kShortestRowShare = 0.05;
// Half the generator's range: a draw above it turns the offset round.
constexpr int kHalfRange = 16383;
constexpr double kStrokeToleranceMM = 0.001;
constexpr double kStrokeToleranceInch = 0.00004;

} // namespace

vrTexturePattern::vrTexturePattern(const geBox2& box, const utRandomValue& length, const utRandomValue& stepover,
                                   const utRandomValue& overlap, const utRandomValue& angle)
    : box_(box), length_(length), stepover_(stepover), overlap_(overlap), angle_(angle)
{
    // Written as !(x > 0) so that a NaN base value is refused as well.
    if (box_.IsInvalid() || !(length_.GetBaseValue() > 0.0) || !(stepover_.GetBaseValue() > 0.0) ||
        !(overlap_.GetBaseValue() > 0.0))
        return;
    if (BuildLines())
        MakeStrokes();
}

vrTexturePattern::~vrTexturePattern()
{
    Clear();
}

std::unique_ptr<vdContourGroup> vrTexturePattern::DetachResult()
{
    return std::move(result_);
}

void vrTexturePattern::Clear()
{
    result_.reset();
    lines_.clear();
}

bool vrTexturePattern::BuildLines()
{
    const gePoint2 c{(box_.minX + box_.maxX) * 0.5, (box_.minY + box_.maxY) * 0.5};
    const double a = angle_.GetBaseValue() * kRadiansPerDegree;
    const geVector2 d{std::cos(a), std::sin(a)};
    const geVector2 n{-std::sin(a), std::cos(a)};
    // For a box of 30 by 40 the half diagonal is 25, so r is 26.25 and the rows reach past the
    // corners at any angle.
    const double r = kCoverage * (c - gePoint2{box_.minX, box_.minY}).Length();
    const double g = stepover_.GetBaseValue();
    const double rows = std::floor(2.0 * r / g) + 1.0;
    // The negated test also stops a NaN count, and no huge one reaches the cast to int below.
    if (!(rows <= kMaxRows)) {
        Clear();
        return false;
    }
    // One r back along both axes gives the start of the first row; row k begins k spacings further
    // along n.
    const gePoint2 first = c - r * n - r * d;
    try {
        bool backwards = false;
        for (int k = 0; k < static_cast<int>(rows); ++k) {
            // The clockwise flag carries the alternation: MakeStrokes swaps the ends of the rows
            // that have it set.
            lines_.push_back(std::make_unique<vrRasterLineData>(first + (k * g) * n, d, 2.0 * r, g, backwards));
            backwards = !backwards;
        }
    } catch (const std::bad_alloc&) {
        Clear();
        return false;
    }
    return true;
}

bool vrTexturePattern::MakeStrokes()
{
    result_ = std::make_unique<vdContourGroup>();
    for (const auto& row : lines_) {
        gePoint2 from = row->origin;
        gePoint2 to = row->origin + row->length * row->direction;
        if (row->clockwise)
            std::swap(from, to);
        if (!AddStrokes(from, to, 0.0)) {
            result_.reset();
            return false;
        }
    }
    return true;
}

bool vrTexturePattern::AddStrokes(const gePoint2& from, const gePoint2& to, double x)
{
    geVector2 u = to - from;
    const double rowLength = u.Length();
    u.Normalize();
    const geVector2 m = u.NormalTo();
    if (length_.GetBaseValue() * kShortestRowShare > rowLength)
        return true;
    if (!result_)
        result_ = std::make_unique<vdContourGroup>();
    CRunTimeRandom& random = utRandomValue::Generator();
    const double tolerance = IsMetricUnits() ? kStrokeToleranceMM : kStrokeToleranceInch;
    for (int strokes = 0; x < rowLength; ++strokes) {
        if (strokes >= kMaxStrokesPerRow)
            return false;
        const double l = length_.GetValue();
        double e = x + l;
        const double o = overlap_.GetValue();
        // Taken from the unclipped end: x = 0, l = 10 and an overlap of 0.2 put the next stroke at
        // 8. Clipping e first would pull the next start back.
        const double next = e - o * l;
        if (e > rowLength)
            e = rowLength;
        gePoint2 p = from + x * u;
        gePoint2 q = from + e * u;
        double j = stepover_.GetValue();
        if (random.Next() > kHalfRange)
            j = -j;
        // Each end has its own offset, so a stroke may lean across its row. All draws share one
        // generator, so their order shapes the pattern.
        p = p + j * m;
        j = stepover_.GetValue();
        if (random.Next() > kHalfRange)
            j = -j;
        q = q + j * m;
        auto stroke = std::make_unique<vdContour>(-1, tolerance);
        if (!stroke->AddLine2D(p, q, ToTypeWord(vdSpanType::NormalLine)))
            return false;
        result_->AddTail(std::move(stroke));
        // A stroke that does not advance would repeat for ever: the row
        // ends with it.
        if (!(next > x))
            break;
        x = next;
    }
    return true;
}
