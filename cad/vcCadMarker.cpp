/*
 * Draws a symbol at a world position with a text label beside it. Symbol size and label offset are
 * in pixels, so the marker's extent in the drawing depends on the view: Draw sets the bounds from
 * what it has just drawn, while RecomputeBounds knows only the point. An invalid position stands
 * for a marker without a place, which is stored but neither drawn nor transformed.
 */
#include "cad/vcCadMarker.h"

#include "cad/vcCanvas.h"
#include "cad/vcDrawingView.h"
#include "geometry/geDrawingReach.h"
#include "platform/CArchive.h"
#include "util/TextConversion.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_SERIAL(vcCadMarker, vcCadObject, 1)

namespace {

constexpr std::int32_t kMarkerVersion = 1;
// The label starts this many pixels right of and below the symbol.
constexpr int kTextGap = 3;
constexpr utColourRef kTextColour = 0;

// NaN is tested first because std::clamp would let it through and converting it to an integer is
// undefined. 0.5 gives 127.5, truncated to 127.
std::uint32_t Channel(double value)
{
    const double clamped = std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
    return static_cast<std::uint32_t>(clamped * 255.0);
}

bool IsStorablePosition(const gePoint2& p)
{
    return p.IsInvalid() || (std::isfinite(p.x) && std::isfinite(p.y));
}

} // namespace

vcCadMarker::vcCadMarker(const char* text, const gePoint2& position, int size) : position_(position), size_(size)
{
    SetText(text);
}

void vcCadMarker::Serialize(CArchive& ar)
{
    vcCadObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar << kMarkerVersion << position_.x << position_.y << text_ << reserved_ << size_
           << static_cast<std::int32_t>(colour_) << static_cast<std::uint8_t>(fillPreview_ ? 1 : 0)
           << static_cast<std::int32_t>(fillColour_);
        return;
    }
    std::int32_t version = 0;
    ar >> version;
    if (version < 1 || version > kMarkerVersion)
        throw StringException("vcCadMarker::Serialize - wrong version");
    // Read into locals, so a refused position leaves the marker's own fields unchanged.
    gePoint2 position;
    QString text;
    std::int32_t reserved = 0;
    std::int32_t size = 0;
    std::int32_t colour = 0;
    std::uint8_t fillPreview = 0;
    std::int32_t fillColour = 0;
    ar >> position.x >> position.y >> text >> reserved >> size >> colour >> fillPreview >> fillColour;
    if (!IsStorablePosition(position))
        throw ArchiveException(ArchiveException::Cause::badValue, "vcCadMarker: position is not a number");
    if (!position.IsInvalid())
        dz::geometry::RequireWithinReach(position, "vcCadMarker");
    position_ = position;
    text_ = text;
    reserved_ = reserved;
    size_ = size;
    colour_ = static_cast<utColourRef>(colour);
    fillPreview_ = fillPreview != 0;
    fillColour_ = static_cast<utColourRef>(fillColour);
    InvalidateBounds();
}

void vcCadMarker::Transform(const geMatrix3& m)
{
    if (!position_.IsInvalid())
        position_ = m * position_;
}

void vcCadMarker::DrawTransformed(vcCanvas* canvas, const geMatrix3&, utColourRef colour)
{
    if (canvas == nullptr || position_.IsInvalid())
        return;
    canvas->DrawMarker(position_, size_, colour, {.xorMode = true, .fill = fillPreview_, .fillColour = fillColour_});
    if (auto* view = dynamic_cast<vcDrawingView*>(canvas)) {
        const vcPixel p = view->WorldToPixel(position_);
        view->DrawTextBox(text_, p.x + kTextGap, p.y + kTextGap, nullptr, nullptr,
                          {.transparent = true, .textColour = kTextColour});
    }
}

// Only a vcDrawingView gets the label and updates the bounds; any other canvas gets the symbol
// alone. The symbol is filled while the marker is selected.
void vcCadMarker::Draw(vcCanvas* canvas, vcCadLayer*, vcCadObject*)
{
    if (canvas == nullptr || position_.IsInvalid())
        return;
    canvas->DrawMarker(position_, size_, colour_, {.fill = IsSelected(), .fillColour = fillColour_});
    auto* view = dynamic_cast<vcDrawingView*>(canvas);
    if (view == nullptr)
        return;
    const vcPixel p = view->WorldToPixel(position_);
    // With size 10 at pixel (100, 50) h is 5: the label starts at (108, 58) and the box at (94,
    // 44), one pixel outside the symbol.
    const int h = size_ / 2;
    vcPixelRect text;
    if (!view->DrawTextBox(text_, p.x + h + kTextGap, p.y + h + kTextGap, &text, nullptr,
                           {.transparent = true, .textColour = kTextColour}))
        text = {p.x, p.y, p.x, p.y};
    // The box follows the view the marker was last drawn in.
    SetBounds(geBox2(view->PixelToWorld({p.x - h - 1, p.y - h - 1}), view->PixelToWorld({text.right, text.bottom})));
}

// No view is at hand to turn pixels into world units, so the box is the bare point until the next
// Draw.
void vcCadMarker::RecomputeBounds()
{
    if (!position_.IsInvalid())
        SetBounds(geBox2(position_, position_));
}

QByteArray vcCadMarker::GetText() const
{
    return text_.isEmpty() ? QByteArray() : dz::util::ToNarrow(text_);
}

// Null and empty text both become a null QString.
void vcCadMarker::SetText(const char* text)
{
    text_ = (text == nullptr || *text == '\0') ? QString() : dz::util::ToWide(text);
}

// Red lies in the lowest byte: (1, 0.5, 0) gives 255 + 127 * 256 = 32767.
void vcCadMarker::SetColour(double red, double green, double blue)
{
    colour_ = Channel(red) | (Channel(green) << 8) | (Channel(blue) << 16);
}
