#pragma once

#include "platform/Export.h"
// One group of a tool box: a caption (painted by the panel's painter) over
// a body that holds either link items (tool buttons that post their command
// to the main window, spacers and texts, in rows) or one control (a hosted
// form or a panel such as the layer list). A form group is the hosting item
// of its form: the form paints in the group body's colour.

#include "util/widgets/utTaskPanelItem.h"

#include <QPixmap>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <vector>

class KorvaneTaskPanel;
class QLabel;
class QToolButton;
class TaskPanelFlowLayout;
class QVBoxLayout;

class DZ_EXPORT TaskPanelGroup : public QWidget, public utTaskPanelItem {
public:
    // Items of a group: the command of a link (0 for a spacer, -1 for a text
    // or control item).
    static constexpr int kSpacer = 0;
    static constexpr int kNoCommand = -1;

    TaskPanelGroup(KorvaneTaskPanel& panel, int id);
    ~TaskPanelGroup() override;

    int Id() const { return id_; }
    KorvaneTaskPanel& Panel() const { return panel_; }

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    // A form group: its caption is the tall one with the form's icon.
    bool IsSpecial() const { return special_; }
    void SetSpecial(bool special);
    QPixmap CaptionIcon() const;
    void SetCaptionIcon(int imageId);
    bool IsHot() const { return hot_; }

    // Icons only, or icons with their captions beside them.
    bool IconsOnly() const { return iconsOnly_; }
    void SetIconsOnly(bool on);
    QSize IconSize() const { return iconSize_; }
    void SetIconSize(const QSize& size) { iconSize_ = size; }
    void SetMaxPerRow(int count);
    int MaxPerRow() const;

    // A button for the command with the panel image of that id; a command
    // of 0 makes a spacer.
    QToolButton* AddLinkItem(int commandId, int imageId, const QString& caption, const QString& tooltip);
    QLabel* AddTextItem(const QString& text);
    // The control fills the body's width at its own height. An owned control
    // goes with the group; one that is not owned (a hosted form, which its
    // tool box owns) is taken out of the group, hidden, when the group goes.
    void AddControl(QWidget* control, bool owned);
    void RemoveItems();

    int ItemCount() const { return static_cast<int>(items_.size()); }
    // The command of each item, in order (kSpacer, kNoCommand for others).
    std::vector<int> ItemCommands() const;
    QWidget* ItemWidget(int index) const;
    QWidget* Control() const { return control_; }

    // utTaskPanelItem: forms stand on the group body's colour.
    QColor BackgroundColour() const override;

    QRect CaptionRect() const;
    QRect BodyRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Item {
        int command;
        QWidget* widget;
    };
    void UpdateCaptionSpace();
    void ApplyItemStyle(QToolButton* button) const;

    KorvaneTaskPanel& panel_;
    int id_;
    QString caption_;
    bool special_ = false;
    int captionImage_ = 0;
    bool hot_ = false;
    bool iconsOnly_ = false;
    QSize iconSize_{16, 16};
    QVBoxLayout* layout_;
    TaskPanelFlowLayout* flow_;
    QWidget* flowHost_;
    QPointer<QWidget> control_;
    bool controlOwned_ = true;
    std::vector<Item> items_;
};
