#pragma once
// A raster picture on the drawing: a background to draw over or a picture
// to trace, stretched into a rectangular frame. While it is not selected it
// draws lightened (its palette brightened towards a light grey) so that
// vectors over it stay readable; selected, it shows its own colours and,
// outside transform mode, its frame. The project file carries the picture.
//
// CONTRACT
// - The picture is 8 bits per pixel with a palette (QImage
//   Format_Indexed8) or absent; an object without picture draws nothing, is
//   never hit and has no box.
// - The colour table keeps the picture's own colours; brightness, colour
//   reduction and threshold previews change only the palette the picture
//   shows, never the table.
// - Bitmaps move, mirror and scale uniformly; rotation and stretching are
//   refused (CanTransform), as is cloning.
// - The transparent index (pixels that were fully transparent in the
//   imported picture) misses hit tests and is drawn clear; it is not
//   stored, so a reopened project shows those pixels in their colour.
//
// IMPLEMENTATION DETAILS
// Stored form, version 1, after the vcCadObject record: int32 version, byte
// reserved flag, the frame (a vcCadContour object or null), byte hasImage,
// with an image int32 format code (1: bitmap file), int32 length and the
// bitmap file's bytes (vcBitmapImage.h), then the 1024-byte colour table,
// int32 paletteState, int32 brightness. Reading checks the length against
// the bytes that remain and decodes by content.

#include "cad/vcBitmapImage.h"
#include "cad/vcCadObject.h"
#include "cad/vcCanvas.h"

#include <QImage>

#include <memory>

class vcCadContour;
class vcDrawingView;

class DZ_EXPORT vcCadBitmap : public vcCadObject {
    DECLARE_SERIAL(vcCadBitmap)
public:
    static constexpr int kDefaultBrightness = 120;
    // Channels of at least this value are never lightened, and lightening
    // never goes beyond it.
    static constexpr int kLightenLimit = 230;
    // The image format code written for a bitmap file.
    static constexpr std::int32_t kBitmapFileFormat = 1;

    // Which palette the picture shows.
    enum PaletteState : int {
        kLightened = 0,       // not selected
        kSelected = 1,        // own colours and the frame
        kSelectedEditing = 2  // own colours; the select tool is in a mode other than 0
    };

    // For loading: no picture, reserved flag 1.
    vcCadBitmap();
    // The picture stretched into width x height from the origin (lower-left
    // corner). Refused (the object stays without picture) for an unset
    // origin, a size of 0 or less or a picture that cannot be reduced to 8
    // bits.
    vcCadBitmap(const QImage& image, const gePoint2& origin, double width, double height);
    ~vcCadBitmap() override;

    void Serialize(CArchive& ar) override;
    bool CanTransform(int kinds) const override;
    void Transform(const geMatrix3& m) override;
    void DrawTransformed(vcCanvas* canvas, const geMatrix3& m, utColourRef colour) override;
    void Draw(vcCanvas* canvas, vcCadLayer* layer, vcCadObject* owner) override;
    bool HitTest(vCursorHitRequest& request) override;
    bool IsBitmap() const override { return true; }
    void RecomputeBounds() override;

    bool HasImage() const { return !image_.isNull(); }
    const QImage& Image() const { return image_; }
    vcCadContour* Frame() const { return frame_.get(); }
    int GetWidth() const { return image_.width(); }
    int GetHeight() const { return image_.height(); }
    // 0 without picture or outside it.
    int GetPixelIndex(int x, int y) const;
    int TransparentIndex() const { return transparentIndex_; }

    // The picture's current palette; empty without picture.
    std::optional<vcColourTable> GetPalette() const;
    void SetPalette(const vcColourTable& table);
    const vcColourTable& GetColourTable() const { return colourTable_; }

    // 0 shows the own colours, 255 hides the unselected picture.
    void SetBrightness(int brightness);
    int GetBrightness() const { return brightness_; }
    int GetPaletteState() const { return paletteState_; }
    bool GetReservedFlag() const { return reserved_; }

    // A palette preview with n colours (2 to 256) for tracing; the number
    // of colours used, or 1 for 256 (the own colours).
    int ReduceColours(int n);
    // A two-colour palette preview: white above the level (0 to 1), the
    // grey value below.
    void ApplyThresholdPreview(double level, int grey);

    // Brings the palette in line with the selection and the select tool's
    // mode; true when there was nothing to do. False when the bitmap is
    // selected and the view has no document.
    bool UpdateDrawPalette(vcDrawingView* view);
    // The frame's box in the canvas's pixels (optionally transformed):
    // top-left corner and size; false without picture or frame.
    bool GetPixelRect(const vcCanvas& canvas, vcPixel& topLeft, int& width, int& height,
                      const geMatrix3* m) const;

private:
    void ShowPalette(const vcColourTable& table);

    QImage image_;
    std::unique_ptr<vcCadContour> frame_;
    bool reserved_ = false;
    std::int32_t paletteState_ = kLightened;
    std::int32_t brightness_ = kDefaultBrightness;
    vcColourTable colourTable_{};
    int transparentIndex_ = -1;
};

namespace dz::cad {

// Replaces each of the 256 table entries by the nearest of the first count
// palette entries (squared RGB distance; on a tie the earlier entry).
DZ_EXPORT void MapToNearestPalette(int count, const utPaletteEntry* palette, vcColourTable& table);

} // namespace dz::cad
