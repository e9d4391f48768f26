#pragma once
// Where a skinned progress bar draws its nine images. The skin is a strip of
// nine images of equal width u:
//   0 left end of the track      5 bar end
//   1 track just before the bar  6 track just after the bar
//   2 bar start                  7 empty track (tiled)
//   3 centre mark of the bar     8 right end of the track
//   4 bar body (tiled)

#include "platform/Export.h"
#include "util/widgets/SkinProgressRange.h"

#include <vector>

enum SkinImage {
    kSkinLeftEnd = 0,
    kSkinBeforeBar = 1,
    kSkinBarStart = 2,
    kSkinCentreMark = 3,
    kSkinBarBody = 4,
    kSkinBarEnd = 5,
    kSkinAfterBar = 6,
    kSkinEmptyTrack = 7,
    kSkinRightEnd = 8,
    kSkinImageCount = 9,
};

// Pixel positions along the bar.
struct DZ_EXPORT SkinLayout {
    int trackEnd = 0;
    int barStart = 0;
    int barEnd = 0;

    bool operator==(const SkinLayout&) const = default;
};

namespace dz::util {

// The layout for a client `width` and image width `u` (> 0); `reverse`
// mirrors the bar so that it grows from the right.
DZ_EXPORT SkinLayout ComputeSkinLayout(int width, int u, const SkinProgressRange& range, bool reverse);

} // namespace dz::util

struct DZ_EXPORT SkinTile {
    int image = 0;
    int x = 0;

    bool operator==(const SkinTile&) const = default;
};

namespace dz::util {

// The images of a full paint in drawing order, later ones over earlier ones:
// the tiles from the track end leftwards, then the centre mark, the track
// beside the bar, the two ends and the bar's two ends. Empty when u <= 0.
DZ_EXPORT std::vector<SkinTile> SkinPaintPlan(const SkinLayout& layout, int u);

} // namespace dz::util
