/*
 * Paints the tool box background and, while no form is hosted, writes the current toolpath's
 * summary over it. PaintBackground measures with the painter's own font, has SummaryLines lay out
 * the text as positioned, coloured lines, and then draws them one by one. SummaryLines itself
 * draws nothing: it walks a running y down the panel, and names that wrap push the later rows
 * down. The wrapping helpers break between words first and inside a word only when it is wider
 * than a line.
 */
#include "app/ToolpathTaskPanelPaintManager.h"

#include "project/KorvaneCadDoc.h"
#include "machining/mcMaterialBlock.h"
#include "machining/mcTool.h"
#include "machining/mcToolpath.h"
#include "machining/mcToolpathManager.h"
#include "resources/StringTable.h"
#include "util/LocaleNumberFormat.h"
#include "util/MetricUnits.h"
#include "util/NumberFormat.h"
#include "util/ScaleColour.h"

#include <QFontMetrics>
#include <QTextBoundaryFinder>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

using namespace dz::resources;
using namespace dz::util;
using namespace dz::project;

namespace {

// Up to kDeepest these are string table ids. Of the measures after them only kTop and kLineHeight
// are scaled with the screen's resolution; the left edges and the gap are plain pixels.
constexpr int kTitle = 169;
constexpr int kTool = 180;
constexpr int kToolNumber = 181;
constexpr int kFeed = 171;
constexpr int kPlunge = 172;
constexpr int kSpindle = 173;
constexpr int kRpm = 218;
constexpr int kHome = 215;
constexpr int kSafeZ = 216;
constexpr int kLowestZ = 271;
constexpr int kTime = 217;
constexpr int kDeepest = 170;
constexpr int kBaseDpi = 96;
constexpr int kTop = 320;
constexpr int kLineHeight = 20;
constexpr int kTitleLeft = 10;
constexpr int kLineLeft = 20;
constexpr int kValueGap = 12;
constexpr double kTextShade = 0.5;

// The word in pieces no wider than `width`, broken between its letters
// (never inside one: an accent stays with its letter); the last piece is
// what remains.
QStringList BreakWord(const QString& word, const QFontMetrics& metrics, int width)
{
    QStringList pieces;
    QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, word);
    int start = 0;
    int end = 0;
    for (int next = letters.toNextBoundary(); next > 0; next = letters.toNextBoundary()) {
        // `end` is the last boundary passed. The test end > start gives each piece at least one
        // letter, so a letter wider than the line stands alone and the loop still moves on. With
        // letters 10 wide and a width of 25, "abcde" becomes "ab", "cd" and "e".
        if (end > start && metrics.horizontalAdvance(word.mid(start, next - start)) > width) {
            pieces << word.mid(start, end - start);
            start = end;
        }
        end = next;
    }
    pieces << word.mid(start);
    return pieces;
}

// The text in lines no wider than `width`, broken between words; a word
// wider than a line goes on over the next lines, broken between letters.
QStringList WrapWords(const QString& text, const QFontMetrics& metrics, int width)
{
    QStringList lines;
    QString line;
    // Empty parts are skipped, so a run of spaces shrinks to a single one.
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + u' ' + word;
        if (metrics.horizontalAdvance(longer) <= width) {
            line = longer;
            continue;
        }
        if (!line.isEmpty())
            lines << line;
        // A word that fits a line comes back as one piece and opens the new line. Of a wider word,
        // all pieces but the last are finished lines, and the last stays open for the words that
        // follow.
        QStringList pieces = BreakWord(word, metrics, width);
        line = pieces.takeLast();
        lines << pieces;
    }
    // An empty text still gives one empty line, so its row keeps its height.
    if (!line.isEmpty() || lines.isEmpty())
        lines << line;
    return lines;
}

int ScreenDpi()
{
    // Without a primary screen the layout stays at its unscaled size.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? static_cast<int>(screen->logicalDotsPerInch()) : kBaseDpi;
}

} // namespace

ToolpathTaskPanelPaintManager::ToolpathTaskPanelPaintManager(FormSource form, GroupsBottomSource groupsBottom)
    : TaskPanelPainter(kCustomTheme), form_(std::move(form)), groupsBottom_(std::move(groupsBottom))
{
}

int ToolpathTaskPanelPaintManager::ValueOffset(const QFontMetrics& metrics)
{
    int widest = 0;
    // These are the labels SummaryLines passes to its row helper. A label added there belongs here
    // too, or a wide one would run into its value. The title and the tool line have no value
    // column.
    for (int id : {kToolNumber, kLowestZ, kFeed, kPlunge, kSpindle, kHome, kSafeZ, kTime, kDeepest})
        widest = std::max(widest, metrics.horizontalAdvance(ResourceString(id)));
    return widest + kValueGap;
}

TaskPanelTextLines ToolpathTaskPanelPaintManager::SummaryLines(mcToolpath& toolpath, const mcMaterialBlock& block,
                                                               bool metric, int dpi, int valueOffset,
                                                               const QColor& colour, int groupsBottom,
                                                               const QFontMetrics* metrics, int panelWidth)
{
    const mcTool* tool = toolpath.GetTool();
    if (tool == nullptr)
        return {};
    // Whole-number arithmetic: at 144 dots per inch L is 20 * 144 / 96 = 30 and the top is 480. If
    // the groups end at 500, the summary starts at 530 instead.
    const int L = kLineHeight * dpi / kBaseDpi;
    int y = std::max(kTop * dpi / kBaseDpi, groupsBottom + L);
    const int decimals = metric ? 3 : 4;
    const QString units = ResourceString(metric ? 125 : 126);
    // Read-outs in the user's numbers.
    const auto number = [&](double v, int kept) { return FormatDouble(v, 3, decimals, kept); };
    const auto length = [&](double v) { return ToUserNumber(number(v, 1)) + QStringLiteral(" ") + units; };
    const auto whole = [&](double v) { return ToUserNumber(number(v, 0)); };
    const mcToolData& data = tool->GetData();
    const QString rateUnits = data.GetRateUnitsText();
    TaskPanelTextLines lines;
    // Takes y by reference and puts label and value at its present height, so each call has to be
    // followed by its own step down.
    const auto row = [&](int label, const QString& value, const QColor& c) {
        lines.push_back({ResourceString(label), QPoint(kLineLeft, y), c});
        lines.push_back({value, QPoint(kLineLeft + valueOffset, y), c});
    };
    // Names too long for the panel go on over the next lines.
    const int textWidth = panelWidth - kLineLeft - kTitleLeft;
    // A panel 245 wide leaves 245 - 20 - 10 = 215 for a name. Without metrics, or with the default
    // width of 0, the text stays in one line.
    const auto wrapped = [&](const QString& text) {
        return metrics != nullptr && textWidth > 0 ? WrapWords(text, *metrics, textWidth) : QStringList{text};
    };
    lines.push_back({ResourceString(kTitle), QPoint(kTitleLeft, y), colour});
    y += L + 5;
    for (const QString& part : wrapped(toolpath.GetName())) {
        lines.push_back({part, QPoint(kLineLeft, y), colour});
        y += L;
    }
    y += 5;
    for (const QString& part : wrapped(ResourceString(kTool) + QStringLiteral(" ") + tool->GetName())) {
        lines.push_back({part, QPoint(kLineLeft, y), colour});
        y += L;
    }
    row(kToolNumber, whole(data.ToolNumber), colour);
    y += L;
    row(kFeed, ToUserNumber(number(data.FeedRate, 1)) + QStringLiteral(" ") + rateUnits, colour);
    y += L;
    row(kPlunge, ToUserNumber(number(data.PlungeRate, 1)) + QStringLiteral(" ") + rateUnits, colour);
    y += L;
    row(kSpindle, whole(data.SpindleSpeed) + QStringLiteral(" ") + ResourceString(kRpm), colour);
    // The extra third of a line sets the tool's rows apart from the heights: 26 instead of 20 at
    // 96 dots per inch.
    y += L + L / 3;
    const mcToolpathPosData& position = toolpath.GetPosData();
    // With a comma separator, "0,0,25,5" would not say where one number
    // ends: the user's list separator parts them.
    row(kHome, JoinUserNumbers({number(position.HomeX, 0), number(position.HomeY, 0), number(position.HomeZ, 0)}),
        colour);
    y += L;
    // The height is shown without its sign.
    row(kSafeZ, length(std::fabs(position.GetSafeZ(block))), colour);
    y += L;
    // Used twice: as the lowest height here, and in the last row turned by the material block into
    // a depth.
    const double lowest = toolpath.GetStatistics().minZ;
    row(kLowestZ, length(lowest), colour);
    y += L + L / 3;
    row(kTime, FormatSecondsHMS(toolpath.GetMachiningTime(false)), colour);
    y += L / 3 + L;
    row(kDeepest, length(block.ZToDepth(lowest)), kDeepestCutColour);
    return lines;
}

void ToolpathTaskPanelPaintManager::PaintBackground(QPainter& painter, const QRect& area) const
{
    TaskPanelPainter::PaintBackground(painter, area);
    // An empty source counts as no form hosted, so it is tested before it is called.
    if (form_ && form_() != nullptr)
        return;
    mcToolpathManager& manager = ToolpathManagerOf(GetCadDocument());
    mcToolpath* current = manager.GetCurrentToolpath();
    if (manager.GetCount() == 0 || current == nullptr)
        return;
    const utColourRef right =
        MakeColourRef(Colours().backgroundRight.red(), Colours().backgroundRight.green(), Colours().backgroundRight.blue());
    // The text colour is worked out from the background's right-hand colour, so it follows the
    // theme.
    const utColourRef shade = ScaleColour(right, kTextShade, true);
    const QColor colour(RedOf(shade), GreenOf(shade), BlueOf(shade));
    // The widths for wrapping must come from the font that draws the lines, or they would not
    // break where the panel ends.
    const QFontMetrics metrics = painter.fontMetrics();
    const TaskPanelTextLines lines = SummaryLines(*current, manager.Material(), IsMetricUnits(), ScreenDpi(),
                                                  ValueOffset(metrics), colour, groupsBottom_ ? groupsBottom_() : 0,
                                                  &metrics, area.width());
    for (const TaskPanelTextLine& line : lines) {
        painter.setPen(line.colour);
        // The position is the top left corner of the text, not its baseline, because of the top
        // alignment.
        painter.drawText(QRect(line.position, QSize(area.width(), painter.fontMetrics().height())),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, line.text);
    }
}
