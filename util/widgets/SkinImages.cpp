/*
 * Draws progress bar skins and cancel button images in memory, and cuts a skin strip into separate
 * images. DrawStrip treats each image in two passes: it fills every column with the track or bar
 * pattern, then overpaints the few columns that give certain images their role. The two skins
 * differ only in the colours passed in. SliceSkin takes a strip laid out in the SkinImage order,
 * scales it, clears the key colour and copies out equal parts.
 */
#include "util/widgets/SkinImages.h"

#include "util/widgets/SkinLayout.h"

#include <QPainter>

namespace {

constexpr int kImageWidth = 10;
constexpr int kStripHeight = 16;
// Cyan marks the pixels a skin leaves transparent.
constexpr QRgb kTransparentColour = qRgb(0, 255, 255);

struct BarColours {
    QColor body;   // the middle rows of the bar
    QColor light;  // its top rows
    QColor edge;   // its start and end columns
};

const QColor kTrack(0xDD, 0xDD, 0xDD);
const QColor kTrackLight(0xF2, 0xF2, 0xF2);
const QColor kTrackBorder(0x9A, 0x9A, 0x9A);
const QColor kTrackShadow(0xC4, 0xC4, 0xC4);

// One column of a track or bar: a border row at the top and bottom, a light
// band, and the body colour over the middle rows.
void FillColumn(QImage& strip, int x, const QColor& border, const QColor& light, const QColor& body)
{
    // Of the 16 rows, 0 and 15 are border, 1 to 3 light and 4 to 14 body.
    for (int y = 0; y < kStripHeight; ++y) {
        QColor colour = body;
        if (y == 0 || y == kStripHeight - 1)
            colour = border;
        else if (y <= 3)
            colour = light;
        strip.setPixelColor(x, y, colour);
    }
}

QImage DrawStrip(const BarColours& bar)
{
    QImage strip(kImageWidth * kSkinImageCount, kStripHeight, QImage::Format_ARGB32);
    for (int image = 0; image < kSkinImageCount; ++image) {
        const int left = image * kImageWidth;
        // The range test relies on the enum order: images 2 to 5 are bar, including the centre
        // mark.
        const bool isBar = image >= kSkinBarStart && image <= kSkinBarEnd;
        for (int i = 0; i < kImageWidth; ++i) {
            const int x = left + i;
            if (isBar)
                FillColumn(strip, x, bar.edge, bar.light, bar.body);
            else
                FillColumn(strip, x, kTrackBorder, kTrackLight, kTrack);
        }
        switch (image) {
        case kSkinLeftEnd:
            FillColumn(strip, left, kTrackBorder, kTrackBorder, kTrackBorder);
            break;
        case kSkinRightEnd:
            FillColumn(strip, left + kImageWidth - 1, kTrackBorder, kTrackBorder, kTrackBorder);
            break;
        case kSkinBeforeBar:
            // The shadow column is the one next to the bar: the last here, the first in the image
            // after the bar.
            FillColumn(strip, left + kImageWidth - 1, kTrackBorder, kTrackShadow, kTrackShadow);
            break;
        case kSkinAfterBar:
            FillColumn(strip, left, kTrackBorder, kTrackShadow, kTrackShadow);
            break;
        case kSkinBarStart:
            FillColumn(strip, left, bar.edge, bar.edge, bar.edge);
            // Border and body share one colour here, which leaves a light spot in rows 1 to 3 of
            // this second column.
            FillColumn(strip, left + 1, bar.edge, bar.light, bar.edge);
            break;
        case kSkinBarEnd:
            FillColumn(strip, left + kImageWidth - 1, bar.edge, bar.edge, bar.edge);
            FillColumn(strip, left + kImageWidth - 2, bar.edge, bar.light, bar.edge);
            break;
        case kSkinCentreMark:
            // The loop runs for 3 and 6, which gives two light lines in the mark.
            for (int i = 3; i <= 6; i += 3)
                FillColumn(strip, left + i, bar.edge, bar.light, bar.light);
            break;
        default:
            break;
        }
    }
    return strip;
}

QImage DrawCancelImage(bool pressed)
{
    constexpr int kSize = 15;
    QImage image(kSize, kSize, QImage::Format_ARGB32);
    image.fill(pressed ? QColor(0xB8, 0xB8, 0xB8) : QColor(0xE4, 0xE4, 0xE4));
    QPainter painter(&image);
    painter.setPen(pressed ? QColor(0x60, 0x60, 0x60) : QColor(0x9A, 0x9A, 0x9A));
    // An outline drawn with a one-pixel pen covers one pixel more than its size, hence kSize - 1
    // to stay inside the image.
    painter.drawRect(0, 0, kSize - 1, kSize - 1);
    // A red cross, one pixel lower and to the right when pressed.
    const int shift = pressed ? 1 : 0;
    // Switched on after the frame, so only the diagonal lines are smoothed.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xC0, 0x20, 0x20), 2));
    painter.drawLine(QPointF(4 + shift, 4 + shift), QPointF(10 + shift, 10 + shift));
    painter.drawLine(QPointF(10 + shift, 4 + shift), QPointF(4 + shift, 10 + shift));
    return image;
}

} // namespace

QImage dz::util::DefaultProgressSkin()
{
    return DrawStrip({QColor(0x61, 0xA6, 0xF2), QColor(0xA8, 0xCF, 0xF9), QColor(0x2D, 0x6D, 0xB5)});
}

QImage dz::util::BusyProgressSkin()
{
    return DrawStrip({QColor(0x6C, 0xC0, 0x6C), QColor(0xB0, 0xE2, 0xB0), QColor(0x3A, 0x86, 0x3A)});
}

QImage dz::util::CancelButtonUpImage()
{
    return DrawCancelImage(false);
}

QImage dz::util::CancelButtonDownImage()
{
    return DrawCancelImage(true);
}

std::vector<QImage> dz::util::SliceSkin(const QImage& strip, int height)
{
    std::vector<QImage> images;
    if (strip.isNull() || strip.width() < kSkinImageCount || height <= 0)
        return images;
    // The loop below reads the pixels as QRgb, which needs a 32-bit format.
    QImage stretched = strip.convertToFormat(QImage::Format_ARGB32)
                           .scaled(strip.width(), height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (int y = 0; y < stretched.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(stretched.scanLine(y));
        // The match is exact: opaque 00FFFF becomes 0, while a blend such as 01FFFF stays.
        for (int x = 0; x < stretched.width(); ++x)
            if ((line[x] & 0x00FFFFFF) == (kTransparentColour & 0x00FFFFFF) && qAlpha(line[x]) == 255)
                line[x] = 0;
    }
    // Integer division: a strip 95 wide gives u = 10, and its last 5 columns are left out.
    const int u = stretched.width() / kSkinImageCount;
    for (int image = 0; image < kSkinImageCount; ++image)
        images.push_back(stretched.copy(image * u, 0, u, stretched.height()));
    return images;
}
