// The placing rule of a text block and the operations that change its
// layout along the base curve.

#include "text/txtArcText.h"
#include "text/txtBaseCurve.h"
#include "text/txtBlock.h"
#include "text/txtChar.h"
#include "text/txtCurveWalker.h"
#include "text/txtLine.h"
#include "text/txtWord.h"

#include "geometry/vdContour.h"

#include <algorithm>
#include <cmath>

using namespace dz::geometry;

namespace {

// Base curve ends closer than this give no direction for a new base line.
constexpr double kSameEnds = 0.001;
// A line longer than these shares of its curve is kept within it.
constexpr double kOnCurveFill = 0.999;
constexpr double kBaseLineFill = 0.99;
// A plain base line grows to this many times the text's width.
constexpr double kBaseLineGrowth = 1.1;
// Scaling to a curve leaves this much room.
constexpr double kCurveLengthMargin = 1.01;
constexpr double kSmallestCurveShare = 0.01;

// Rotation about the origin onto the direction, then the move to p.
geMatrix3 PlaceAlong(const gePoint2& p, const geVector2& direction, bool turn)
{
    // The unit direction becomes the first column of the matrix and its left normal the second:
    // direction (0, 2) gives c 0 and s 1, a quarter turn. Without turning, or with a zero or
    // non-finite length, the character stays upright.
    double c = 1.0;
    double s = 0.0;
    const double length = direction.Length();
    if (turn && length > 0.0 && std::isfinite(length)) {
        c = direction.x / length;
        s = direction.y / length;
    }
    return geMatrix3(geVector3{c, -s, p.x}, geVector3{s, c, p.y}, geVector3{0.0, 0.0, 1.0});
}

} // namespace

double txtBlock::GetLineOffset(int lineIndex) const
{
    if (lines_.empty() || lineIndex < 0)
        return 0.0;
    double offset = 0.0;
    if (onCurve_)
        offset = lines_.front()->LineOffset();
    else if (arcText_)
        offset = arcText_->FirstLineDistance();
    const int last = std::min(lineIndex, GetLineCount() - 1);
    for (int i = 1; i <= last; ++i)
        offset += lines_[static_cast<std::size_t>(i)]->LineOffset();
    return vertical_ ? -offset : offset;
}

gePoint2 txtBlock::GetLineStartPoint(int lineIndex) const
{
    return GetLineAnchorPoint(lineIndex, kLeft);
}

gePoint2 txtBlock::GetLineEndPoint(int lineIndex) const
{
    return GetLineAnchorPoint(lineIndex, kRight);
}

// Gives the start, middle or end of the line's base, not of its text, by placing a walker on the
// curve at the line's distance. Without curve points a default point is returned, so callers test
// for an invalid point before using it.
gePoint2 txtBlock::GetLineAnchorPoint(int lineIndex, int justification) const
{
    if (!baseCurve_ || baseCurve_->Points().empty())
        return {};
    const int mode = justification == kRight    ? txtCurveWalker::kAnchorEnd
                     : justification == kCentre ? txtCurveWalker::kAnchorMiddle
                                                : txtCurveWalker::kAnchorStart;
    const txtCurveWalker walker(baseCurve_.get(), -GetLineOffset(lineIndex), mode);
    return walker.GetPoint();
}

// Walks one line with a cursor that stops at every glyph centre and hands each placement to visit.
// A line with nothing to walk counts as completed and returns true; false means only that visit
// stopped the walk.
bool txtBlock::ForEachPlacementOfLine(int lineIndex, bool withMatrix,
                                      const std::function<bool(const txtPlacement&)>& visit) const
{
    txtLine* line = GetLine(lineIndex);
    if (!line || !baseCurve_ || baseCurve_->SegmentCount() == 0)
        return true;
    int mode = txtCurveWalker::kAnchorStart;
    double shift = 0.0;
    // The walk still runs forward, so the cursor starts at the anchor and backs up by the text's
    // width. On a straight base of length 100, a line of width 40 starts at 60 when right
    // justified and at 30 when centred.
    if (justification_ == kRight) {
        mode = txtCurveWalker::kAnchorEnd;
        shift = -line->GetWidth();
    } else if (justification_ == kCentre) {
        mode = txtCurveWalker::kAnchorMiddle;
        shift = -line->GetWidth() / 2.0;
    }
    txtCurveWalker walker(baseCurve_.get(), -GetLineOffset(lineIndex), mode);
    if (shift != 0.0)
        walker.Reset(shift, mode);
    bool first = true;
    txtPlacement placement;
    placement.line = line;
    placement.lineIndex = lineIndex;
    for (const auto& word : line->GetWords()) {
        placement.word = word.get();
        for (const auto& character : word->Characters()) {
            // The first character moves the cursor by half its glyph width rather than its centre
            // offset, so the line's start is set by the glyph itself. Later characters use the
            // offset within their advance.
            walker.Advance(first ? character->GlyphWidth() / 2.0 : character->CentreOffset(), true);
            first = false;
            placement.character = character.get();
            placement.point = walker.GetPoint();
            placement.transform = PlaceAlong(placement.point, walker.GetDirection(), orientation_ == 1);
            // The character is placed on the curve first and then moved by the block's matrix, so
            // the matrix stands on the left. The placement's point stays in the block's own
            // coordinates either way.
            if (withMatrix && hasMatrix_)
                placement.transform = matrix_ * placement.transform;
            if (!visit(placement))
                return false;
            // Together with the centre offset walked before the visit, this completes the
            // character's full advance and leaves the cursor where the next one begins.
            walker.Advance(character->GetAdvance() - character->CentreOffset(), true);
        }
    }
    return true;
}

bool txtBlock::ForEachPlacement(const std::function<bool(const txtPlacement&)>& visit) const
{
    for (int i = 0; i < GetLineCount(); ++i) {
        if (!ForEachPlacementOfLine(i, true, visit))
            return false;
    }
    return true;
}

bool txtBlock::SetStraightBaseLine(const gePoint2& anchor, const geVector2& direction)
{
    // The direction is multiplied as it comes, so only a unit vector gives the standard length.
    auto curve = std::make_unique<txtBaseCurve>(anchor, anchor + direction * kStraightBaseLineLength);
    // A line without a segment also drops the previous base curve, so the block then has no
    // layout.
    if (curve->SegmentCount() == 0) {
        baseCurve_.reset();
        InvalidateBounds();
        return false;
    }
    baseCurve_ = std::move(curve);
    InvalidateBounds();
    return true;
}

bool txtBlock::SetBaseCurve(std::unique_ptr<txtBaseCurve> curve)
{
    if (!curve || curve.get() == baseCurve_.get() || !curve->HasContour())
        return false;
    baseCurve_ = std::move(curve);
    InvalidateBounds();
    return true;
}

// Works on a clone, so reversing does not touch the vector itself. The id and modification count
// are stored only after the curve is accepted, which keeps them matched to the base in use.
bool txtBlock::SetBaseCurveFromVector(const vcCadObject& vector, bool reverse)
{
    const vdContour* contour = vector.GetContour();
    if (!contour || contour->IsEmpty())
        return false;
    std::unique_ptr<vdContour> copy = contour->Clone();
    if (!copy || (reverse && !copy->Reverse()))
        return false;
    auto curve = std::make_unique<txtBaseCurve>(copy.get());
    if (curve->SegmentCount() == 0 || !SetBaseCurve(std::move(curve)))
        return false;
    fittedVectorId_ = vector.GetId();
    fittedVectorModification_ = vector.GetModificationCount();
    return true;
}

bool txtBlock::SetJustification(int value)
{
    if (AllLinesBlank())
        return false;
    // Vertical text is held to left justification whatever value is asked for.
    justification_ = vertical_ ? kLeft : value;
    InvalidateBounds();
    return true;
}

bool txtBlock::SetOrientation(int value)
{
    if (AllLinesBlank())
        return false;
    // The layout walk turns characters only for the value 1; with other values they stay upright.
    orientation_ = value;
    InvalidateBounds();
    return true;
}

void txtBlock::MoveBaseCurve(const geVector2& v)
{
    if (baseCurve_)
        baseCurve_->Transform(TranslationMatrix2D(v));
    // The arc text keeps points of its own, which must move by the same vector or they would no
    // longer match the curve.
    if (arcText_)
        arcText_->Move(v);
    InvalidateBounds();
}

// Replaces the base curve with a straight line from its start towards its end: from (0, 0) to (30,
// 40), length 100 gives an end at (60, 80). A curve whose ends meet has no such direction and is
// left as it is.
void txtBlock::SetBaseLineLength(double length)
{
    if (!(length > 0.0) || !baseCurve_ || baseCurve_->Points().empty())
        return;
    const gePoint2 first = baseCurve_->GetStartPoint();
    const gePoint2 last = baseCurve_->GetEndPoint();
    if (first.IsCoincident(last, kSameEnds))
        return;
    geVector2 direction = last - first;
    direction /= direction.Length();
    auto curve = std::make_unique<txtBaseCurve>(first, first + direction * length);
    if (curve->SegmentCount() > 0)
        baseCurve_ = std::move(curve);
    InvalidateBounds();
}

// Enlarges the base curve about the point where the justification anchors the text, so the text
// does not shift. It only lengthens; a length at or below the present one changes nothing.
void txtBlock::ExtendBaseLine(double length)
{
    if (!baseCurve_ || !(length > baseCurve_->TotalLength()) || !(baseCurve_->TotalLength() > 0.0))
        return;
    gePoint2 anchor = baseCurve_->GetStartPoint();
    if (justification_ == kRight)
        anchor = baseCurve_->GetEndPoint();
    else if (justification_ == kCentre)
        anchor = baseCurve_->GetMiddlePoint();
    const double k = length / baseCurve_->TotalLength();
    const geMatrix3 scale = ScalingMatrix2D(geVector2{k, k});
    const gePoint2 scaled = scale * anchor;
    // The scaling runs first, then the move that brings the anchor back. A right-justified line
    // from 0 to 100 extended to 150 has k 1.5; its end goes to 150 and is moved back by 50, so it
    // runs from -50 to 100.
    baseCurve_->Transform(TranslationMatrix2D(anchor - scaled) * scale);
    if (arcText_ && !onCurve_)
        arcText_->RebuildCurve();
    InvalidateBounds();
}

// Resolves a line that is too long in one of two ways: text on a fitted curve is scaled down,
// because the curve must keep its shape, while a plain base is lengthened. On a base of 3000, a
// width of 2980 exceeds the limit of 2970 and the base grows to 3278.
void txtBlock::FitBaseCurve(int lineIndex)
{
    const txtLine* line = GetLine(lineIndex);
    if (!line || !baseCurve_)
        return;
    const double width = line->GetWidth();
    const double total = baseCurve_->TotalLength();
    if (onCurve_ && width > kOnCurveFill * total)
        ScaleToCurveLength(1.0);
    else if (!onCurve_ && width > kBaseLineFill * total)
        ExtendBaseLine(kBaseLineGrowth * width);
}

// Moves the base curve's start to startX and resets the gap of every line after the first. Without
// filling, the factor of 1 gives gaps of 1.5 line heights.
void txtBlock::SpreadLines(double startX, bool fillHeight, double height)
{
    if (lines_.empty())
        return;
    double factor = 1.0;
    if (fillHeight && height > 0.0) {
        double sum = lines_.front()->GetHeight();
        double halves = 0.0;
        for (std::size_t i = 1; i < lines_.size(); ++i) {
            const double h = lines_[i]->GetHeight();
            sum += h;
            halves += h / 2.0;
        }
        // Chosen so that the first height plus all the gaps equals the wanted height. Three lines
        // of 10 in 50 have sum 30 and halves 10, so the factor is 2, each gap is 20 and 10 + 20 +
        // 20 = 50. Less height than the sum makes it negative and draws the lines closer than
        // their heights.
        if (halves > 0.0)
            factor = (height - sum) / halves;
    }
    if (baseCurve_ && !baseCurve_->Points().empty())
        MoveBaseCurve(geVector2{startX - baseCurve_->GetStartPoint().x, 0.0});
    for (std::size_t i = 1; i < lines_.size(); ++i) {
        const double h = lines_[i]->GetHeight();
        lines_[i]->SetLineOffset(h + 0.5 * h * factor);
    }
    InvalidateBounds();
}

// Scales all lines by the factor that brings the first to the wanted height, so their relative
// sizes stay, then moves the base so that its start, middle or end has the x of the point.
bool txtBlock::ScaleToHeightAt(double height, const gePoint2& point, int justification)
{
    if (AllLinesBlank() || !(height > 0.0) || point.IsInvalid() || lines_.empty())
        return false;
    const double first = lines_.front()->GetHeight();
    if (!(first > 0.0))
        return false;
    justification_ = vertical_ ? kLeft : justification;
    const double k = height / first;
    for (const auto& line : lines_)
        line->Scale(k, k, k, k, 1.0);
    // Puts the base curve's start at x 0, which lets the later move use the point's x directly.
    SpreadLines(0.0, false, 0.0);
    RecomputeBounds();
    const geBox2 box = Bounds();
    const double w = vertical_ ? box.YLength() : box.XLength();
    double s = 0.0;
    // The base line will be 1.1 times the measured width, so the start moves back by its full
    // length for right and half for centre: with width 100, right starts 110 before the point and
    // ends on it.
    if (justification_ == kRight)
        s = -kBaseLineGrowth * w;
    else if (justification_ == kCentre)
        s = -kBaseLineGrowth * w / 2.0;
    MoveBaseCurve(geVector2{s + point.x, point.y});
    SetBaseLineLength(kBaseLineGrowth * w);
    InvalidateBounds();
    return true;
}

// Scales every line by one factor so that the widest fills the given fraction of the base curve,
// growing or shrinking as needed.
bool txtBlock::ScaleToCurveLength(double fraction)
{
    if (AllLinesBlank() || lines_.empty() || !baseCurve_)
        return false;
    const double widest = GetMaxLineWidth();
    if (!(widest > 0.0))
        return false;
    fraction = std::clamp(fraction, kSmallestCurveShare, 1.0);
    // A curve of 202, a widest line of 100 and fraction 1 give 202 / 101 = 2, so the line becomes
    // 200 long and a little of the curve stays free.
    const double k = fraction * baseCurve_->TotalLength() / (widest * kCurveLengthMargin);
    for (const auto& line : lines_)
        line->Scale(k, k, k, k, 1.0);
    InvalidateBounds();
    return true;
}

bool txtBlock::ScaleLines(double wordSpacing, double spacing, double x, double advanceFactor, bool fitBaseCurve)
{
    for (int i = 0; i < GetLineCount(); ++i) {
        lines_[static_cast<std::size_t>(i)]->Scale(x, 1.0, spacing, wordSpacing, advanceFactor);
        // The fit follows each line's scaling. On a fitted curve it may shrink the whole text,
        // including lines whose own factors are still to come.
        if (fitBaseCurve)
            FitBaseCurve(i);
    }
    InvalidateBounds();
    return true;
}

// Makes the vector's contour the base curve, sizes the text to it and sets the first line's
// distance from it. Blank text and a vector without a contour are refused before the matrix is
// reset.
bool txtBlock::FitToCurve(const vcCadObject& vector, const CurveFit& fit)
{
    if (AllLinesBlank() || lines_.empty())
        return false;
    const vdContour* contour = vector.GetContour();
    if (!contour || contour->IsEmpty())
        return false;
    ResetMatrix();
    if (!SetBaseCurveFromVector(vector, fit.reverse))
        return false;
    // The vector is the base now; an arc would rebuild the curve away.
    arcText_.reset();
    // Scaling comes before the offsets below, which are taken from the first line's scaled
    // heights.
    if (fit.scaleToFill)
        ScaleToCurveLength(fit.fraction);
    // Must be set before the final fit, which would otherwise lengthen the curve instead of
    // shrinking the text; it also makes the first line's own offset count in the layout.
    onCurve_ = true;
    curvePosition_ = fit.position;
    txtLine& first = *lines_.front();
    const double e = first.GetFontHeight();
    const double f = first.GetInkHeight();
    const double offset = fit.offset;
    // The given offset is subtracted for positions 0 to 2 and added for the others. With font
    // height 20, ink height 14 and offset 2, positions 0 to 4 give -2, 8, 5, 22 and 16.
    switch (fit.position) {
    case 0: first.SetLineOffset(-offset); break;
    case 1: first.SetLineOffset(e / 2.0 - offset); break;
    case 2: first.SetLineOffset(f / 2.0 - offset); break;
    case 3: first.SetLineOffset(e + offset); break;
    case 4: first.SetLineOffset(f + offset); break;
    default: first.SetLineOffset(offset); break;
    }
    if (!fit.scaleToFill)
        FitBaseCurve(0);
    RecomputeBounds();
    return true;
}
