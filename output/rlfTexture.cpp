/*
 * Answers pixel lookups on a bottom-up BGR buffer and sends file loading through one process-wide
 * loader that can be swapped at run time.
 */
#include "output/rlfTexture.h"

#include <algorithm>

namespace {

rlfTextureLoader& Loader()
{
    static rlfTextureLoader loader;
    return loader;
}

} // namespace

std::uint32_t rlfTexture::Pixel(int x, int y) const
{
    if (!IsValid())
        return 0;
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    // In an image 4 pixels wide, column 1 of row 2 starts at byte (2 * 4 + 1) * 3 = 27.
    const std::uint8_t* p = bgr.data() + (static_cast<std::size_t>(y) * width + x) * 3u;
    return (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}

bool dz::output::LoadTextureFile(const QString& path, rlfTexture& texture)
{
    const rlfTextureLoader& loader = Loader();
    return loader ? loader(path, texture) && texture.IsValid() : false;
}

rlfTextureLoader dz::output::SetTextureLoader(rlfTextureLoader loader)
{
    rlfTextureLoader previous = std::move(Loader());
    Loader() = std::move(loader);
    return previous;
}
