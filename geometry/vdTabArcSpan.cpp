/*
 * An arc span that carries tab heights through copying and splitting. The arc geometry is left to
 * vdArcSpan, and the pieces it returns are rebuilt as tab arcs with their share of the ratios.
 */
#include "geometry/vdTabArcSpan.h"

IMPLEMENT_DYNAMIC(vdTabArcSpan, vdArcSpan)

vdTabArcSpan::vdTabArcSpan(const gePoint3& start, const gePoint3& end, double bulge, double thickness,
                           std::int32_t typeWord)
    : vdArcSpan(start, end, bulge, typeWord)
{
    heights_.thickness = thickness;
}

std::unique_ptr<vdSpan> vdTabArcSpan::Clone() const
{
    auto copy = std::make_unique<vdTabArcSpan>(start_, end_, Bulge(), heights_.thickness, Type());
    // The constructor sets the thickness only; this brings the two ratios over.
    copy->heights_ = heights_;
    return copy;
}

bool vdTabArcSpan::Split(double t, std::unique_ptr<vdSpan>& first, std::unique_ptr<vdSpan>& second) const
{
    std::unique_ptr<vdSpan> a, b;
    if (!vdArcSpan::Split(t, a, b))
        return false;
    const auto asTab = [&](std::unique_ptr<vdSpan>& piece, double from, double to) {
        if (!piece)
            return;
        const auto& arc = static_cast<const vdArcSpan&>(*piece);
        auto tab = std::make_unique<vdTabArcSpan>(arc.Start(), arc.End(), arc.Bulge(), heights_.thickness, Type());
        tab->heights_.SetRatios(heights_.RatioAt(from), heights_.RatioAt(to));
        piece = std::move(tab);
    };
    // With a single piece, t lay at or beyond an end and the piece is the whole arc, so it takes
    // the full range 0 to 1. Otherwise ratios 1 and 0.2 split at 0.25 meet at 0.8.
    const bool atEnd = !a || !b;
    asTab(a, 0.0, atEnd ? 1.0 : t);
    asTab(b, atEnd ? 0.0 : t, 1.0);
    first = std::move(a);
    second = std::move(b);
    return true;
}
