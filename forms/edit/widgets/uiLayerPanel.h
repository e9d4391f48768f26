#pragma once
// What the two layer panels share (the one at the foot of the drawing tool
// box and the "Control de capas" window): each follows the layer manager as
// a monitor, shows the selected layer's visible and locked switches and
// drawing colour, and changes a layer at once without undo, then redraws
// and marks the open project modified.
//
// CONTRACT
// - A manager that goes first leaves the panel doing nothing.
// - The project is asked for at each change (openDocument); without one
//   nothing changes.

#include "cad/vcCadLayerMonitor.h"
#include "util/widgets/utTaskPanelDlg.h"

#include <QColor>

#include <functional>

class KorvaneCadDoc;
class QCheckBox;
class utColourButton;
class vcCadLayer;

class DZ_EXPORT uiLayerPanel : public utTaskPanelDlg, public vcCadLayerMonitor {
public:
    QWidget* Control(int id) const;
    // The layer whose properties the panel shows, or null.
    virtual vcCadLayer* SelectedLayer() const = 0;

    // The handlers both panels have.
    void OnLocked();
    void OnColourChosen(const QColor& colour);

protected:
    // openDocument answers the project the layers belong to (null: none
    // open).
    uiLayerPanel(int templateId, vcCadLayerManager* layers, std::function<KorvaneCadDoc*()> openDocument,
                 const QColor& background);

    // Shows the layer's entry in the panel's list again (name, picture).
    virtual void RefreshLayerEntry(vcCadLayer* layer) = 0;

    KorvaneCadDoc* Document() const;
    void Redraw() const;
    void MarkModified() const;
    void FocusView() const;
    // The switches and the colour button show the layer.
    void ShowSwitchesOf(const vcCadLayer& layer);
    // The colour button opens the colour chooser; a chosen colour becomes
    // the selected layer's.
    void ConnectColourButton();

    std::function<KorvaneCadDoc*()> openDocument_;
    QColor background_;
    bool filling_ = false;
    QCheckBox* visible_ = nullptr;
    QCheckBox* locked_ = nullptr;
    utColourButton* colour_ = nullptr;
};
