#include "text/txtChar.h"

#include "geometry/geMatrix3.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "platform/ArchiveVersion.h"
#include "platform/CArchive.h"
#include "text/txtArchiveCopy.h"
#include "text/txtFontDescriptor.h"
#include "text/txtStoredValues.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

using namespace dz::geometry;

IMPLEMENT_SERIAL(txtChar, CObject, 1)

namespace {

// The flattening that measures a new character's glyph box.
constexpr double kCentringTolerance = 0.001;

// The record's one rule, for its writer, its reader and IsStorable.
dz::text::StoredValuesFault CheckValues(double advance, double centreOffset, double extraSpacing, double glyphWidth,
                                        double scaleX, double scaleY, double spacingScale)
{
    return dz::text::CheckStoredValues({advance, centreOffset, extraSpacing, glyphWidth},
                                       {scaleX, scaleY, spacingScale});
}

// Whether any span of the outline leaves the plane z = 0.
bool HasHeights(const vdContourGroup& outline)
{
    for (const vdContour* contour : outline) {
        for (const auto& span : contour->Spans()) {
            if (span->Start().z != 0.0 || span->End().z != 0.0)
                return true;
        }
    }
    return false;
}

// Consecutive spans that do not meet exactly are made to meet at their
// midpoint. A gap below a contour's tolerance is kept by files and by
// contours, but scaling a character up can widen it past the tolerance,
// and reading the text back would then join it and change the text.
void JoinSpansExactly(vdContourGroup& outline)
{
    // Halves added, not a halved sum, as contours join their spans.
    const auto mid = [](double a, double b) { return a * 0.5 + b * 0.5; };
    for (vdContour* contour : outline) {
        bool changed = false;
        for (auto span = contour->Begin(); span != contour->End(); ++span) {
            const auto next = std::next(span);
            if (next == contour->End())
                break;
            const gePoint3 end = (*span)->End();
            const gePoint3 start = (*next)->Start();
            if (start == end)
                continue;
            const gePoint3 m{mid(end.x, start.x), mid(end.y, start.y), mid(end.z, start.z)};
            (*span)->SetEndPoint3D(m);
            (*next)->SetStartPoint3D(m);
            changed = true;
        }
        if (changed)
            contour->InvalidateBoundingBox();
    }
}

geBox2 FlattenedBox(const vdContourGroup& outline)
{
    geBox2 box;
    std::vector<gePoint2> points;
    for (const vdContour* contour : outline) {
        const int count = contour->Flatten(points, kCentringTolerance);
        for (int i = 0; i < count; ++i)
            box.Merge(points[i]);
    }
    return box;
}

} // namespace

txtChar::txtChar() = default;

txtChar::txtChar(int code, const QString& fontDescriptor, std::unique_ptr<vdContourGroup> outline, double advance)
    : code_(code), fontDescriptor_(fontDescriptor), advance_(advance)
{
    if (!outline)
        return;
    // Outlines are flat: a character keeps no heights, as one read back
    // from a file keeps none. A flat outline is left as it is (setting the
    // heights joins its spans anew).
    if (HasHeights(*outline))
        outline->SetZHeight(0.0);
    JoinSpansExactly(*outline);
    const geBox2 box = FlattenedBox(*outline);
    if (!box.IsEmpty()) {
        centreOffset_ = box.Centre().x;
        glyphWidth_ = box.XLength();
        if (centreOffset_ != 0.0)
            outline->Transform(TranslationMatrix2D(geVector2{-centreOffset_, 0.0}));
    }
    outline_ = std::move(outline);
}

txtChar::~txtChar() = default;

std::unique_ptr<txtChar> txtChar::FromCentred(int code, const QString& fontDescriptor,
                                              std::shared_ptr<const vdContourGroup> outline, double advance,
                                              double centreOffset, double glyphWidth)
{
    auto character = std::make_unique<txtChar>(code, fontDescriptor, nullptr, advance);
    character->outline_ = std::move(outline);
    character->centreOffset_ = centreOffset;
    character->glyphWidth_ = glyphWidth;
    return character;
}

void txtChar::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // What the reader refuses is not written: the save fails instead
        // of leaving a file that no longer opens.
        dz::text::RequireStoredValues(CheckValues(advance_, centreOffset_, extraSpacing_, glyphWidth_, scaleX_,
                                                  scaleY_, spacingScale_),
                                      "txtChar");
        // The archive writes an object it has written before as a
        // reference to it: a shared outline is written from a copy the
        // character keeps, so that each character stores its own.
        if (outline_ && outline_.use_count() > 1) {
            if (std::unique_ptr<vdContourGroup> own = outline_->Clone())
                outline_ = std::move(own);
        }
        ar << std::int32_t{3} << code_ << fontDescriptor_ << advance_;
        ar.WriteObject(outline_.get());
        ar << centreOffset_ << extraSpacing_ << scaleX_ << scaleY_ << spacingScale_ << glyphWidth_ << 1.0;
        return;
    }
    const std::int32_t version = dz::platform::ReadVersion(ar, 1, 3, "txtChar::Serialize");
    std::int32_t code = 0;
    QString descriptor;
    double advance = 0.0;
    ar >> code >> descriptor >> advance;
    std::unique_ptr<vdContourGroup> outline = ar.ReadOwned<vdContourGroup>();
    double values[5] = {};
    for (double& value : values)
        ar >> value;
    double glyphWidth = 2.0 * values[0];
    if (version >= 2)
        ar >> glyphWidth;
    if (version >= 3) {
        double unused = 0.0;
        ar >> unused;
    }
    dz::text::RequireStoredValues(
        CheckValues(advance, values[0], values[1], glyphWidth, values[2], values[3], values[4]), "txtChar");
    if (outline && HasHeights(*outline))
        outline->SetZHeight(0.0);
    code_ = code;
    fontDescriptor_ = descriptor;
    descriptorHeight_ = std::numeric_limits<double>::quiet_NaN();
    advance_ = advance;
    outline_ = std::move(outline);
    centreOffset_ = values[0];
    extraSpacing_ = values[1];
    scaleX_ = values[2];
    scaleY_ = values[3];
    spacingScale_ = values[4];
    glyphWidth_ = glyphWidth;
}

std::unique_ptr<txtChar> txtChar::Copy() const
{
    return txt::detail::CopyThroughArchive(*this);
}

bool txtChar::SetExtraSpacing(double value)
{
    if (CheckValues(advance_, centreOffset_, value, glyphWidth_, scaleX_, scaleY_, spacingScale_) !=
        dz::text::StoredValuesFault::kNone)
        return false;
    extraSpacing_ = value;
    return true;
}

bool txtChar::IsStorable() const
{
    return HasStorableValues() && (!outline_ || IsStorableOutline(*outline_));
}

bool txtChar::HasStorableValues() const
{
    return CheckValues(advance_, centreOffset_, extraSpacing_, glyphWidth_, scaleX_, scaleY_, spacingScale_) ==
           dz::text::StoredValuesFault::kNone;
}

bool txtChar::IsStorableOutline(const vdContourGroup& outline)
{
    return std::all_of(outline.begin(), outline.end(),
                       [](const vdContour* contour) { return dz::text::SpansWithinDrawingReach(*contour); });
}

bool txtChar::HasContours() const
{
    return outline_ && !outline_->IsEmpty();
}

double txtChar::GetHeight() const
{
    if (std::isnan(descriptorHeight_)) {
        double height = 0.0;
        double ascent = 0.0;
        double descent = 0.0;
        // A descriptor that does not parse gives a height of 1, unscaled.
        descriptorHeight_ = dz::text::GetDescriptorMetrics(fontDescriptor_, height, ascent, descent) ? height : -1.0;
    }
    return descriptorHeight_ < 0.0 ? 1.0 : descriptorHeight_ * scaleY_;
}

double txtChar::GetInkHeight() const
{
    if (!outline_)
        return 0.0;
    const geBox2 box = outline_->BoundingBox2D();
    if (box.IsEmpty() || box.maxY <= 0.0)
        return 0.0;
    return box.maxY;
}

void txtChar::Scale(double x, double y, double spacing, double wordSpacing, double advanceFactor)
{
    txtScaledOutlines outlines;
    Scale(x, y, spacing, wordSpacing, advanceFactor, outlines);
}

void txtChar::Scale(double x, double y, double spacing, double wordSpacing, double advanceFactor,
                    txtScaledOutlines& outlines)
{
    if (IsSpace()) {
        centreOffset_ *= wordSpacing;
        glyphWidth_ *= wordSpacing;
        advance_ *= wordSpacing;
        scaleX_ *= wordSpacing;
        scaleY_ *= y;
        extraSpacing_ *= spacing;
        return;
    }
    glyphWidth_ *= x;
    scaleX_ *= x;
    centreOffset_ *= x * advanceFactor;
    advance_ *= x * advanceFactor;
    scaleY_ *= y;
    extraSpacing_ *= spacing;
    spacingScale_ *= spacing;
    if (outline_)
        outline_ = outlines.Scaled(outline_, x, y);
}

std::shared_ptr<const vdContourGroup> txtScaledOutlines::Scaled(const std::shared_ptr<const vdContourGroup>& outline,
                                                                double x, double y)
{
    auto& entry = made_[outline.get()];
    if (!entry.second) {
        std::shared_ptr<vdContourGroup> scaled = outline->Clone();
        // A transform that fails part way keeps what it did, as scaling
        // the character's own outline in place did.
        if (scaled)
            scaled->Transform(ScalingMatrix2D(geVector2{x, y}));
        entry = {outline, std::move(scaled)};
    }
    return entry.second;
}
