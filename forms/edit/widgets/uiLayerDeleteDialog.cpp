/*
 * Asks what should happen to the objects on a layer about to be deleted: move them to another
 * layer or delete them too. The constructor lists the possible target layers, and OnOK records the
 * answer in target_, where null stands for deleting the objects. The dialog itself changes no
 * layer; it only holds the choice for its caller.
 */
#include "forms/edit/widgets/uiLayerDeleteDialog.h"

#include "util/widgets/CFontCtrl.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadLayerManager.h"
#include "util/widgets/uiControlId.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <vector>

using namespace dz::util;

uiLayerDeleteDialog::uiLayerDeleteDialog(vcCadLayer& layer, vcCadLayerManager& layers, QWidget* parent)
    : QDialog(parent), layer_(layer), layers_(layers)
{
    setWindowTitle(QStringLiteral("Eliminar capa"));
    auto* grid = new QGridLayout(this);
    auto* name = new CBoldCtrl<QLabel>(layer.GetName(), this);
    SetControlId(name, kLayerName);
    auto* heading = new QHBoxLayout;
    heading->addWidget(new QLabel(QStringLiteral("La capa"), this));
    heading->addWidget(name);
    heading->addWidget(new QLabel(QStringLiteral("contiene objetos"), this));
    heading->addStretch();
    grid->addLayout(heading, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("¿Qué desea hacer con estos datos?"), this), 1, 0, 1, 2);
    // The group's button ids are the control ids, so idClicked and checkedId() can be compared
    // with kMove directly.
    choice_ = new QButtonGroup(this);
    auto* move = new QRadioButton(QStringLiteral("Trasladar datos a..."), this);
    SetControlId(move, kMove);
    choice_->addButton(move, kMove);
    grid->addWidget(move, 2, 0, 1, 2);
    auto* targetLabel = new QLabel(QStringLiteral("Capa"), this);
    SetControlId(targetLabel, kTargetLabel);
    targets_ = new QComboBox(this);
    SetControlId(targets_, kTargets);
    grid->addWidget(targetLabel, 3, 0);
    grid->addWidget(targets_, 3, 1);
    auto* remove = new QRadioButton(QStringLiteral("Eliminar datos"), this);
    SetControlId(remove, kDelete);
    choice_->addButton(remove, kDelete);
    grid->addWidget(remove, 4, 0, 1, 2);
    auto* ok = new QPushButton(QStringLiteral("Aceptar"), this);
    SetControlId(ok, IDOK);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    SetControlId(cancel, IDCANCEL);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 5, 0, 1, 2);

    // The other layers, sorted by name; the first entry chosen is the one at
    // the place the layer before the deleted one had in the list.
    int before = -1;
    struct Entry {
        QString name;
        vcCadLayer* layer;
    };
    std::vector<Entry> entries;
    for (const auto& candidate : layers.GetLayers()) {
        if (candidate.get() == &layer) {
            // Counts only layers already listed, so system layers do not shift the place. With C
            // and A ahead of the deleted layer this gives 1; when none is ahead it gives -1, and
            // the first entry is chosen below.
            before = static_cast<int>(entries.size()) - 1;
            continue;
        }
        // System layers are not offered as a target for the objects.
        if (candidate->IsSystemLayer())
            continue;
        entries.push_back({candidate->GetName(), candidate.get()});
    }
    // Compares names by the user's locale; the stable sort leaves layers with equal names in their
    // list order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.name.localeAwareCompare(b.name) < 0; });
    // Each entry carries its layer's address as a number, which OnOK turns back into the pointer.
    // Equal names therefore stay distinct, but the layers must stay alive while the dialog is
    // open.
    for (const Entry& entry : entries)
        targets_->addItem(entry.name, QVariant::fromValue(reinterpret_cast<quintptr>(entry.layer)));
    if (targets_->count() > 0)
        targets_->setCurrentIndex(before < 0 || before >= targets_->count() ? 0 : before);
    // setChecked does not raise idClicked, so EnableTargets does not run here. The list is enabled
    // from the start, which already suits this choice.
    move->setChecked(true);

    connect(choice_, &QButtonGroup::idClicked, this, [this](int id) { EnableTargets(id == kMove); });
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget* uiLayerDeleteDialog::Control(int id) const
{
    for (QWidget* child : findChildren<QWidget*>())
        if (ControlId(child) == id)
            return child;
    return nullptr;
}

void uiLayerDeleteDialog::EnableTargets(bool on)
{
    targets_->setEnabled(on);
    if (QWidget* label = Control(kTargetLabel))
        label->setEnabled(on);
}

void uiLayerDeleteDialog::OnOK()
{
    if (choice_->checkedId() == kMove) {
        // With no other layer to move to, the list is empty and Aceptar does nothing. The dialog
        // stays open until the user chooses to delete the objects or cancels.
        if (targets_->currentIndex() < 0)
            return;
        target_ = reinterpret_cast<vcCadLayer*>(targets_->currentData().value<quintptr>());
    } else {
        target_ = nullptr;
    }
    accept();
}
