/*
 * Draws the tool box panel's background with the job's dimensions on it, and the captions and
 * bodies of its groups. The constructor fixes the colours once, while the material block and the
 * hosted form are asked for through callbacks at each background paint, so a change shows at the
 * next one. DimensionLines works out whether the lines fit and where they stand without touching a
 * painter, and PaintBackground draws what it returns.
 */
#include "app/ModelSizeTaskPanelPaintManager.h"

#include "util/widgets/TaskPanelGroup.h"
#include "machining/mcMaterialBlock.h"
#include "resources/StringTable.h"
#include "util/LocaleNumberFormat.h"
#include "util/MetricUnits.h"
#include "util/NumberFormat.h"
#include "util/ScaleColour.h"
#include "util/widgets/utTaskPanelDlg.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>

using namespace dz::resources;
using namespace dz::util;

namespace {

constexpr int kTitle = 165;
constexpr int kWidth = 166;
constexpr int kHeight = 167;
constexpr int kDepth = 168;
constexpr int kBaseDpi = 96;
// Line spacing at 96 dots per inch.
constexpr int kLineUnit = 10;
constexpr double kTextShade = 0.75;
constexpr int kCaptionTextLeft = 13;

QColor FromRef(utColourRef c)
{
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

utColourRef ToRef(const QColor& c)
{
    return MakeColourRef(c.red(), c.green(), c.blue());
}

// A program without a primary screen is laid out as at 96 dots per inch. A fractional resolution
// is cut to a whole number.
int ScreenDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? static_cast<int>(screen->logicalDotsPerInch()) : kBaseDpi;
}

} // namespace

ModelSizeTaskPanelPaintManager::ModelSizeTaskPanelPaintManager(bool flat, int minimumHeight, MaterialSource material,
                                                               FormSource form)
    : TaskPanelPainter(kCustomTheme), minimumHeight_(minimumHeight), material_(std::move(material)),
      form_(std::move(form))
{
    TaskPanelColours& c = MutableColours();
    c.backgroundLeft = QColor(215, 222, 249);
    c.backgroundRight = QColor(83, 111, 211);
    if (flat) {
        // Channel by channel in whole numbers: (215+83)/2 = 149, (222+111)/2 = 166 and (249+211)/2
        // = 230. With both ends equal the gradient code paints one flat colour.
        const QColor average((c.backgroundLeft.red() + c.backgroundRight.red()) / 2,
                             (c.backgroundLeft.green() + c.backgroundRight.green()) / 2,
                             (c.backgroundLeft.blue() + c.backgroundRight.blue()) / 2);
        c.backgroundLeft = c.backgroundRight = average;
    }
    // Ordinary group captions in grey text: the palette's placeholder
    // colour, half-transparent text that stays readable on the blue (its
    // disabled text is a light grey meant for white backgrounds).
    c.groupCaption = QApplication::palette().color(QPalette::PlaceholderText);
}

QColor ModelSizeTaskPanelPaintManager::TextColour(const QColor& right)
{
    return FromRef(ScaleColour(ToRef(right), kTextShade, true));
}

TaskPanelTextLines ModelSizeTaskPanelPaintManager::DimensionLines(const mcMaterialBlock& block, bool metric,
                                                                  int height, int dpi, int minimumHeight,
                                                                  const QColor& colour)
{
    // One layout unit in pixels, cut to a whole number: 10 at 96 dots per inch, 12 at 120, 15 at
    // 144. The positions below are multiples of it.
    const int g = kLineUnit * dpi / kBaseDpi;
    // The minimum grows with the resolution but never shrinks: 560 becomes 560 * 12 / 10 = 672 at
    // 120 dots per inch and stays 560 at 96 or less.
    const int minimum = g > kLineUnit ? minimumHeight * g / kLineUnit : minimumHeight;
    // The block of lines takes nine units at the foot, and the minimum must remain above it. At 96
    // dots per inch with a minimum of 560 the panel must be at least 650 pixels tall.
    if (!block.IsDefined() || height - 9 * g < minimum)
        return {};
    const QString labels[] = {ResourceString(kWidth), ResourceString(kHeight), ResourceString(kDepth)};
    // The labels come from the string table and differ in length, so the longest one sets the
    // padding that puts the axis names in the same character column.
    qsizetype longest = 0;
    for (const QString& label : labels)
        longest = std::max(longest, label.size());
    const QString axes[] = {QStringLiteral("(X): "), QStringLiteral("(Y): "), QStringLiteral("(Z): ")};
    const double sizes[] = {block.GetWidth(), block.GetHeight(), block.GetThickness()};
    const QString units = ResourceString(metric ? 125 : 126);
    TaskPanelTextLines lines;
    lines.push_back({ResourceString(kTitle), QPoint(g, height - 9 * g), colour});
    // The rows start 7, 5 and 3 units above the foot. For a height of 700 at 96 dots per inch the
    // title is at 610 and the rows at 630, 650 and 670.
    for (int i = 0; i < 3; ++i) {
        const QString value = ToUserNumber(FormatDouble(sizes[i], 3, metric ? 3 : 4, 1));
        lines.push_back({labels[i].leftJustified(longest + 1) + axes[i] + value + QStringLiteral(" ") + units,
                         QPoint(2 * g, height - (7 - 2 * i) * g), colour});
    }
    return lines;
}

void ModelSizeTaskPanelPaintManager::PaintBackground(QPainter& painter, const QRect& area) const
{
    PaintGradient(painter, area);
    const mcMaterialBlock* block = material_ ? material_() : nullptr;
    const utTaskPanelDlg* form = form_ ? form_() : nullptr;
    // The gradient is already painted here, so leaving early drops just the dimensions. A hosted
    // form allows them if it reports that it has no toolpath list.
    if (block == nullptr || (form != nullptr && !form->NoToolpathList()))
        return;
    const TaskPanelTextLines lines = DimensionLines(*block, IsMetricUnits(), area.height(), ScreenDpi(),
                                                    minimumHeight_, TextColour(Colours().backgroundRight));
    for (const TaskPanelTextLine& line : lines) {
        painter.setPen(line.colour);
        // The line positions count from the painter's origin and not from the corner of `area`, of
        // which just the width and height are used.
        painter.drawText(QRect(line.position, QSize(area.width(), painter.fontMetrics().height())),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, line.text);
    }
}

void ModelSizeTaskPanelPaintManager::PaintCaption(QPainter& painter, const TaskPanelGroup& group,
                                                  const QRect& caption) const
{
    // Special groups keep the base class's caption; the bold text below is for ordinary groups.
    if (group.IsSpecial()) {
        TaskPanelPainter::PaintCaption(painter, group, caption);
        return;
    }
    if (caption.isEmpty())
        return;
    QFont bold = group.font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(group.IsHot() ? Colours().captionHotText : Colours().groupCaption);
    painter.drawText(caption.adjusted(kCaptionTextLeft, 0, -kCaptionTextLeft, 0),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, group.Caption());
}

void ModelSizeTaskPanelPaintManager::PaintBody(QPainter& painter, const TaskPanelGroup&, const QRect& body) const
{
    // Groups show the panel's background.
    PaintGradient(painter, body);
}
