// Fitting a text block into a box with margins and stretch options.

#include "text/txtBaseCurve.h"
#include "text/txtBlock.h"
#include "text/txtConstraints.h"
#include "text/txtLine.h"

#include <cmath>

namespace {
// The base line of a fitted text is this many times the available width,
// so that any justification keeps the text on it.
constexpr double kFittedBaseLineShare = 1.5;
} // namespace

// Scales every line by two ratios, available width over the widest line and available height over
// the block's height, then sets the base line so the text lies between the margins. The smaller
// ratio limits the fit, and the matching constraint decides how the other direction is filled.
// Blank text or an empty box is refused before any field changes.
bool txtBlock::FitToBox(const geBox2& box, const txtConstraints& constraints)
{
    if (AllLinesBlank() || box.IsEmpty() || !(box.XLength() > 0.0) || !(box.YLength() > 0.0))
        return false;
    justification_ = constraints.justification;
    const double left = constraints.GetLeftMargin(box);
    const double availableWidth = box.XLength() - left - constraints.GetRightMargin(box);
    const double bottom = constraints.GetBottomMargin(box);
    const double availableHeight = box.YLength() - constraints.GetTopMargin(box) - bottom;

    const double widest = GetMaxLineWidth();
    const double kx = availableWidth > 0.0 && widest > 0.0 ? availableWidth / widest : 1.0;
    double ky = 1.0;
    if (availableHeight > 0.0 && !lines_.empty()) {
        const gePoint2 first = GetLineStartPoint(0);
        const gePoint2 last = GetLineStartPoint(GetLineCount() - 1);
        // The block's height is the distance between the first and last line starts plus one line
        // height, so a single line counts just its own height.
        const double span = (first.IsInvalid() || last.IsInvalid() ? 0.0 : std::fabs(first.y - last.y)) +
                            lines_.front()->GetHeight();
        if (span != 0.0)
            ky = availableHeight / span;
    }

    double sx = 1.0;
    double sy = 1.0;
    bool spreadLines = false;
    bool spreadSpaces = false;
    bool spreadKerning = false;
    // With kx 2 and ky 5 the width is the limit: sx is 2, and sy is 2 without a vertical
    // constraint or 5 when the height is stretched.
    if (ky > kx) {
        sx = kx;
        switch (constraints.verticalConstraint) {
        case txtConstraints::kVerticalNone: sy = kx; break;
        case txtConstraints::kSpreadLines:
            sy = kx;
            spreadLines = true;
            break;
        case txtConstraints::kStretchHeight: sy = ky; break;
        default: sy = 1.0; break;
        }
    } else {
        sy = ky;
        switch (constraints.horizontalConstraint) {
        case txtConstraints::kHorizontalNone: sx = ky; break;
        case txtConstraints::kSpreadSpaces:
            sx = ky;
            spreadSpaces = true;
            break;
        case txtConstraints::kSpreadKerning:
            sx = ky;
            spreadKerning = true;
            break;
        case txtConstraints::kStretchWidth: sx = kx; break;
        default: sx = 1.0; break;
        }
    }
    for (const auto& line : lines_)
        line->Scale(sx, sy, sx, sx, 1.0);
    // This must follow the scaling, because the new line offsets are worked out from the scaled
    // heights.
    SpreadLines(box.minX + left, spreadLines, availableHeight);

    // The widest line after scaling decides how far spaces or kerning open.
    const txtLine* widestLine = nullptr;
    for (const auto& line : lines_) {
        if (!widestLine || line->GetWidth() > widestLine->GetWidth())
            widestLine = line.get();
    }
    if (spreadSpaces && widestLine) {
        const double spaces = widestLine->GetSpaceWidth();
        double factor = 1.0;
        if (spaces > 0.0) {
            // Solves fixed width plus spaces times f equals available width: for 100 available, a
            // line of 80 and spaces of 10, f is (100 - 70) / 10 = 3. A result of zero or less
            // leaves the spaces alone.
            const double f = (availableWidth - (widestLine->GetWidth() - spaces)) / spaces;
            if (f > 0.0)
                factor = f;
        }
        for (const auto& line : lines_)
            line->Scale(1.0, 1.0, 1.0, factor, 1.0);
    }
    if (spreadKerning && widestLine) {
        const int n = widestLine->GetCharCount();
        const double amount = n > 1 ? (availableWidth - widestLine->GetWidth()) / (n - 1) : 0.0;
        for (const auto& line : lines_)
            line->AddCharacterSpacing(amount);
    }

    RecomputeBounds();
    double s = 0.0;
    if (justification_ == kRight)
        s = -0.5 * availableWidth;
    else if (justification_ == kCentre)
        s = -0.25 * availableWidth;
    // The base line starts at the left margin and becomes 1.5 widths long. Shifting it by -0.5
    // widths puts its end on the right margin, and -0.25 puts its middle at the centre. The fresh
    // bounds above supply the vertical centre.
    MoveBaseCurve(geVector2{s, bottom + box.minY + availableHeight / 2.0 - Bounds().Centre().y});
    SetBaseLineLength(kFittedBaseLineShare * availableWidth);
    InvalidateBounds();
    return true;
}
