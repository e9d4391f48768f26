#pragma once
// A material texture as the relief renderer reads it: 24-bit pixels stored
// blue, green, red, rows from the bottom of the image up. Loading a picture
// file is the widget layer's job (it registers a loader at start-up); the
// headless code only reads the pixels.

#include "platform/Export.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

struct DZ_EXPORT rlfTexture {
    int width = 0;
    int height = 0;
    // width * height * 3 bytes: B, G, R per pixel, bottom row first.
    std::vector<std::uint8_t> bgr;

    bool IsValid() const
    {
        return width > 0 && height > 0 && bgr.size() == static_cast<std::size_t>(width) * height * 3u;
    }
    // 0xRRGGBB of the pixel at column x, row y counted from the bottom;
    // indices are clamped to the image.
    std::uint32_t Pixel(int x, int y) const;
};

// Reads a picture file into 24-bit pixels; false when it cannot.
using rlfTextureLoader = std::function<bool(const QString& path, rlfTexture& texture)>;

namespace dz::output {

// The registered loader, or one that always fails.
DZ_EXPORT bool LoadTextureFile(const QString& path, rlfTexture& texture);
// Returns the previous loader; an empty one restores the failing default.
DZ_EXPORT rlfTextureLoader SetTextureLoader(rlfTextureLoader loader);

} // namespace dz::output
