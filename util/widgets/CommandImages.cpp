/*
 * Builds the two-state icon of a menu command from one picture: a grey copy for the normal state,
 * the untouched picture for the active one.
 */
#include "util/widgets/CommandImages.h"

#include <QPixmap>

#include <cmath>

namespace {

// The lightening exponent of the grey images: below 1, so that the grey
// versions look lighter than a plain luminance.
constexpr double kGreyExponent = 0.9;

} // namespace

QImage dz::util::GreyCommandImage(const QImage& image)
{
    if (image.isNull())
        return image;
    // The conversion makes each pixel one QRgb, which the cast of the scan lines below relies on;
    // it also leaves the caller's image unchanged.
    QImage grey = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb transparent = grey.pixel(0, 0);
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const QRgb p = line[x];
            if (p == transparent || qAlpha(p) == 0)
                continue;
            const double luminance = 0.299 * qRed(p) + 0.587 * qGreen(p) + 0.114 * qBlue(p);
            // A mid grey of 128 gives 255 x 0.502 ^ 0.9, about 137.1, so level 137; black and
            // white keep their ends.
            const int level = static_cast<int>(255.0 * std::pow(luminance / 255.0, kGreyExponent));
            line[x] = qRgba(level, level, level, qAlpha(p));
        }
    }
    return grey;
}

QIcon dz::util::CommandMenuIcon(const QImage& image)
{
    if (image.isNull())
        return QIcon();
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(dz::util::GreyCommandImage(image)), QIcon::Normal);
    icon.addPixmap(QPixmap::fromImage(image), QIcon::Active);
    return icon;
}
