#pragma once
// The skins of the progress bar and the images of its cancel button, drawn
// here, and the cutting of a skin strip into its nine images.

#include "platform/Export.h"

#include <QImage>

#include <vector>

namespace dz::util {

// 90 x 16, nine 10 x 16 images: a light grey track (middle rows #DDDDDD,
// grey borders) and a blue bar (middle rows #61A6F2, darker blue ends).
DZ_EXPORT QImage DefaultProgressSkin();
// The same strip with a green bar, for bars that cannot tell how far they are.
DZ_EXPORT QImage BusyProgressSkin();

// The cancel button's two states, 15 x 15: up and pressed.
DZ_EXPORT QImage CancelButtonUpImage();
DZ_EXPORT QImage CancelButtonDownImage();

// The strip stretched (smoothly) to `height` with its width kept, cyan
// pixels made transparent, cut into nine images of width / 9. Empty when the
// strip is narrower than nine pixels or the height is not positive.
DZ_EXPORT std::vector<QImage> SliceSkin(const QImage& strip, int height);

} // namespace dz::util
