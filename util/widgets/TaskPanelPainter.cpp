/*
 * Holds the colours of one theme and draws the task panel's background and its groups with them. A
 * group asks CaptionHeight how much room its caption needs, then passes the resulting rectangles
 * to PaintBody and PaintCaption. Form captions go through FormCaptionLayout for both measuring and
 * painting, so text wraps in the width it was measured for. Ordinary captions keep the same
 * agreement through a shared side margin.
 */
#include "util/widgets/TaskPanelPainter.h"

#include "util/widgets/TaskPanelGroup.h"

#include <QLinearGradient>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace {

// Form captions: icon 32 pixels wide, 2 from the left and the bottom; the
// text 26 in from the left (20 more beside an icon), 3 down, 13 in from the
// right and 1 up from the bottom.
constexpr int kIconWidth = 32;
constexpr int kIconMargin = 2;
constexpr int kTextLeft = 26;
constexpr int kTextBesideIcon = 20;
constexpr int kTextTop = 3;
constexpr int kTextRight = 13;
constexpr int kTextBottom = 1;

// Ordinary group captions: the text's height plus this.
constexpr int kGroupCaptionPadding = 10;
// Text up to 15 pixels high leaves the caption at this height.
constexpr int kGroupCaptionMinimum = 25;
constexpr int kGroupCaptionTextLeft = 8;

// The colours are matched by position alone, so the order of arguments must follow the parameters.
// Item text is black in each theme.
TaskPanelColours MakeColours(QColor left, QColor right, QColor caption, QColor gradientStart,
                         QColor text, QColor hot, QColor groupCaption, QColor body, QColor border)
{
    TaskPanelColours c;
    c.backgroundLeft = left;
    c.backgroundRight = right;
    c.captionBackground = caption;
    c.captionGradientStart = gradientStart;
    c.captionText = text;
    c.captionHotText = hot;
    c.groupCaption = groupCaption;
    c.groupBody = body;
    c.groupBorder = border;
    c.itemText = QColor(0, 0, 0);
    return c;
}

} // namespace

// A number outside 0 to 6, negative ones included, gets the default colours.
TaskPanelColours TaskPanelPainter::ThemeColours(int theme)
{
    switch (theme) {
    case 0: // Office 2000
        return MakeColours({212, 208, 200}, {212, 208, 200}, {128, 128, 128}, {10, 36, 106},
                       {255, 255, 255}, {255, 255, 0}, {190, 186, 178}, {240, 238, 232}, {128, 128, 128});
    case 1: // Office 2003
        return MakeColours({221, 236, 254}, {129, 169, 226}, {89, 135, 214}, {3, 56, 148},
                       {255, 255, 255}, {255, 230, 160}, {196, 218, 250}, {227, 239, 255}, {117, 155, 214});
    case 2: // native XP
        return MakeColours({123, 162, 231}, {99, 117, 214}, {49, 106, 197}, {0, 60, 165},
                       {255, 255, 255}, {198, 211, 247}, {214, 223, 247}, {214, 223, 247}, {255, 255, 255});
    case 3: // Office 2000, plain
        return MakeColours({236, 233, 216}, {236, 233, 216}, {128, 128, 128}, {128, 128, 128},
                       {255, 255, 255}, {255, 255, 255}, {212, 208, 200}, {255, 255, 255}, {172, 168, 153});
    case 4: // Office XP, plain
        return MakeColours({246, 246, 246}, {219, 216, 209}, {132, 130, 132}, {102, 102, 102},
                       {255, 255, 255}, {255, 255, 255}, {219, 216, 209}, {252, 252, 249}, {132, 130, 132});
    case 5: // Office 2003, plain
        return MakeColours({227, 239, 255}, {158, 190, 245}, {59, 97, 156}, {0, 45, 150},
                       {255, 255, 255}, {255, 240, 200}, {203, 225, 252}, {246, 249, 255}, {158, 190, 245});
    case 6: // native XP, plain
        return MakeColours({255, 255, 255}, {236, 233, 216}, {0, 84, 227}, {0, 84, 227},
                       {255, 255, 255}, {255, 255, 255}, {239, 237, 222}, {255, 255, 255}, {172, 168, 153});
    default: // the program's own
        return MakeColours({215, 222, 249}, {83, 111, 211}, {60, 84, 170}, {33, 52, 130},
                       {255, 255, 255}, {255, 215, 120}, {188, 200, 240}, {236, 240, 253}, {120, 140, 210});
    }
}

TaskPanelPainter::TaskPanelPainter(int theme) : theme_(theme), colours_(ThemeColours(theme))
{
}

TaskPanelPainter::~TaskPanelPainter() = default;

// This only stores the picture; it appears at the next PaintBackground. A null pixmap removes it.
void TaskPanelPainter::SetHeaderPicture(const QPixmap& picture, int top)
{
    headerPicture_ = picture;
    headerTop_ = top;
}

void TaskPanelPainter::PaintGradient(QPainter& painter, const QRect& area) const
{
    // The gradient runs from left to right only, so each column has one colour.
    QLinearGradient gradient(area.topLeft(), area.topRight());
    gradient.setColorAt(0.0, colours_.backgroundLeft);
    gradient.setColorAt(1.0, colours_.backgroundRight);
    painter.fillRect(area, gradient);
}

void TaskPanelPainter::PaintBackground(QPainter& painter, const QRect& area) const
{
    PaintGradient(painter, area);
    if (!headerPicture_.isNull()) {
        // Centring uses the size in logical pixels: a picture 400 pixels wide with a device pixel
        // ratio of 2 counts as 200 and starts 50 in from the left of an area 300 wide. A wider
        // picture overhangs equally on both sides.
        const QSize size = headerPicture_.deviceIndependentSize().toSize();
        painter.drawPixmap(area.left() + (area.width() - size.width()) / 2, area.top() + headerTop_, headerPicture_);
    }
}

// The result depends on the group's width, font, caption and kind, and for forms on the icon, so
// it has to be asked for again when these change.
int TaskPanelPainter::CaptionHeight(const TaskPanelGroup& group) const
{
    if (group.IsSpecial()) {
        // A form's title wraps onto more lines rather than lose its end; the
        // caption grows with it.
        const QRect space(0, 0, group.width(), kFormCaptionHeight);
        const QPixmap icon = group.CaptionIcon();
        const QRect text = FormCaptionLayout(space, icon.isNull() ? QSize() : icon.size()).text;
        QFont bold = group.font();
        bold.setBold(true);
        // The 1000 leaves room for wrapped lines, and the width is held to at least 1 because a
        // narrow group can leave none for the text.
        const int needed = QFontMetrics(bold)
                               .boundingRect(QRect(0, 0, std::max(1, text.width()), 1000), Qt::TextWordWrap,
                                             group.Caption())
                               .height();
        // The difference between the caption and its text area is 4 pixels, 3 above and 1 below,
        // so text 40 high needs 44 unless the standard height is greater.
        return std::max(kFormCaptionHeight, needed + kFormCaptionHeight - text.height());
    }
    QFont bold = group.font();
    bold.setBold(true);
    // Long captions wrap onto a second line rather than lose their end.
    const int width = std::max(1, group.width() - 2 * kGroupCaptionTextLeft);
    // The width leaves out the same side margins as PaintCaption does; if they differed, the text
    // could wrap onto a line that has no room. Two lines measuring 32 give a caption of 42.
    const QRect text = QFontMetrics(bold).boundingRect(QRect(0, 0, width, 1000), Qt::TextWordWrap, group.Caption());
    return std::max(kGroupCaptionMinimum, text.height() + kGroupCaptionPadding);
}

// For a caption of 200 by 40 at the origin with a 48 by 48 icon, the icon lands at (2, 6) as 32 by
// 32, and the text spans x 46 to 186 and y 3 to 38.
CaptionLayout TaskPanelPainter::FormCaptionLayout(const QRect& caption, const QSize& iconSize)
{
    CaptionLayout layout;
    int textLeft = caption.left() + kTextLeft;
    // A caption no wider than the icon goes without it. The check for an empty size also keeps the
    // division below from meeting a zero width.
    if (caption.width() > kIconWidth && !iconSize.isEmpty()) {
        // The height follows the icon's proportions: 64 by 48 becomes 32 by 24.
        const int h = iconSize.height() * kIconWidth / iconSize.width();
        const int bottom = caption.top() + caption.height();
        layout.icon = QRect(caption.left() + kIconMargin, bottom - kIconMargin - h, kIconWidth, h);
        textLeft += kTextBesideIcon;
    }
    const int right = caption.left() + caption.width() - kTextRight;
    const int bottom = caption.top() + caption.height() - kTextBottom;
    // A QRect made from two corners includes both, so 1 is taken off the right and bottom edges.
    layout.text = QRect(QPoint(textLeft, caption.top() + kTextTop), QPoint(right - 1, bottom - 1));
    return layout;
}

void TaskPanelPainter::PaintFormCaption(QPainter& painter, const TaskPanelGroup& group, const QRect& caption) const
{
    if (caption.isEmpty())
        return;
    // The whole caption is filled first, because the gradient may cover only its left part.
    // Without a valid background colour, the gradient's start colour is used.
    painter.fillRect(caption, colours_.captionBackground.isValid() ? colours_.captionBackground
                                                                    : colours_.captionGradientStart);
    QRect gradientArea = caption;
    // The gradient ends in the background colour, so it runs into the plain part without a visible
    // edge.
    gradientArea.setWidth(static_cast<int>(caption.width() * colours_.gradientFraction));
    QLinearGradient gradient(gradientArea.topLeft(), gradientArea.topRight());
    gradient.setColorAt(0.0, colours_.captionGradientStart);
    gradient.setColorAt(1.0, colours_.captionBackground);
    painter.fillRect(gradientArea, gradient);

    const QPixmap icon = group.CaptionIcon();
    const CaptionLayout layout = FormCaptionLayout(caption, icon.isNull() ? QSize() : icon.size());
    if (layout.icon)
        painter.drawPixmap(*layout.icon, icon);
    QFont bold = group.font();
    bold.setBold(true);
    painter.setFont(bold);
    // The hover colour applies only if the theme's value is valid; otherwise the text keeps its
    // normal colour.
    painter.setPen(group.IsHot() && colours_.captionHotText.isValid() ? colours_.captionHotText
                                                                       : colours_.captionText);
    painter.drawText(layout.text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, group.Caption());
}

// Ordinary captions have a flat fill and the item text colour, so hovering changes the look of
// form captions only.
void TaskPanelPainter::PaintCaption(QPainter& painter, const TaskPanelGroup& group, const QRect& caption) const
{
    if (group.IsSpecial()) {
        PaintFormCaption(painter, group, caption);
        return;
    }
    if (caption.isEmpty())
        return;
    painter.fillRect(caption, colours_.groupCaption);
    QFont bold = group.font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(colours_.itemText);
    const QRect text = caption.adjusted(kGroupCaptionTextLeft, 0, -kGroupCaptionTextLeft, 0);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, group.Caption());
}

void TaskPanelPainter::PaintBody(QPainter& painter, const TaskPanelGroup&, const QRect& body) const
{
    painter.fillRect(body, colours_.groupBody);
    painter.setPen(colours_.groupBorder);
    // An outline one pixel wide covers one pixel more than its rectangle each way. A body of 100
    // by 50 is therefore outlined as 99 by 49, which keeps the right and bottom lines inside.
    painter.drawRect(body.adjusted(0, 0, -1, -1));
}
