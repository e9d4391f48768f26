#pragma once
// " Propiedades del nodo": the exact position of one node of the contour
// being edited. The dialog itself changes nothing: the node edit tool
// reads X and Y when it ends with "Aplicar" after a change.
//
// CONTRACT
// - "Aplicar" stays greyed until the user edits one of the values; Enter
//   and Esc cancel ("Cancelar" is the default button).
// - Values are shown in the document's units with its default decimals
//   (3 in millimetres, 4 in inches), in the user's way of writing numbers;
//   text that is no number reads 0.

#include "geometry/gePoint2.h"
#include "platform/Export.h"

#include <QDialog>

#include <optional>

class QLineEdit;
class QPushButton;

class DZ_EXPORT uiNodePropertiesDialog : public QDialog {
public:
    static constexpr int kTemplateId = 456;
    enum Id : int { kXLabel = 1055, kX = 1511, kXUnits = 1512, kYLabel = 1056, kY = 1513, kYUnits = 1514,
                    IDOK = 1, IDCANCEL = 2 };

    // The values shown (document units) and the units' words (metric:
    // "mm", else "pulgadas").
    uiNodePropertiesDialog(const gePoint2& position, bool metric, QWidget* parent = nullptr);

    QWidget* Control(int id) const;
    double X() const { return x_; }
    double Y() const { return y_; }
    bool Changed() const { return changed_; }

private:
    void OnValueChanged();
    void OnApply();

    double x_ = 0.0;
    double y_ = 0.0;
    bool changed_ = false;
    bool metric_ = true;
    QLineEdit* xEdit_ = nullptr;
    QLineEdit* yEdit_ = nullptr;
    QPushButton* apply_ = nullptr;
};

namespace dz::forms {

// The dialog for a node at the position, run modally over the main window;
// the typed point when it ended with "Aplicar" after a change.
DZ_EXPORT std::optional<gePoint2> EditNodePosition(const gePoint2& position);

} // namespace dz::forms
