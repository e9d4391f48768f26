#pragma once
// The picture into which shaded drawables render: RGBA bytes, row 0 the
// bottom row of the window (the order in which the graphics library copies
// pixels), so window row y is buffer row height - y - 1. Colours come in as
// 0xRRGGBB integers and are written with alpha 255.

#include "platform/Export.h"

#include <cstdint>
#include <memory>

class DZ_EXPORT k3dImageBuffer {
public:
    // No pixels when the size is not positive or the memory is not there
    // (IsValid() is false then).
    k3dImageBuffer(int width, int height);
    virtual ~k3dImageBuffer();
    k3dImageBuffer(const k3dImageBuffer&) = delete;
    k3dImageBuffer& operator=(const k3dImageBuffer&) = delete;

    bool IsValid() const { return pixels_ != nullptr; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Stride() const { return stride_; }
    const std::uint8_t* Pixels() const { return pixels_.get(); }
    std::uint8_t* Pixels() { return pixels_.get(); }

    // Window pixel (x, y), origin at the top left; outside does nothing.
    void SetPixel(int x, int y, std::uint32_t rgb);
    // 0xRRGGBB of window pixel (x, y); 0 outside.
    std::uint32_t GetPixel(int x, int y) const;

private:
    int width_ = 0;
    int stride_ = 0;
    int height_ = 0;
    std::unique_ptr<std::uint8_t[]> pixels_;
};
