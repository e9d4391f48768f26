#pragma once
// The floating toolpath management window ("Control de trayectorias de
// herram."): the same toolpath list as the toolpath list panel, with a
// three-state check box that shows or hides all toolpaths at once and a
// rename box for the current toolpath. One instance for the program, made
// by the panel's manage button and afterwards only shown or hidden; it
// hides itself instead of closing and keeps following the toolpath manager
// while hidden.
//
// CONTRACT
// - Names are compared without regard to case: a name in use (the current
//   toolpath's own included) leaves "Aplicar" disabled, and applying it
//   puts the old name back.
// - The window is at least 180 x 380 pixels; the list and the name box
//   grow with it, the buttons keep their distances to the right and bottom
//   edges.

#include "machining/mcToolpathMonitor.h"
#include "platform/Export.h"
#include "util/widgets/uiFormControls.h"
#include "util/widgets/utTaskPanelDlg.h"

#include <QColor>

#include <memory>

class CToolListCtrlEx;
class uiToolpathRows;

class DZ_EXPORT uiToolpathManagementDialog : public utTaskPanelDlg, public mcToolpathMonitor {
public:
    static constexpr int kTemplateId = 423;
    static constexpr int kMinimumWidth = 180;
    static constexpr int kMinimumHeight = 380;
    enum Control : int {
        IDCANCEL = 2, kCaption = 1067, kShowHideAll = 1423, kList = 1422, kUp = 1024, kDown = 1025,
        kPropertiesLabel = 1424, kNameLabel = 1425, kName = 1426, kApply = 1417, kSeparator = 1420,
    };

    // Replaces (deletes) any other instance.
    uiToolpathManagementDialog(mcToolpathManager& manager, const QColor& background);
    ~uiToolpathManagementDialog() override;

    // The one instance, or null.
    static uiToolpathManagementDialog* Instance();

    void OnToolpathChanged(mcToolpath* toolpath) override;
    void OnCurrentToolpathChanged(mcToolpath* toolpath) override;
    void OnToolpathListChanged() override;

    void OnShowHideAll();
    void OnNameChanged();
    void OnApplyName();
    void OnCancel();
    void UpdateMoveButtons();
    void UpdateNameControls();
    void UpdateShowHideAllCheck();

    CToolListCtrlEx* List() const { return list_; }
    const uiFormControls& Controls() const { return controls_; }

protected:
    bool OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FillList();
    void LayoutControls();

    mcToolpathManager& manager_;
    uiFormControls controls_;
    CToolListCtrlEx* list_ = nullptr;
    std::unique_ptr<uiToolpathRows> rows_;
    bool busy_ = false;
};
