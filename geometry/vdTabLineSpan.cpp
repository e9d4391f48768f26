/*
 * A line span with tab heights, stored as the line's record followed by its own version, thickness
 * and ratios. Reading and writing must keep that order, and a split gives both pieces the same
 * ratio where they meet.
 */
#include "geometry/vdTabLineSpan.h"

#include "platform/ArchiveVersion.h"
#include "platform/CArchive.h"


IMPLEMENT_SERIAL(vdTabLineSpan, vdLineSpan, 1)

namespace {
constexpr std::int32_t kTabVersion = 2;
}

vdTabLineSpan::vdTabLineSpan(const gePoint3& start, const gePoint3& end, double thickness)
    : vdLineSpan(start, end, ToTypeWord(vdSpanType::TabLine))
{
    heights_.thickness = thickness;
}

// Narrower than a line in general: the base reader calls this while loading, so a record of
// another line kind is refused before the tab's fields are read.
bool vdTabLineSpan::AcceptsKind(int lowByte) const
{
    return lowByte == ToTypeWord(vdSpanType::TabLine);
}

void vdTabLineSpan::Serialize(CArchive& ar)
{
    vdLineSpan::Serialize(ar);
    if (ar.IsStoring()) {
        ar << kTabVersion << heights_.thickness << heights_.startRatio << heights_.endRatio;
        return;
    }
    const std::int32_t version = dz::platform::ReadVersion(ar, kAnyOlderVersion, kTabVersion, "vdTabLineSpan::Serialize");
    ar >> heights_.thickness;
    // An older record ends after the thickness, so the ratios keep the values the object had, 1
    // and 1 when newly made.
    if (version >= 2)
        ar >> heights_.startRatio >> heights_.endRatio;
    if (!std::isfinite(heights_.thickness) || !std::isfinite(heights_.startRatio) ||
        !std::isfinite(heights_.endRatio))
        throw ArchiveException(ArchiveException::Cause::badValue,
                               "vdTabLineSpan::Serialize - value is not a finite number");
}

std::unique_ptr<vdSpan> vdTabLineSpan::Clone() const
{
    return std::make_unique<vdTabLineSpan>(start_, end_, heights_.thickness);
}

bool vdTabLineSpan::Split(double t, std::unique_ptr<vdSpan>& first, std::unique_ptr<vdSpan>& second) const
{
    // At an end the only output is a copy, and the result tells whether it could be made.
    if (SplitAtEnd(t, first, second))
        return first || second;
    const gePoint3 p = start_ + (end_ - start_) * t;
    // Ratios 0 and 1 split at t = 0.25 give h = 0.25: the first piece runs 0 to 0.25, the second
    // 0.25 to 1.
    const double h = heights_.RatioAt(t);
    auto a = std::make_unique<vdTabLineSpan>(start_, p, heights_.thickness);
    auto b = std::make_unique<vdTabLineSpan>(p, end_, heights_.thickness);
    a->SetZParameters(heights_.startRatio, h);
    b->SetZParameters(h, heights_.endRatio);
    first = std::move(a);
    second = std::move(b);
    return true;
}
