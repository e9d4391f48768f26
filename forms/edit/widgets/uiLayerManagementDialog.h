#pragma once
// "Control de capas": a tool window of the main window that lists the
// drawing's layers (the system layer left out), each with its visibility
// check box and an image for visible or hidden, locked or not; selecting a
// row makes that layer the active layer. Below the list it edits the
// selected layer: its name, visible and locked switches and drawing
// colour; it makes layers and deletes them. "Ocultar" and the close box
// only hide it.
//
// CONTRACT
// - At most one panel lives in the program; a new one replaces it. The
//   program deletes it when the project closes.
// - It follows the layer manager as a monitor; a manager that goes first
//   leaves the panel doing nothing.
// - Visibility, lock, colour and names change at once without undo;
//   making and deleting layers are undo steps. Every change but a rename
//   marks the project modified.

#include "forms/edit/widgets/uiLayerPanel.h"

class CLayersCtrlEx;
class QLineEdit;
class QPushButton;

class DZ_EXPORT uiLayerManagementDialog : public uiLayerPanel {
public:
    static constexpr int kTemplateId = 422;
    static constexpr int kMinWidth = 180;
    static constexpr int kMinHeight = 380;
    enum Id : int {
        kTitlePicture = 420, kTitle = 1415, kAllVisible = 1001, kList = 1190, kPropertiesHeading = 1416,
        kNameLabel = 1407, kName = 1408, kRename = 1417, kVisiblePicture = 419, kLockPicture = 418,
        kVisible = 1000, kLocked = 1404, kColour = 1402, kColourLabel = 1421, kNewLayer = 1406,
        kNewLayerPicture = 415, kDeleteLayerPicture = 417, kDeleteLayer = 1405, kHide = 2,
    };
    // The list's images: visible, hidden, visible and locked, hidden and
    // locked (icons 414, 415, 418, 419).
    static constexpr int kImageVisible = 1;
    static constexpr int kImageHidden = 2;
    static constexpr int kImageVisibleLocked = 3;
    static constexpr int kImageHiddenLocked = 4;

    // openDocument answers the project the layers belong to (null: none
    // open).
    uiLayerManagementDialog(vcCadLayerManager* layers, std::function<KorvaneCadDoc*()> openDocument, const QColor& background,
                            QWidget* parent);
    ~uiLayerManagementDialog() override;

    // The one panel, or null.
    static uiLayerManagementDialog* Instance();
    // Deletes the one panel (the project closes).
    static void DeleteInstance();

    CLayersCtrlEx* List() const { return list_; }
    // The layer of the selected row, or null.
    vcCadLayer* SelectedLayer() const override;

    // Layer monitor.
    void OnLayerChanged(vcCadLayer* layer) override;
    void OnActiveLayerChanged(vcCadLayer* layer) override;
    void OnLayersChanged() override;

    void FillLayerList();
    void ShowLayerProperties();
    void UpdateAllVisibleBox();
    // The handlers.
    void OnAllVisible();
    void ToggleLayerVisibility(vcCadLayer* layer);
    void OnNameChanged();
    void OnRename();
    void OnDeleteLayer();

protected:
    bool OnInitDialog() override;
    void closeEvent(QCloseEvent* event) override;
    void RefreshLayerEntry(vcCadLayer* layer) override;

private:
    void BuildControls();
    void SetLayerItem(int row, vcCadLayer* layer, bool insert);
    int RowOf(const vcCadLayer* layer) const;
    void OnRowSelected(int row);
    void OnRowChecked(int row);

    CLayersCtrlEx* list_ = nullptr;
    QCheckBox* allVisible_ = nullptr;
    QLineEdit* name_ = nullptr;
    QPushButton* rename_ = nullptr;
};
