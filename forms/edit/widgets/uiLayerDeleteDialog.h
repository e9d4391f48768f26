#pragma once
// "Eliminar capa": asks what becomes of a layer's objects: moved to another
// layer (chosen in a sorted list of the other layers, the system layer
// left out) or deleted with the layer.

#include "platform/Export.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class vcCadLayer;
class vcCadLayerManager;

class DZ_EXPORT uiLayerDeleteDialog : public QDialog {
public:
    static constexpr int kTemplateId = 421;
    enum Id : int { kLayerName = 1411, kMove = 1001, kDelete = 1002, kTargetLabel = 1407, kTargets = 1410,
                         IDOK = 1, IDCANCEL = 2 };

    uiLayerDeleteDialog(vcCadLayer& layer, vcCadLayerManager& layers, QWidget* parent = nullptr);

    QWidget* Control(int id) const;
    // After OK: the layer that receives the objects, or null to delete them.
    vcCadLayer* Target() const { return target_; }
    void OnOK();

private:
    void EnableTargets(bool on);

    vcCadLayer& layer_;
    vcCadLayerManager& layers_;
    vcCadLayer* target_ = nullptr;
    QComboBox* targets_;
    QButtonGroup* choice_;
};
