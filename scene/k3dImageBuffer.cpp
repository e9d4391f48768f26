/*
 * Allocates a zeroed block of four bytes per pixel and reads and writes single pixels in it. The
 * sizes stay 0 unless the memory was there, so both accessors test the pointer and the bounds
 * before they form an address.
 */
#include "scene/k3dImageBuffer.h"

#include <new>

k3dImageBuffer::k3dImageBuffer(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    const std::size_t size = static_cast<std::size_t>(width) * 4u * static_cast<std::size_t>(height);
    pixels_.reset(new (std::nothrow) std::uint8_t[size]());
    if (!pixels_)
        return;
    width_ = width;
    stride_ = 4 * width;
    height_ = height;
}

k3dImageBuffer::~k3dImageBuffer() = default;

void k3dImageBuffer::SetPixel(int x, int y, std::uint32_t rgb)
{
    if (!pixels_ || x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    // In a 4 x 3 buffer the stride is 16, so window pixel (1, 0) starts at byte 2 * 16 + 4 = 36.
    std::uint8_t* p = pixels_.get() + static_cast<std::size_t>(height_ - y - 1) * stride_ + 4 * x;
    p[0] = static_cast<std::uint8_t>(rgb >> 16);
    p[1] = static_cast<std::uint8_t>(rgb >> 8);
    p[2] = static_cast<std::uint8_t>(rgb);
    p[3] = 255;
}

std::uint32_t k3dImageBuffer::GetPixel(int x, int y) const
{
    if (!pixels_ || x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0;
    const std::uint8_t* p = pixels_.get() + static_cast<std::size_t>(height_ - y - 1) * stride_ + 4 * x;
    return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
}
