/*
 * Holds the sizes, name and kerning pairs that the font kinds share, writes them as descriptor
 * text, and stores and loads them in an archive. KernWithPrevious works through the virtual
 * HasKerning and KerningAmount, so a font with another source of kerning overrides those two.
 * SetHeight changes height and scale together, while loading replaces the whole stored record at
 * once.
 */
#include "text/txtFont.h"

#include "platform/ArchiveVersion.h"
#include "platform/CArchive.h"
#include "text/txtChar.h"
#include "text/txtKerningPairs.h"
#include "util/NumberFormat.h"

#include <cmath>

using namespace dz::util;

namespace {

constexpr std::int32_t kInfoVersion = 3;

void RequireFinite(double value)
{
    if (!std::isfinite(value))
        throw ArchiveException(ArchiveException::Cause::badValue, "txtFont: a stored size is not a number");
}

} // namespace

txtFont::txtFont(int kind) : kind_(kind) {}

// Defined here because the header only forward declares txtKerningPairs, and the unique_ptr needs
// the complete type to delete it.
txtFont::~txtFont() = default;

bool txtFont::SetHeight(double h)
{
    // The reference height divides below, so 0 is refused along with negative values. With a
    // reference height of 2, a height of 5 gives a scale of 2.5.
    if (h < 0.0 || referenceHeight_ <= 0.0)
        return false;
    height_ = h;
    scale_ = h / referenceHeight_;
    return true;
}

QString txtFont::CommonDescriptor() const
{
    QString d = QStringLiteral("3");
    d += u',' + QString::number(kind_);
    // No comma goes between kind and name: kind 0 with the name Sans starts the text as 3,0Sans,,
    // and the height follows. ParseFontDescriptor counts on the empty field.
    d += name_;
    d += u',';
    d += u',' + FormatFixed(height_, 4);
    d += u',' + FormatFixed(scale_, 6);
    d += u',' + FormatFixed(ascent_, 6);
    d += u',' + FormatFixed(descent_, 6);
    d += u',' + FormatFixed(referenceHeight_, 6);
    d += u',' + FormatFixed(spareFactor_, 4);
    d += u',' + QString::number(spareFlag_ != 0 ? 1 : 0);
    d += u',' + QString::number(spareInt_);
    d += u',' + QString::number(vertical_ ? 1 : 0);
    d += u',';
    return d;
}

bool txtFont::HasKerning() const
{
    return kerning_ != nullptr && kerning_->Count() > 0;
}

double txtFont::KerningAmount(int first, int second) const
{
    return kerning_ ? kerning_->GetKerning(first, second) : 0.0;
}

void txtFont::KernWithPrevious(txtChar* previous, const txtChar& next, double factor) const
{
    if (!previous || !HasKerning() || previous->FontDescriptor() != next.FontDescriptor())
        return;
    previous->SetExtraSpacing(KerningAmount(previous->Code(), next.Code()) * factor);
}

void txtFont::SerializeVersionInfo(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kInfoVersion << static_cast<std::int32_t>(kind_) << name_ << height_ << scale_ << ascent_ << descent_
           << referenceHeight_ << spareFactor_;
        ar.WriteObject(kerning_.get());
        ar << spareFlag_ << spareInt_;
        ar << static_cast<std::uint8_t>(vertical_ ? 1 : 0);
        return;
    }
    const std::int32_t version = dz::platform::ReadVersion(ar, kAnyOlderVersion, kInfoVersion, "txtFont::SerializeVersionInfo");
    std::int32_t kind = 0;
    QString name;
    double values[6] = {};
    // Everything is read into locals first, so a throw part way leaves the font as it was.
    ar >> kind >> name;
    for (double& value : values) {
        ar >> value;
        RequireFinite(value);
    }
    std::unique_ptr<txtKerningPairs> kerning = ar.ReadOwned<txtKerningPairs>();
    // These values stand for a version 1 record, which ends after the kerning pairs.
    std::int32_t spareFlag = 0;
    std::int32_t spareInt = 400;
    bool vertical = false;
    if (version >= 2)
        ar >> spareFlag >> spareInt;
    if (version >= 3) {
        std::uint8_t byte = 0;
        ar >> byte;
        vertical = byte != 0;
    }
    if (!(values[1] > 0.0))
        throw ArchiveException(ArchiveException::Cause::badValue, "txtFont: the stored scale is not above 0");
    kind_ = kind;
    name_ = name;
    height_ = values[0];
    scale_ = values[1];
    ascent_ = values[2];
    descent_ = values[3];
    referenceHeight_ = values[4];
    spareFactor_ = values[5];
    kerning_ = std::move(kerning);
    spareFlag_ = spareFlag;
    spareInt_ = spareInt;
    vertical_ = vertical;
}
