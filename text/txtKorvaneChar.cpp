/*
 * Stores one glyph in font units and makes text characters from it. MakeChar scales a clone, so
 * the glyph can be used again for any number of characters and scales.
 */
#include "text/txtKorvaneChar.h"

#include "geometry/geMatrix3.h"
#include "geometry/vdContourGroup.h"
#include "platform/ArchiveVersion.h"
#include "platform/CArchive.h"
#include "text/txtChar.h"

#include <cmath>

IMPLEMENT_SERIAL(txtKorvaneChar, CObject, 1)

txtKorvaneChar::txtKorvaneChar() = default;

txtKorvaneChar::txtKorvaneChar(int code, double advance, std::unique_ptr<vdContourGroup> outline)
    : code_(code), advance_(advance), outline_(std::move(outline))
{
}

txtKorvaneChar::~txtKorvaneChar() = default;

void txtKorvaneChar::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << std::int32_t{1} << code_ << advance_;
        ar.WriteObject(outline_.get());
        return;
    }
    dz::platform::ReadVersion(ar, 1, 1, "txtKorvaneChar::Serialize");
    std::int32_t code = 0;
    double advance = 0.0;
    ar >> code >> advance;
    if (!std::isfinite(advance))
        throw ArchiveException(ArchiveException::Cause::badValue, "txtKorvaneChar: the advance is not a number");
    // Members are set only after everything has been read, so an exception leaves the glyph
    // unchanged.
    std::unique_ptr<vdContourGroup> outline = ar.ReadOwned<vdContourGroup>();
    code_ = code;
    advance_ = advance;
    outline_ = std::move(outline);
}

std::unique_ptr<txtChar> txtKorvaneChar::MakeChar(double scale, const QString& descriptor) const
{
    if (scale == 0.0)
        return nullptr;
    std::unique_ptr<vdContourGroup> outline;
    if (outline_) {
        outline = outline_->Clone();
        if (!outline || !outline->Transform(dz::geometry::ScalingMatrix2D(geVector2{scale, scale})))
            return nullptr;
    } else {
        // A glyph without an outline still gives its character an empty group, because
        // txtLine::AddChar refuses a character that has none.
        outline = std::make_unique<vdContourGroup>();
    }
    // Advance and outline take the same factor: an advance of 600 at scale 0.5 becomes 300, in
    // step with the halved outline.
    auto character = std::make_unique<txtChar>(code_, descriptor, std::move(outline), scale * advance_);
    // A glyph whose sizes are out of range at the font's scale cannot be
    // made: the character could not be stored.
    if (!character->IsStorable())
        return nullptr;
    return character;
}
