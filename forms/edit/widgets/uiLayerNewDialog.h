#pragma once
// "Agregar capa": a new layer's name (proposed as the first free "Capa n")
// and drawing colour. OK refuses an empty name, a name a layer already has
// (case ignored) and white with messages 453, 454 and 455, staying open
// with the user's input; otherwise it makes the layer (at the end, active)
// as one undo step.

#include "platform/Export.h"

#include <QDialog>

class KorvaneCadDoc;
class QLineEdit;
class utColourButton;

class DZ_EXPORT uiLayerNewDialog : public QDialog {
public:
    static constexpr int kTemplateId = 420;
    enum Id : int { kName = 1408, kColour = 1402, kNameLabel = 1407, kColourLabel = 1409, IDOK = 1,
                         IDCANCEL = 2 };

    explicit uiLayerNewDialog(KorvaneCadDoc* document, QWidget* parent = nullptr);

    QWidget* Control(int id) const;
    QColor Colour() const;
    void SetColour(const QColor& colour);
    // The OK button's handler.
    void OnOK();

private:
    KorvaneCadDoc* document_;
    QLineEdit* name_;
    utColourButton* colour_;
};

namespace dz::forms {

// Runs "Agregar capa" for the project and marks it modified whatever the
// answer; nothing without a project.
DZ_EXPORT void ShowNewLayerDialog(KorvaneCadDoc* document, QWidget* parent);

} // namespace dz::forms
