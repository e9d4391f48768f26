#pragma once
// An 8-bit indexed picture for bitmap tracing: one byte per pixel, a colour
// index, rows stored one after the other from row 0. The tracing form fills
// it from a bitmap (rows from the bottom, as the bitmap stores them); the
// boundary tracer walks it.
//
// CONTRACT
// - A width or height of 0 or less, more than 256 colour-table entries, or
//   a picture too large to hold leaves the image without pixels
//   (HasPixels false); every pixel starts as index 0.
// - Large pictures are held in huge pages where the system offers them: a
//   scanned page at 1200 dpi is some 140 MB, and faulting it in 4 KB pages
//   costs more than tracing it.
// - The colour table is a grey ramp (entry i is i, i, i) overwritten by the
//   entries given; the tracer never reads it.
// - Index 255 is the tracer's mark: a picture given to the tracer does not
//   use it for a colour.

#include "platform/Export.h"

#include <array>
#include <cstdint>
#include <memory>

struct DZ_EXPORT imgColourEntry {
    std::uint8_t blue = 0, green = 0, red = 0, reserved = 0;
};

class DZ_EXPORT imgIndexedImage {
public:
    static constexpr int kTableSize = 256;
    // The largest picture held: the tracer's point limit, (width - 1) x
    // (height - 1), must stay within a 32-bit count.
    static constexpr std::int64_t kMostPixels = std::int64_t{1} << 31;

    imgIndexedImage(int width, int height, const imgColourEntry* table = nullptr, int entries = 0);
    virtual ~imgIndexedImage();
    imgIndexedImage(const imgIndexedImage&) = delete;
    imgIndexedImage& operator=(const imgIndexedImage&) = delete;

    bool HasPixels() const { return pixels_ != nullptr; }
    int Width() const { return HasPixels() ? width_ : 0; }
    int Height() const { return HasPixels() ? height_ : 0; }

    void Fill(std::uint8_t index);
    // Callers keep to 0 <= x < Width(), 0 <= y < Height().
    std::uint8_t Pixel(int x, int y) const { return pixels_[Offset(x, y)]; }
    void SetPixel(int x, int y, std::uint8_t index) { pixels_[Offset(x, y)] = index; }
    std::uint8_t* Row(int y) { return pixels_.get() + Offset(0, y); }
    const std::uint8_t* Row(int y) const { return pixels_.get() + Offset(0, y); }

    const std::array<imgColourEntry, kTableSize>& ColourTable() const { return table_; }

private:
    std::size_t Offset(int x, int y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
    }

    struct FreePixels {
        void operator()(std::uint8_t* pixels) const;
    };

    int width_ = 0;
    int height_ = 0;
    std::unique_ptr<std::uint8_t[], FreePixels> pixels_;
    std::array<imgColourEntry, kTableSize> table_{};
};
