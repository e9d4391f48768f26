/*
 * Asks for a new layer's name and drawing colour and creates the layer itself when "Aceptar" is
 * pressed. ShowNewLayerDialog runs the dialog; OnOK checks the input, creates the layer and closes
 * only on success. An accepted result from that button therefore means a layer was made, which
 * ShowNewLayerDialog relies on when it marks the project modified.
 */
#include "forms/edit/widgets/uiLayerNewDialog.h"

#include "project/KorvaneCadDoc.h"
#include "forms/edit/LayerOperations.h"
#include "forms/edit/widgets/uiModalRunner.h"
#include "util/MessageBoxes.h"
#include "util/widgets/uiControlId.h"
#include "util/widgets/utColourButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace dz::util;
using namespace dz::forms;

namespace {

// Messages of this dialog are shown with this box type.
constexpr unsigned kMessageType = 0x80;

} // namespace

uiLayerNewDialog::uiLayerNewDialog(KorvaneCadDoc* document, QWidget* parent) : QDialog(parent), document_(document)
{
    setWindowTitle(QStringLiteral("Agregar capa"));
    auto* grid = new QGridLayout(this);
    auto* nameLabel = new QLabel(QStringLiteral("Nombre capa"), this);
    SetControlId(nameLabel, kNameLabel);
    name_ = new QLineEdit(this);
    SetControlId(name_, kName);
    auto* colourLabel = new QLabel(QStringLiteral("Color dibujo"), this);
    SetControlId(colourLabel, kColourLabel);
    colour_ = new utColourButton(this);
    colour_->setText(QStringLiteral("Color"));
    colour_->SetColour(Qt::black);
    SetControlId(colour_, kColour);
    auto* ok = new QPushButton(QStringLiteral("Aceptar"), this);
    SetControlId(ok, IDOK);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    SetControlId(cancel, IDCANCEL);
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(name_, 0, 1);
    grid->addWidget(colourLabel, 1, 0);
    grid->addWidget(colour_, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 2, 0, 1, 2);

    // Without a project ProposeLayerName gets null; an empty proposal leaves the field blank.
    const QString proposal = ProposeLayerName(document_ != nullptr ? &document_->GetLayerManager() : nullptr);
    if (!proposal.isEmpty())
        name_->setText(proposal);
    // Goes to OnOK and not straight to accept, so refused input keeps the dialog open.
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(colour_, &QPushButton::clicked, this, [this] {
        // A chooser that returns no colour leaves the button as it was.
        if (const auto chosen = ChooseColour(colour_->GetColour(), this))
            colour_->SetColour(*chosen);
    });
}

QWidget* uiLayerNewDialog::Control(int id) const
{
    // Searches children at any depth, so it also finds widgets placed through nested layouts.
    for (QWidget* child : findChildren<QWidget*>())
        if (ControlId(child) == id)
            return child;
    return nullptr;
}

QColor uiLayerNewDialog::Colour() const
{
    return colour_->GetColour();
}

void uiLayerNewDialog::SetColour(const QColor& colour)
{
    colour_->SetColour(colour);
}

void uiLayerNewDialog::OnOK()
{
    if (document_ == nullptr)
        return;
    // Trimmed before the check, so a name of spaces alone counts as empty and the name checked is
    // exactly the one created.
    const QString name = name_->text().trimmed();
    const QColor colour = colour_->GetColour();
    const utColourRef value = MakeColourRef(colour.red(), colour.green(), colour.blue());
    // 0 lets the input through; another value is the id of the message to show.
    if (const int message = CheckNewLayer(document_->GetLayerManager(), name, value); message != 0) {
        MessageBoxById(message, kMessageType);
        return;
    }
    // When no layer comes back the dialog stays open with the input.
    if (CreateLayer(*document_, name, value) != nullptr)
        accept();
}

void dz::forms::ShowNewLayerDialog(KorvaneCadDoc* document, QWidget* parent)
{
    if (document == nullptr)
        return;
    uiLayerNewDialog dialog(document, parent);
    // Only a layer made changes the job.
    if (RunModal(dialog) == QDialog::Accepted)
        document->SetModifiedFlag(true);
}
