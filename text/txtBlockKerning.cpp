// Kerning clicks on a text block: which line, space or character a click
// means, and moving it closer or further.

#include "text/txtBaseCurve.h"
#include "text/txtBlock.h"
#include "text/txtChar.h"
#include "text/txtCurveWalker.h"
#include "text/txtKerningHit.h"
#include "text/txtLine.h"
#include "text/txtWord.h"

#include <algorithm>
#include <array>

namespace {

// A tightened character keeps at least this share of its advance, so it
// never runs back over the one before it.
constexpr double kSmallestAdvanceShare = 0.1;

// Even-odd point-in-polygon test.
template <std::size_t N>
bool IsInside(const std::array<gePoint2, N>& polygon, const gePoint2& p)
{
    bool inside = false;
    for (std::size_t i = 0, j = N - 1; i < N; j = i++) {
        const gePoint2& a = polygon[i];
        const gePoint2& b = polygon[j];
        // An edge counts only when its ends lie on different sides of the point's height, so a
        // horizontal edge is skipped and the division never meets zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// The test is strict: a point exactly on the line through a and b is not left of it.
bool IsLeftOf(const gePoint2& a, const gePoint2& b, const gePoint2& p)
{
    return CrossProduct(b - a, p - a) > 0.0;
}

} // namespace

// Looks for a character cell under the point first, line by line. Only when no cell holds it do
// the lines' base positions decide whether the click means a line gap. A miss leaves the hit in
// its reset state.
bool txtBlock::HitTestForKerning(const gePoint2& point, txtKerningHit& hit) const
{
    hit = txtKerningHit{};
    if (point.IsInvalid() || !GetBoundingBox().IsInsideOrOn(point, 0.0))
        return false;
    // The bounds test uses drawing coordinates, but the cells below are placed without the matrix,
    // so the point is taken back through the inverse instead of transforming each cell.
    const gePoint2 p = hasMatrix_ ? inverse_ * point : point;
    for (int i = 0; i < GetLineCount(); ++i) {
        const double ink = lines_[static_cast<std::size_t>(i)]->GetInkHeight();
        bool found = false;
        ForEachPlacementOfLine(i, false, [&](const txtPlacement& placement) {
            // The placement's rotation columns give the direction along the
            // curve and its normal at the glyph's centre.
            const geMatrix3& t = placement.transform;
            const geVector2 along{t.At(0, 0), t.At(1, 0)};
            const geVector2 up{-along.y, along.x};
            const txtChar& c = *placement.character;
            const gePoint2 middle = placement.point;
            // The cell runs from the glyph centre back by the centre offset and then forward by
            // the full advance, the same steps the layout walk takes, so neighbouring cells meet
            // on a straight base.
            const gePoint2 start = middle - along * c.CentreOffset();
            const gePoint2 end = start + along * c.GetAdvance();
            const std::array<gePoint2, 6> cell = {start, middle, end, end + up * ink, middle + up * ink,
                                                  start + up * ink};
            if (!IsInside(cell, p))
                return true;
            hit.kind = placement.word->IsSpaceWord() ? txtKerningHit::kSpaceWord : txtKerningHit::kCharacter;
            hit.block = const_cast<txtBlock*>(this);
            hit.line = placement.line;
            hit.word = placement.word;
            hit.character = placement.character;
            hit.leadingHalf = IsLeftOf(middle, middle + up * ink, p);
            found = true;
            // Returning false ends the walk at the first cell that holds the point; the found flag
            // carries the result out.
            return false;
        });
        if (found)
            return true;
    }
    for (int i = 0; i < GetLineCount(); ++i) {
        const gePoint2 a = GetLineStartPoint(i);
        const gePoint2 b = GetLineEndPoint(i);
        if (a.IsInvalid() || b.IsInvalid() || !IsLeftOf(a, b, p))
            continue;
        if (i == 0)
            return false;
        hit.kind = txtKerningHit::kLine;
        hit.block = const_cast<txtBlock*>(this);
        hit.line = lines_[static_cast<std::size_t>(i)].get();
        return true;
    }
    return false;
}

// Changes either a line's offset or one character's extra spacing, by a share of the line height
// or of the advance. False means there was no gap to change, a limit was already reached or the
// new spacing was refused.
bool txtBlock::ApplyKerning(const txtKerningHit& hit, bool decrease, double characterFactor, double lineFactor)
{
    if (hit.kind == txtKerningHit::kNone || hit.block != this)
        return false;
    // The line is looked up by pointer before it is dereferenced, so a hit whose line has left the
    // block is refused.
    const int lineIndex = IndexOf(hit.line);
    if (lineIndex < 0)
        return false;
    txtLine& line = *hit.line;
    if (hit.kind == txtKerningHit::kLine) {
        if (lineIndex == 0)
            return false;
        const double h = line.GetHeight();
        double offset = line.LineOffset() + (decrease ? -lineFactor * h : lineFactor * h);
        // A line stays at least its own height from the one before: with height 10, offset 12 and
        // factor 0.5, tightening gives 7, which is raised to 10.
        if (offset < h)
            offset = h;
        if (offset == line.LineOffset())
            return false;
        line.SetLineOffset(offset);
        InvalidateBounds();
        return true;
    }
    // The character whose gap changes: the one clicked, or the one before
    // it for a click on the leading half of a letter.
    txtChar* target = hit.character;
    if (hit.kind == txtKerningHit::kCharacter && hit.leadingHalf) {
        const std::vector<txtChar*> characters = line.Characters();
        const auto at = std::find(characters.begin(), characters.end(), hit.character);
        if (at == characters.end() || at == characters.begin())
            return false;
        target = *(at - 1);
    } else {
        const std::vector<txtChar*> characters = line.Characters();
        if (std::find(characters.begin(), characters.end(), target) == characters.end())
            return false;
    }
    const double advance = target->Advance();
    double extra = target->ExtraSpacing() + (decrease ? -characterFactor * advance : characterFactor * advance);
    // With advance 10 and extra -8.5, tightening by 0.1 would give -9.5 and leave 0.5. The extra
    // is held at -9, so 1 remains, and the next tightening finds no change and returns false.
    if (advance + extra < kSmallestAdvanceShare * advance)
        extra = (kSmallestAdvanceShare - 1.0) * advance;
    if (extra == target->ExtraSpacing() || !target->SetExtraSpacing(extra))
        return false;
    // Only widening can make the line outgrow its base curve, so tightening skips the fit.
    if (!decrease)
        FitBaseCurve(lineIndex);
    InvalidateBounds();
    return true;
}
