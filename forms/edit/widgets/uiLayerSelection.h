#pragma once
// The layer panel at the foot of the drawing tool box: the active layer in a
// combo box (pick another to make it active), the selected layer's visible
// and locked switches and colour, a button that makes a layer and one that
// shows or hides the layer management panel. Without an open project
// everything is disabled.
//
// CONTRACT
// - At most one panel lives in the program; a rebuild of the tool box
//   replaces it with one bound to the current project's layers.
// - It follows the layer manager as a monitor; a manager that goes first
//   leaves the panel doing nothing.
// - Its changes act at once without undo and mark the project modified.

#include "forms/edit/widgets/uiLayerPanel.h"

class QComboBox;

class DZ_EXPORT uiLayerSelection : public uiLayerPanel {
public:
    static constexpr int kTemplateId = 413;
    enum Id : int {
        kPicture = 416, kTitle = 1398, kCombo = 1399, kVisible = 1000, kVisiblePicture = 419, kLocked = 1404,
        kLockedPicture = 418, kColour = 1402, kShowPanel = 1418, kNewLayer = 1406,
    };
    // The combo's images: visible, hidden; the lock overlay.
    static constexpr int kImageVisible = 0;
    static constexpr int kImageHidden = 1;

    // openDocument answers the project the layers belong to (null: none
    // open); the panel marks it modified and redraws it.
    uiLayerSelection(vcCadLayerManager* layers, std::function<KorvaneCadDoc*()> openDocument, const QColor& background);
    ~uiLayerSelection() override;

    static uiLayerSelection* Instance();

    QComboBox* Combo() const { return combo_; }
    vcCadLayer* SelectedLayer() const override;
    // The image of a combo item: 0 visible, 1 hidden; locked adds the lock.
    static int ImageOf(const vcCadLayer& layer);

    void OnLayerChanged(vcCadLayer* layer) override;
    void OnActiveLayerChanged(vcCadLayer* layer) override;
    void OnLayersChanged() override;

    void FillLayerCombo();
    void ShowLayerProperties();
    void OnComboChanged(int index);
    void OnVisible();
    void OnShowLayerPanel();

protected:
    bool OnInitDialog() override;
    void RefreshLayerEntry(vcCadLayer* layer) override;

private:
    void BuildControls();
    void SetLayerItem(int index, vcCadLayer* layer, bool insert);

    QComboBox* combo_ = nullptr;
};
