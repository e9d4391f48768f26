#pragma once

#include "platform/Export.h"
// The look of a tool box: its colours and how the panel background, group
// captions and group bodies are painted. This plain painter serves every
// tool box; a tool box may be given a painter of its own derived from it
// (the panel owns its painter), overriding any of the paint functions.
//
// Themes are colour sets: 0 to 6 are the tool-box themes of the look-and-feel
// menu, kCustomTheme the program's own set.

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRect>

#include <optional>

class QPainter;
class TaskPanelGroup;

struct DZ_EXPORT TaskPanelColours {
    QColor backgroundLeft;          // panel background, left to right
    QColor backgroundRight;
    QColor captionBackground;       // an expanded form caption's fill
    QColor captionGradientStart;    // fading into it over its left part
    double gradientFraction = 0.5;  // of the caption's width
    QColor captionText;
    QColor captionHotText;
    QColor groupCaption;            // ordinary group captions
    QColor groupBody;
    QColor groupBorder;
    QColor itemText;
};

// Where the icon and the text of a form group's caption go. The icon is
// drawn only when the caption is wider than 32 pixels and the group has one.
struct DZ_EXPORT CaptionLayout {
    std::optional<QRect> icon;
    QRect text;
};

class DZ_EXPORT TaskPanelPainter {
public:
    static constexpr int kThemeCount = 7;
    static constexpr int kCustomTheme = 100;
    // A form group's caption is at least this high; a title too long for
    // one line makes it higher.
    static constexpr int kFormCaptionHeight = 36;

    explicit TaskPanelPainter(int theme = kCustomTheme);
    virtual ~TaskPanelPainter();

    int Theme() const { return theme_; }
    const TaskPanelColours& Colours() const { return colours_; }
    static TaskPanelColours ThemeColours(int theme);

    // A picture centred at the top of the panel (the start-up panel's).
    void SetHeaderPicture(const QPixmap& picture, int top);

    virtual void PaintBackground(QPainter& painter, const QRect& area) const;
    virtual int CaptionHeight(const TaskPanelGroup& group) const;
    virtual void PaintCaption(QPainter& painter, const TaskPanelGroup& group, const QRect& caption) const;
    virtual void PaintBody(QPainter& painter, const TaskPanelGroup& group, const QRect& body) const;

    static CaptionLayout FormCaptionLayout(const QRect& caption, const QSize& iconSize);

protected:
    void PaintFormCaption(QPainter& painter, const TaskPanelGroup& group, const QRect& caption) const;
    // The gradient of the panel background alone.
    void PaintGradient(QPainter& painter, const QRect& area) const;
    // Painters of their own set their colours.
    TaskPanelColours& MutableColours() { return colours_; }

private:
    int theme_;
    TaskPanelColours colours_;
    QPixmap headerPicture_;
    int headerTop_ = 0;
};
