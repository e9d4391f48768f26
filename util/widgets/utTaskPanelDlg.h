#pragma once

#include "platform/Export.h"
// The base of every form: the drawing, editing, toolpath and material forms
// that a tool box hosts one at a time, their option pages and a few dialogs.
//
// A form hosted in a tool box (made with template id 0) paints itself in the
// colour of the item that hosts it, so that it blends with the panel; picture
// labels become images that the form draws itself and can show, hide, move
// and anchor to other controls; keys bound with AddAccelerator reach the main
// window's commands while the form has the focus; Enter and Esc never close a
// form (its own buttons act through their own handlers).
//
// CONTRACT
// - Create() runs OnInitDialog() once. Derived forms build their controls in
//   OnInitDialog() and then call the base, which turns every direct child
//   QLabel that holds a pixmap and carries a control id (SetControlId) into
//   an image: its rectangle and visibility are recorded and the label hidden.
// - A host gives the form its item (SetPanelItem) before it paints; without
//   an item and without an override colour the form paints white.
// - The form is owned by whoever hosts it (a tool box owns it through a
//   std::unique_ptr); it never deletes itself.

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <optional>
#include <vector>

class QEventLoop;
class utTaskPanelItem;

class DZ_EXPORT utTaskPanelDlg : public QWidget {
public:
    // Anchoring of an image to a control.
    enum AnchorKind { kNoAnchor = 0, kAnchorLeft = 1, kAnchorRight = 2 };

    // templateId 0 makes a form hosted in a tool box's panel, which paints
    // the panel item's colour.
    explicit utTaskPanelDlg(QWidget* parent = nullptr, int templateId = 0);
    ~utTaskPanelDlg() override;

    int TemplateId() const { return templateId_; }
    bool PaintsPanelBackground() const { return templateId_ == 0; }

    // Parents the form and runs OnInitDialog the first time; false when the
    // initialisation failed.
    bool Create(QWidget* parent);

    // The hosting item (not owned; nullptr when none). Calls
    // OnPanelItemChanged.
    virtual void SetPanelItem(utTaskPanelItem* item);
    utTaskPanelItem* PanelItem() const { return panelItem_; }
    virtual void OnPanelItemChanged() {}
    // Re-enables and refills the controls after a change of selection, units
    // or values.
    virtual bool UpdateControls() { return true; }
    // Gives the controls' texts the room they need (uiTextRoom), moving the
    // images with the controls; Create does it once the controls are built,
    // a form calls it again after setting a text that may need more room (a
    // word-wrapped label that now takes more lines). Nothing before that.
    void MakeRoomForTexts();

    // A form with a template of its own run as a modal dialog: shown
    // application-modal until EndDialog; returns the result EndDialog set
    // (IDCANCEL when the form could not be created, 0 when closed otherwise).
    int DoModal();
    void EndDialog(int result);
    int Result() const { return result_; }

    // The override colour when set, else the hosting item's colour, else white.
    QColor GetPanelBackColour() const;
    // Option pages take their parent's colour this way; nullopt removes it.
    void SetOverrideColour(std::optional<QColor> colour);
    // When set the background is neither filled nor erased.
    void SetSkipBackground(bool skip) { skipBackground_ = skip; }

    // A key (Qt::Key) that posts the command to the main window while the
    // form or one of its controls has the focus; modifiers are not looked at.
    void AddAccelerator(int key, int commandId);

    // Whether the commands that host the form leave out the toolpath list
    // panel above it, and whether the form stands alone in its tool box.
    bool NoToolpathList() const { return noToolpathList_; }
    void SetNoToolpathList(bool on) { noToolpathList_ = on; }
    bool WantsEmptyToolbox() const { return wantsEmptyToolbox_; }
    void SetWantsEmptyToolbox(bool on) { wantsEmptyToolbox_ = on; }

    // Images, addressed by their control id (the first image with the id).
    // SetImageState returns the previous state, 0 when no image has the id.
    int SetImageState(int id, int state, bool redraw);
    // The image's state; -1 when no image has the id.
    int ImageState(int id) const;
    bool MoveImage(int id, int dx, int dy);
    bool AnchorImage(int id, QWidget* anchor, int kind);
    void UpdateImagePositions();
    // The image's rectangle in form coordinates; empty when no image has the id.
    QRect ImageRect(int id) const;
    int ImageCount() const { return static_cast<int>(images_.size()); }

protected:
    // Converts picture labels into images; derived forms call it after
    // building their controls. False makes Create fail.
    virtual bool OnInitDialog();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Image {
        int id = 0;
        QRect rect;
        int state = 0;
        QPixmap picture;
        QPointer<QWidget> anchor;
        int dx = 0;
        int dy = 0;
        int anchorKind = kNoAnchor;
    };

    Image* FindImage(int id);
    const Image* FindImage(int id) const;
    // Moves an anchored image after its anchor; returns the old rectangle.
    QRect Reposition(Image& image);
    void WatchKeys(QObject* object);
    bool HandleAccelerator(const QKeyEvent& event) const;

    struct Accelerator {
        int key;
        int command;
    };

    int templateId_;
    bool created_ = false;
    bool initialised_ = false;
    utTaskPanelItem* panelItem_ = nullptr;
    std::optional<QColor> overrideColour_;
    bool skipBackground_ = false;
    bool noToolpathList_ = false;
    bool wantsEmptyToolbox_ = false;
    std::vector<Accelerator> accelerators_;
    std::vector<Image> images_;
    int result_ = 0;
    QEventLoop* modalLoop_ = nullptr;
    // The last key event seen and the control it was seen at: the same
    // event seen again at a parent of that control is travelling up.
    const QEvent* keyInFlight_ = nullptr;
    QPointer<QWidget> keyReceiver_;
};
