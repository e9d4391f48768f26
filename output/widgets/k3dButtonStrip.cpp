/*
 * Paints the strip once into a transparent picture, one 25 pixel cell for each command, with a
 * translucent rounded plate under the command's icon.
 */
#include "output/widgets/k3dButtonStrip.h"

#include "util/widgets/uiResourceImages.h"

#include <QPainter>

namespace {

constexpr int kButtonWidth = 25;
constexpr int kButtonHeight = 20;
constexpr int kCommands[kStripButtons] = {32800, 32977, 32978};

} // namespace

QImage ButtonStripImage()
{
    QImage strip(kButtonWidth * kStripButtons, kButtonHeight, QImage::Format_RGBA8888);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < kStripButtons; ++i) {
        // The half pixel inset puts the one pixel pen on pixel centres, so the first outline runs
        // from 0.5 to 24.5.
        const QRectF cell(i * kButtonWidth + 0.5, 0.5, kButtonWidth - 1.0, kButtonHeight - 1.0);
        painter.setPen(QColor(90, 90, 130, 200));
        painter.setBrush(QColor(255, 255, 255, 170));
        painter.drawRoundedRect(cell, 3.0, 3.0);
        const QPixmap icon = dz::util::LoadCommandIcon(kCommands[i]);
        if (!icon.isNull()) {
            // An icon is fitted into 19 x 16: a square one becomes 16 x 16 and starts at 4, 2.
            const QSize size = icon.size().scaled(kButtonWidth - 6, kButtonHeight - 4, Qt::KeepAspectRatio);
            const QRect target(i * kButtonWidth + (kButtonWidth - size.width()) / 2, (kButtonHeight - size.height()) / 2,
                               size.width(), size.height());
            painter.drawPixmap(target, icon);
        }
    }
    painter.end();
    return strip;
}
