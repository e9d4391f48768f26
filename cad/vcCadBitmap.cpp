/*
 * Keeps a palettised picture and the rectangular frame it is stretched into. Position, size and
 * hit testing go through the frame, while every change of colour rewrites the palette inside
 * image_ and leaves the pixel indices alone. Each such change starts from colourTable_, so effects
 * never build on one another. Draw calls UpdateDrawPalette first, which compares the selection
 * with paletteState_ and swaps palettes only when they disagree.
 */
#include "cad/vcCadBitmap.h"

#include "cad/vCursorHitRequest.h"
#include "cad/vcCadContour.h"
#include "cad/vcCanvas.h"
#include "cad/vcDrawingDocument.h"
#include "cad/vcDrawingView.h"
#include "cad/vcFramedImage.h"
#include "geometry/vdContour.h"
#include "platform/CArchive.h"

#include <algorithm>
#include <cmath>

using namespace dz::cad;

IMPLEMENT_SERIAL(vcCadBitmap, vcCadObject, 1)

namespace {

constexpr std::int32_t kBitmapVersion = 1;
// The table passes through the archive as raw bytes, so this has to equal the size of
// vcColourTable; a change to utPaletteEntry's layout would change the stored form.
constexpr int kTableBytes = 256 * 4;
constexpr int kMaxBrightness = 255;
// The kind of hit a bitmap reports.
constexpr int kBitmapHitKind = 1;
// Colour reduction: tree depth 8 for up to this many colours, else 7.
constexpr int kFineReductionColours = 16;
// Luminance weights of the threshold preview, out of 1024.
constexpr int kLumaRed = 306;
constexpr int kLumaGreen = 601;
constexpr int kLumaBlue = 117;

// With brightness 120 a channel of 50 becomes 170, 150 stops at the limit of 230, and 240 stays
// 240 instead of being darkened to the limit.
std::uint8_t Lighten(std::uint8_t channel, int brightness)
{
    if (channel >= vcCadBitmap::kLightenLimit)
        return channel;
    const int lightened = std::min(channel + brightness, 255);
    return static_cast<std::uint8_t>(std::min(lightened, vcCadBitmap::kLightenLimit));
}

// The reserved byte takes no part. The largest result, black against white, is 195075 and fits an
// int.
int DistanceSq(const utPaletteEntry& a, const utPaletteEntry& b)
{
    const int r = a.red - b.red;
    const int g = a.green - b.green;
    const int bl = a.blue - b.blue;
    return r * r + g * g + bl * bl;
}

} // namespace

void dz::cad::MapToNearestPalette(int count, const utPaletteEntry* palette, vcColourTable& table)
{
    if (palette == nullptr || count <= 0)
        return;
    for (utPaletteEntry& entry : table) {
        int best = 0;
        int bestDistance = DistanceSq(entry, palette[0]);
        for (int i = 1; i < count; ++i) {
            const int d = DistanceSq(entry, palette[i]);
            // Strictly less, so that the earlier of two equally near entries is kept.
            if (d < bestDistance) {
                best = i;
                bestDistance = d;
            }
        }
        entry = palette[best];
    }
}

vcCadBitmap::vcCadBitmap() : reserved_(true) {}

// Everything that can fail is built in locals and the members are set only at the end, so a
// refused picture leaves no half-made object; callers find out through HasImage.
vcCadBitmap::vcCadBitmap(const QImage& image, const gePoint2& origin, double width, double height)
{
    // The negated comparisons also refuse NaN, which a test for <= 0 would let through.
    if (image.isNull() || origin.IsInvalid() || !std::isfinite(origin.x) || !std::isfinite(origin.y) ||
        !(width > 0.0) || !(height > 0.0) || !std::isfinite(width) || !std::isfinite(height))
        return;
    int transparent = -1;
    QImage palettised = ToPalettisedImage(image, &transparent);
    if (palettised.isNull())
        return;
    std::unique_ptr<vcCadContour> frame = vcFramedImage::MakeFrame(origin, width, height);
    if (!frame)
        return;
    image_ = std::move(palettised);
    transparentIndex_ = transparent;
    // The own colours must be copied before SetBrightness overwrites the picture's palette, and
    // transparentIndex_ must be set by then because ShowPalette gives that index alpha 0.
    colourTable_ = ColourTableOf(image_);
    frame_ = std::move(frame);
    SetBrightness(kDefaultBrightness);
}

vcCadBitmap::~vcCadBitmap() = default;

void vcCadBitmap::Serialize(CArchive& ar)
{
    vcCadObject::Serialize(ar);
    if (ar.IsStoring()) {
        // The file image carries the palette shown at this moment, which may be the lightened one;
        // the own colours survive only through the table written after it.
        const QByteArray encoded = vcFramedImage::EncodeStored(image_, "vcCadBitmap");
        ar << kBitmapVersion << static_cast<std::uint8_t>(reserved_ ? 1 : 0);
        ar.WriteObject(frame_.get());
        vcFramedImage::WriteStored(ar, encoded);
        ar.Write(colourTable_.data(), kTableBytes);
        ar << paletteState_ << brightness_;
        return;
    }

    std::int32_t version = 0;
    ar >> version;
    if (version < 1 || version > kBitmapVersion)
        throw StringException("vcCadBitmap::Serialize - wrong version");
    std::uint8_t reserved = 0;
    ar >> reserved;
    // The rest of the record is read into locals first, so an exception from here on leaves this
    // class's members as they were.
    std::unique_ptr<vcCadContour> frame = ar.ReadOwned<vcCadContour>();
    QImage image;
    const QImage decoded = vcFramedImage::ReadStored(ar, "vcCadBitmap");
    if (!decoded.isNull()) {
        image = decoded.format() == QImage::Format_Indexed8 ? decoded : ToPalettisedImage(decoded, nullptr);
        if (image.isNull())
            throw StringException("vcCadBitmap::Serialize - failed to create image");
    }
    // Table, state and brightness follow in the record even when there is no picture, so they are
    // read in either case.
    vcColourTable table{};
    ar.Read(table.data(), kTableBytes);
    std::int32_t state = 0;
    std::int32_t brightness = 0;
    ar >> state >> brightness;

    reserved_ = reserved != 0;
    frame_ = std::move(frame);
    image_ = std::move(image);
    transparentIndex_ = -1;
    colourTable_ = table;
    // An unknown state falls back to kLightened. A valid one describes the palette that came with
    // the picture: if it says selected and the object is not, the next UpdateDrawPalette lightens
    // it again.
    paletteState_ = (state >= kLightened && state <= kSelectedEditing) ? state : kLightened;
    brightness_ = std::clamp(brightness, 0, kMaxBrightness);
    if (HasImage()) {
        // The palette the picture shows comes from its file; Qt sees it
        // opaque.
        SetImageColours(image_, ColourTableOf(image_), -1);
    }
    InvalidateBounds();
}

bool vcCadBitmap::CanTransform(int kinds) const
{
    return (kinds & (vcTransformRotate | vcTransformStretch)) == 0;
}

void vcCadBitmap::Transform(const geMatrix3& m)
{
    if (frame_)
        frame_->Transform(m);
    InvalidateBounds();
    // The frame alone cannot show a mirroring, since the picture is drawn into the frame's pixel
    // rectangle; its pixels have to follow the matrix too.
    if (HasImage())
        vcFramedImage::Mirror(image_, m);
}

void vcCadBitmap::DrawTransformed(vcCanvas* canvas, const geMatrix3& m, utColourRef colour)
{
    if (!HasImage() || !frame_)
        return;
    // Only the frame is drawn here, not the picture.
    frame_->SetFlag(vcFlagSelected, true);
    frame_->DrawTransformed(canvas, m, colour);
}

void vcCadBitmap::Draw(vcCanvas* canvas, vcCadLayer* layer, vcCadObject* owner)
{
    if (canvas == nullptr || !HasImage() || brightness_ >= kMaxBrightness)
        return;
    vcPixel topLeft;
    int width = 0;
    int height = 0;
    if (GetPixelRect(*canvas, topLeft, width, height, nullptr)) {
        // Must come before DrawImage, which uses the palette, and before the test of paletteState_
        // below. On a canvas that is not a vcDrawingView the cast gives null, and a selected
        // bitmap then draws with the palette it already has.
        UpdateDrawPalette(dynamic_cast<vcDrawingView*>(canvas));
        canvas->DrawImage(image_, topLeft, {topLeft.x + width, topLeft.y + height});
    }
    if (paletteState_ == kSelected && frame_) {
        // The frame draws in the bitmap's pen: the selection's.
        if (owner == nullptr)
            SelectDrawPen(canvas, layer);
        frame_->SetFlag(vcFlagSelected, true);
        frame_->Draw(canvas, layer, owner != nullptr ? owner : this);
    }
}

bool vcCadBitmap::GetPixelRect(const vcCanvas& canvas, vcPixel& topLeft, int& width, int& height,
                               const geMatrix3* m) const
{
    return HasImage() && frame_ && vcFramedImage::PixelRect(*frame_, canvas, topLeft, width, height, m);
}

bool vcCadBitmap::HitTest(vCursorHitRequest& request)
{
    if (!HasImage() || !frame_)
        return false;
    const gePoint2& p = request.point;
    const std::optional<QPoint> pixel = vcFramedImage::PixelAt(*frame_, image_, p);
    // The pixel's index decides, not its shown colour, so palette previews do not change what can
    // be hit.
    if (!pixel || (transparentIndex_ >= 0 && image_.pixelIndex(*pixel) == transparentIndex_))
        return false;
    request.result = std::make_unique<vCursorHitInfo>(kBitmapHitKind, this, p, p);
    return true;
}

void vcCadBitmap::RecomputeBounds()
{
    if (frame_) {
        const geBox2& box = frame_->GetBoundingBox();
        if (!box.IsInvalid())
            MergeBounds(box);
    }
}

// 0 is also a valid index, so the result alone does not tell a position outside the picture from a
// pixel of index 0.
int vcCadBitmap::GetPixelIndex(int x, int y) const
{
    if (!HasImage() || x < 0 || y < 0 || x >= image_.width() || y >= image_.height())
        return 0;
    return image_.pixelIndex(x, y);
}

std::optional<vcColourTable> vcCadBitmap::GetPalette() const
{
    if (!HasImage())
        return std::nullopt;
    return ColourTableOf(image_);
}

// Lasts only until the next palette change, such as SetBrightness or a switch of selection state,
// which starts again from colourTable_.
void vcCadBitmap::SetPalette(const vcColourTable& table)
{
    if (HasImage())
        ShowPalette(table);
}

// Does not test for a picture; callers check HasImage first. Passing transparentIndex_ here keeps
// those pixels clear through every palette change.
void vcCadBitmap::ShowPalette(const vcColourTable& table)
{
    SetImageColours(image_, table, transparentIndex_);
}

void vcCadBitmap::SetBrightness(int brightness)
{
    if (!HasImage())
        return;
    brightness_ = std::clamp(brightness, 0, kMaxBrightness);
    // Starting from the own colours keeps repeated calls from adding up: 50 and then 120 gives the
    // same as 120 alone.
    vcColourTable lightened = colourTable_;
    for (utPaletteEntry& e : lightened) {
        e.blue = Lighten(e.blue, brightness_);
        e.green = Lighten(e.green, brightness_);
        e.red = Lighten(e.red, brightness_);
    }
    ShowPalette(lightened);
}

int vcCadBitmap::ReduceColours(int n)
{
    if (!HasImage())
        return 0;
    n = std::clamp(n, 2, 256);
    // Done before the quantiser runs, so a failure below, like a request for 256, leaves the own
    // colours showing.
    ShowPalette(colourTable_);
    if (n == 256)
        return 1;
    utCQuantizer quantizer(n, n <= kFineReductionColours ? 8 : 7);
    if (!quantizer.ProcessImage(PackedBitmap(image_, colourTable_)))
        return 0;
    std::vector<utPaletteEntry> found = quantizer.GetColorTable();
    const int c = static_cast<int>(found.size());
    // The quantiser may find fewer colours than asked for: with n = 16 and 5 found, n becomes 5
    // and only those 5 are candidates for the mapping.
    if (c < n)
        n = std::max(c, 2);
    vcColourTable quantised{};
    for (int i = 0; i < 256; ++i)
        quantised[i] = i < c ? found[i] : utPaletteEntry{};
    for (int i = n; i < 256; ++i)
        quantised[i] = quantised[n - 1];
    // Reduces the palette, not the pixels: each own colour is replaced by its nearest quantised
    // one, so several indices may show the same colour.
    vcColourTable mapped = colourTable_;
    MapToNearestPalette(n, quantised.data(), mapped);
    ShowPalette(mapped);
    return n;
}

void vcCadBitmap::ApplyThresholdPreview(double level, int grey)
{
    if (!HasImage())
        return;
    const double scaled = std::trunc(level * 256.0);
    // Clamped before the cast, because converting a double outside int's range is undefined. At -1
    // every entry turns white and from 255 up every entry turns grey; a level that is not finite
    // counts as 0.
    const int t = std::isfinite(scaled) ? static_cast<int>(std::clamp(scaled, -1.0, 1024.0)) : 0;
    const auto g = static_cast<std::uint8_t>(std::clamp(grey, 0, 255));
    vcColourTable preview = colourTable_;
    for (utPaletteEntry& e : preview) {
        // The weights add up to 1024, so the shift brings the sum back to 0..255: white gives 255,
        // pure red 76. At level 0.5 t is 128, and a luminance of exactly 128 still turns grey.
        const int luminance = (kLumaRed * e.red + kLumaGreen * e.green + kLumaBlue * e.blue) >> 10;
        e = luminance > t ? utPaletteEntry{255, 255, 255, 0} : utPaletteEntry{g, g, g, 0};
    }
    ShowPalette(preview);
}

bool vcCadBitmap::UpdateDrawPalette(vcDrawingView* view)
{
    if (!HasImage() || (!IsSelected() && paletteState_ == kLightened))
        return true;
    if (IsSelected()) {
        auto* document = view != nullptr ? dynamic_cast<vcDrawingDocument*>(view->GetDocument()) : nullptr;
        if (document == nullptr)
            return false;
        int mode = 0;
        const bool editing = document->IsSelectToolActive(&mode) && mode != 0;
        const int wanted = editing ? kSelectedEditing : kSelected;
        // Repaints in an unchanged state leave the palette alone, so a preview set by
        // ReduceColours or ApplyThresholdPreview survives them until the state changes.
        if (wanted != paletteState_) {
            ShowPalette(colourTable_);
            paletteState_ = wanted;
        }
        return true;
    }
    // Reached only when the bitmap has lost its selection but still has a selected state; the
    // lightened palette is rebuilt from the own colours.
    SetBrightness(brightness_);
    paletteState_ = kLightened;
    return true;
}
