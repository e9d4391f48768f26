#pragma once
// How the layer panels run their modal dialogs and ask for a colour: the
// dialog's own event loop and the colour dialog in the program, scripted
// answers in tests (which set their own and restore the previous one).

#include "platform/Export.h"

#include <QColor>

#include <functional>
#include <optional>

class QDialog;
class QWidget;

using uiModalRunner = std::function<int(QDialog& dialog)>;
using uiColourChooser = std::function<std::optional<QColor>(const QColor& initial, QWidget* parent)>;

namespace dz::forms {

// Runs the dialog modally; its result (QDialog::Accepted or Rejected).
DZ_EXPORT int RunModal(QDialog& dialog);
DZ_EXPORT uiModalRunner SetModalRunner(uiModalRunner runner);
// The colour the user chose; nothing when the user cancelled.
DZ_EXPORT std::optional<QColor> ChooseColour(const QColor& initial, QWidget* parent);
DZ_EXPORT uiColourChooser SetColourChooser(uiColourChooser chooser);

} // namespace dz::forms
