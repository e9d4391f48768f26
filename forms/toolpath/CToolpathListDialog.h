#pragma once
// The panel at the top of the toolpath tool box ("Lista de mecanizados de
// herramientas"): every toolpath of the toolpath manager with its name,
// tool icon and visibility, buttons that move the current toolpath up or
// down and show or hide the management dialog, and two check boxes for the
// 2D previews on the drawing (the preview layer's visibility and the
// program-wide switch that fills previews to the tool's width). It follows
// the manager as a toolpath monitor.
//
// CONTRACT
// - Filling the list changes neither the current toolpath nor any
//   toolpath's visibility.
// - Without a preview layer both preview check boxes are indeterminate and
//   "Sólido" is disabled.

#include "machining/mcToolpathMonitor.h"
#include "platform/Export.h"
#include "util/widgets/uiFormControls.h"
#include "util/widgets/utTaskPanelDlg.h"

#include <functional>
#include <memory>

class CToolListCtrlEx;
class KorvaneCadDoc;
class uiToolpathRows;

class DZ_EXPORT CToolpathListDialog : public utTaskPanelDlg, public mcToolpathMonitor {
public:
    static constexpr int kTemplateId = 200;
    enum Control : int {
        kList = 1190, kUp = 1024, kDown = 1025, kManage = 1427, kPreviewLayer = 1000, kSolid = 1566,
    };

    // openDocument: answers the project whose preview layer the checks
    // switch (null: none open); the panel stays while projects come and go.
    CToolpathListDialog(std::function<KorvaneCadDoc*()> openDocument, mcToolpathManager& manager);
    ~CToolpathListDialog() override;

    void OnToolpathChanged(mcToolpath* toolpath) override;
    void OnCurrentToolpathChanged(mcToolpath* toolpath) override;
    void OnToolpathListChanged() override;

    void FillList();
    void UpdateMoveButtons();
    void UpdatePreviewChecks();
    // The tool box paints the current toolpath's summary on its own
    // background, outside this panel: it is repainted with every change.
    void RepaintToolbox();
    void OnMoveUp();
    void OnMoveDown();
    void OnManageToolpaths();
    void OnPreviewLayerVisible();
    void OnSolidPreview();
    // The tip of a button (strings 481, 482, 483); empty for others.
    static QString ToolTipText(int controlId);

    CToolListCtrlEx* List() const { return list_; }
    const uiFormControls& Controls() const { return controls_; }

protected:
    bool OnInitDialog() override;

private:
    KorvaneCadDoc* Document() const;

    std::function<KorvaneCadDoc*()> openDocument_;
    mcToolpathManager& manager_;
    uiFormControls controls_;
    CToolListCtrlEx* list_ = nullptr;
    std::unique_ptr<uiToolpathRows> rows_;
};
