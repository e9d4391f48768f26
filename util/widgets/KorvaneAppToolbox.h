#pragma once

#include "platform/Export.h"
// A tool box: the task panel of one docking pane of the main window. It
// shows groups of command buttons, each captioned by a string, and hosts at
// most one form at a time in a group of its own at the end. Buttons post
// their command to the main window, so they behave like menu items; their
// enabled and checked states follow the same commands' states.
//
// CONTRACT
// - AddGroup adds the toolbar's icons for the listed commands: a command
//   the toolbar has no icon for is left out; 0 and -1 give spacers. A second
//   AddGroup with the same group id appends to that group.
// - The tool box owns its hosted form: ShowForm takes it and the tool box
//   deletes it on every path (refused, replaced, closed, cleared).
// - A hosted form whose buttons lie out of view has them in reach all the
//   same, on a bar below the panel (FormButtonBar).

#include "util/widgets/KorvaneTaskPanel.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class CommandActions;
class FormButtonBar;
class TaskPanelGroup;
class utTaskPanelDlg;

struct DZ_EXPORT KorvaneAppToolboxGroup {
    TaskPanelGroup* group = nullptr;  // owned by the panel
    int groupId = 0;
    int toolbarId = 0;                // of the first addition
    std::vector<int> commands;        // the items added, spacers as 0
    int additions = 0;                // one image set per addition
};

class DZ_EXPORT KorvaneAppToolbox : public QWidget {
public:
    // Panel margins of the icons-only layout.
    static constexpr QMargins kIconsOnlyMargins{4, 10, 4, 10};
    static constexpr int kIconsOnlyGroupSpacing = 10;

    // The buttons take their states from the actions when given.
    explicit KorvaneAppToolbox(QWidget* parent = nullptr, CommandActions* actions = nullptr);
    ~KorvaneAppToolbox() override;

    // The icons-only layout (set before filling; SetLabelsShown switches later).
    void SetIconsOnly(bool on);
    bool IsIconsOnly() const { return iconsOnly_; }

    // Adds the commands of the toolbar (all of them, last first, when no
    // list is given) as buttons of the group, making it on first use.
    // bitmapId 0 loads no icons; -1 the toolbar's own. False, leaving the
    // tool box as it was, for an unknown toolbar or bitmap.
    bool AddGroup(int toolbarId, int groupId, const std::vector<int>* commands, QSize iconSize = QSize(16, 16),
                  int bitmapId = -1);
    // Registers the bitmap as the panel image of the id; false when the
    // bitmap does not exist.
    bool AddImage(int bitmapId, int imageId);

    // Hosts the form in a new group at the end (closing a form hosted
    // before): caption from the string id, icon from the image id. nullptr
    // when the panel refuses the group; the form is deleted then too.
    TaskPanelGroup* ShowForm(std::unique_ptr<utTaskPanelDlg> form, int groupId, int captionId, int imageId);
    // True when no form was hosted or it was removed; false when its group
    // had already gone from the panel (the form is deleted all the same).
    bool CloseForm();
    // Closes the form and removes every group.
    void ClearForms();
    bool HasForm() const { return form_ != nullptr; }
    // The width the tool box needs to show its hosted form whole beside a
    // vertical scroll bar (0 without a form): forms are laid out at fixed
    // widths, and a tool box narrower than its form would cut it off.
    int NeededWidth() const;
    // Runs after a form was hosted or closed, so that the window around
    // the tool box can give it the width the form needs.
    void SetFormChangedHandler(std::function<void()> handler) { formChanged_ = std::move(handler); }
    utTaskPanelDlg* HostedForm() const { return form_.get(); }
    TaskPanelGroup* HostingGroup() const { return hostingGroup_; }

    bool IsEmpty() const { return groups_.empty(); }
    const KorvaneAppToolboxGroup* FindGroup(int groupId) const;
    const std::vector<std::unique_ptr<KorvaneAppToolboxGroup>>& Groups() const { return groups_; }

    void SetTheme(int theme);
    int GetTheme() const;
    void SetPaintManager(std::unique_ptr<TaskPanelPainter> painter);

    void SetLabelsShown(bool on);
    bool AreLabelsShown() const;

    KorvaneTaskPanel& Panel() const { return *panel_; }
    // Stands in for the hosted form's buttons while they are out of view.
    FormButtonBar& ButtonBar() const { return *buttonBar_; }

private:
    void BindState(QWidget* button, int commandId);

    KorvaneTaskPanel* panel_;
    FormButtonBar* buttonBar_;
    CommandActions* actions_;
    std::vector<std::unique_ptr<KorvaneAppToolboxGroup>> groups_;
    std::unique_ptr<utTaskPanelDlg> form_;
    TaskPanelGroup* hostingGroup_ = nullptr;
    bool iconsOnly_ = false;
    std::function<void()> formChanged_;
};
