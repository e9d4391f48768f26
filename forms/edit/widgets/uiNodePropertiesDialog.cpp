/*
 * Lets the user type a new position for a node and hands it back only if it was changed and
 * accepted. EditNodePosition builds the dialog, runs it through RunModal and reads the result.
 * Inside, typing enables the apply button, and OnApply reads both fields, checks them and closes
 * the dialog only when both pass. A refused value leaves the dialog open for correction.
 */
#include "forms/edit/widgets/uiNodePropertiesDialog.h"

#include "util/LocaleNumberFormat.h"
#include "util/widgets/uiNumberFields.h"
#include "forms/edit/widgets/uiModalRunner.h"
#include "geometry/geDrawingReach.h"
#include "resources/StringTable.h"
#include "util/MetricUnits.h"
#include "util/widgets/uiApplicationShell.h"
#include "util/widgets/uiControlId.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <utility>

using namespace dz::util;
using namespace dz::forms;

namespace {

constexpr int kUnitsMillimetres = 125;
constexpr int kUnitsInches = 126;

QLabel* BoldLabel(const QString& text, QWidget* parent)
{
    // The font is copied, made bold and set again, because font() gives read-only access.
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

uiNodePropertiesDialog::uiNodePropertiesDialog(const gePoint2& position, bool metric, QWidget* parent)
    : QDialog(parent), metric_(metric)
{
    setWindowTitle(QStringLiteral(" Propiedades del nodo"));
    auto* grid = new QGridLayout(this);
    const QString units = dz::resources::ResourceString(metric ? kUnitsMillimetres : kUnitsInches);
    auto* xLabel = BoldLabel(QStringLiteral("X:"), this);
    SetControlId(xLabel, kXLabel);
    xEdit_ = new QLineEdit(this);
    SetControlId(xEdit_, kX);
    auto* xUnits = new QLabel(units, this);
    SetControlId(xUnits, kXUnits);
    auto* yLabel = BoldLabel(QStringLiteral("Y:"), this);
    SetControlId(yLabel, kYLabel);
    yEdit_ = new QLineEdit(this);
    SetControlId(yEdit_, kY);
    auto* yUnits = new QLabel(units, this);
    SetControlId(yUnits, kYUnits);
    apply_ = new QPushButton(QStringLiteral("Aplicar"), this);
    SetControlId(apply_, IDOK);
    // Cancel is the default button and this one is not automatic, so Enter in a field does not
    // apply a position.
    apply_->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    SetControlId(cancel, IDCANCEL);
    cancel->setDefault(true);
    grid->addWidget(xLabel, 0, 0);
    grid->addWidget(xEdit_, 0, 1);
    grid->addWidget(xUnits, 0, 2);
    grid->addWidget(yLabel, 1, 0);
    grid->addWidget(yEdit_, 1, 1);
    grid->addWidget(yUnits, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(apply_);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 2, 0, 1, 3);

    x_ = position.x;
    y_ = position.y;
    SetFieldNumber(xEdit_, x_, metric_);
    SetFieldNumber(yEdit_, y_, metric_);
    // Stays disabled until the first edit, so an untouched position cannot be applied.
    apply_->setEnabled(false);
    // Only the user's typing counts; filling the edits above does not.
    connect(xEdit_, &QLineEdit::textEdited, this, [this] { OnValueChanged(); });
    connect(yEdit_, &QLineEdit::textEdited, this, [this] { OnValueChanged(); });
    connect(apply_, &QPushButton::clicked, this, [this] { OnApply(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget* uiNodePropertiesDialog::Control(int id) const
{
    // findChildren() searches all levels; the first child with the id wins, and an unknown id
    // gives null.
    for (QWidget* child : findChildren<QWidget*>())
        if (ControlId(child) == id)
            return child;
    return nullptr;
}

void uiNodePropertiesDialog::OnValueChanged()
{
    // The flag is not taken back when the user types the old number again; that still counts as a
    // change.
    changed_ = true;
    apply_->setEnabled(true);
}

void uiNodePropertiesDialog::OnApply()
{
    // Unreadable text has to be refused before FieldNumber reads the fields.
    if (dz::util::RefuseUnreadableField(*this))
        return;
    x_ = FieldNumber(xEdit_);
    y_ = FieldNumber(yEdit_);
    // A node the project could not store.
    for (const auto& [value, edit] : {std::pair{x_, xEdit_}, std::pair{y_, yEdit_}})
        if (!WithinDrawingReach(value)) {
            dz::util::RefuseFieldBeyondReach(*edit, kDrawingReach);
            return;
        }
    accept();
}

std::optional<gePoint2> dz::forms::EditNodePosition(const gePoint2& position)
{
    uiApplicationShell* shell = GetApplicationShell();
    // Without a shell the dialog simply has no parent.
    uiNodePropertiesDialog dialog(position, IsMetricUnits(), shell != nullptr ? shell->MainWindow() : nullptr);
    // An empty result means that the node stays where it is, whether the user cancelled or nothing
    // was edited.
    if (RunModal(dialog) != QDialog::Accepted || !dialog.Changed())
        return std::nullopt;
    return gePoint2(dialog.X(), dialog.Y());
}
