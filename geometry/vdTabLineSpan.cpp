#include "geometry/vdTabLineSpan.h"

#include "platform/ArchiveVersion.h"
#include "platform/CArchive.h"

#include <algorithm>

IMPLEMENT_SERIAL(vdTabLineSpan, vdLineSpan, 1)

namespace {
constexpr std::int32_t kTabVersion = 2;
}

vdTabLineSpan::vdTabLineSpan(const gePoint3& start, const gePoint3& end, double thickness)
    : vdLineSpan(start, end, ToTypeWord(vdSpanType::TabLine)), thickness_(thickness)
{
}

bool vdTabLineSpan::AcceptsKind(int lowByte) const
{
    return lowByte == ToTypeWord(vdSpanType::TabLine);
}

void vdTabLineSpan::Serialize(CArchive& ar)
{
    vdLineSpan::Serialize(ar);
    if (ar.IsStoring()) {
        ar << kTabVersion << thickness_ << startZParameter_ << endZParameter_;
        return;
    }
    const std::int32_t version = ReadVersion(ar, kAnyOlderVersion, kTabVersion, "vdTabLineSpan::Serialize");
    ar >> thickness_;
    if (version >= 2)
        ar >> startZParameter_ >> endZParameter_;
    if (!std::isfinite(thickness_) || !std::isfinite(startZParameter_) || !std::isfinite(endZParameter_))
        throw ArchiveException(ArchiveException::Cause::badValue,
                               "vdTabLineSpan::Serialize - value is not a finite number");
}

std::unique_ptr<vdSpan> vdTabLineSpan::Clone() const
{
    return std::make_unique<vdTabLineSpan>(start_, end_, thickness_);
}

bool vdTabLineSpan::Split(double t, std::unique_ptr<vdSpan>& first, std::unique_ptr<vdSpan>& second) const
{
    if (SplitAtEnd(t, first, second))
        return first || second;
    const gePoint3 p = start_ + (end_ - start_) * t;
    const double h = startZParameter_ + t * (endZParameter_ - startZParameter_);
    auto a = std::make_unique<vdTabLineSpan>(start_, p, thickness_);
    auto b = std::make_unique<vdTabLineSpan>(p, end_, thickness_);
    a->SetZParameters(startZParameter_, h);
    b->SetZParameters(h, endZParameter_);
    first = std::move(a);
    second = std::move(b);
    return true;
}

void vdTabLineSpan::SetZParameters(double startRatio, double endRatio)
{
    startZParameter_ = std::clamp(startRatio, 0.0, 1.0);
    endZParameter_ = std::clamp(endRatio, 0.0, 1.0);
}

void vdTabLineSpan::ApplyZParameters(bool absolute)
{
    gePoint3 s = start_, e = end_;
    s.z = startZParameter_ * thickness_ + (absolute ? 0.0 : start_.z);
    e.z = endZParameter_ * thickness_ + (absolute ? 0.0 : end_.z);
    SetStartPoint3D(s);
    SetEndPoint3D(e);
}
