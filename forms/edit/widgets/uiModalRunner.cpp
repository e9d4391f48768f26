/*
 * Runs modal dialogs and colour choices through two replaceable functions, using Qt's own when
 * none is set; each setter returns the previous function so that the caller can restore it.
 */
#include "forms/edit/widgets/uiModalRunner.h"

#include <QColorDialog>
#include <QDialog>

namespace {

uiModalRunner& Runner()
{
    // Created at first use, so static initialisation order does not matter.
    static uiModalRunner runner;
    return runner;
}

uiColourChooser& Chooser()
{
    static uiColourChooser chooser;
    return chooser;
}

} // namespace

int dz::forms::RunModal(QDialog& dialog)
{
    if (Runner())
        return Runner()(dialog);
    return dialog.exec();
}

uiModalRunner dz::forms::SetModalRunner(uiModalRunner runner)
{
    uiModalRunner previous = std::move(Runner());
    Runner() = std::move(runner);
    return previous;
}

std::optional<QColor> dz::forms::ChooseColour(const QColor& initial, QWidget* parent)
{
    if (Chooser())
        return Chooser()(initial, parent);
    const QColor chosen = QColorDialog::getColor(initial, parent);
    // getColor() returns an invalid colour on cancel.
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

uiColourChooser dz::forms::SetColourChooser(uiColourChooser chooser)
{
    uiColourChooser previous = std::move(Chooser());
    Chooser() = std::move(chooser);
    return previous;
}
