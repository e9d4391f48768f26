/*
 * Builds a tool window that lists the ordinary layers, each row holding its layer's pointer as
 * item data, and edits the selected one. OnInitDialog makes the controls and then fills the list.
 * User input arrives through the connections in BuildControls and goes on to the layer manager or
 * to functions such as SetLayerVisibility; news of layers comes back through the monitor
 * callbacks, which refresh rows and properties. Both directions share filling_: while it is true,
 * the handlers for selection, check marks and name text return at once, so filling the controls
 * does not edit layers.
 */
#include "forms/edit/widgets/uiLayerManagementDialog.h"

#include "util/widgets/CFontCtrl.h"
#include "project/KorvaneCadDoc.h"
#include "cad/vcDrawingView.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadLayerManager.h"
#include "forms/edit/LayerOperations.h"
#include "forms/edit/widgets/CLayersCtrlEx.h"
#include "forms/edit/widgets/uiEditFormImages.h"
#include "forms/edit/widgets/uiLayerDeleteDialog.h"
#include "forms/edit/widgets/uiLayerNewDialog.h"
#include "forms/edit/widgets/uiModalRunner.h"
#include "resources/StringTable.h"
#include "util/MessageBoxes.h"
#include "util/widgets/uiControlId.h"
#include "util/widgets/utColourButton.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace dz::util;
using namespace dz::forms;

namespace {

constexpr int kColumnTitle = 478;
// The layer names' column at least fills the list.
constexpr int kNameColumnWidth = 160;
constexpr unsigned kMessageType = 0x80;
// Indexed by the kImage constants, which start at 1: kImageVisible gives 414 and
// kImageHiddenLocked (4) gives 419. The extra 414 in front keeps the numbers in step, since
// ImageOf does not return 0.
constexpr int kRowIcons[] = {414, 414, 415, 418, 419};

uiLayerManagementDialog*& ThePanel()
{
    static uiLayerManagementDialog* panel = nullptr;
    return panel;
}

int ImageOf(const vcCadLayer& layer)
{
    if (layer.IsLocked())
        return layer.IsVisible() ? uiLayerManagementDialog::kImageVisibleLocked
                                 : uiLayerManagementDialog::kImageHiddenLocked;
    return layer.IsVisible() ? uiLayerManagementDialog::kImageVisible : uiLayerManagementDialog::kImageHidden;
}

QLabel* Picture(int id, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(EditFormPicture(id));
    label->setFixedSize(18, 18);
    return label;
}

QFrame* Separator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

// The base is constructed without a parent, so setParent gives the window its owner and its tool
// window flags together. Qt hides a widget whose parent changes, so the caller has to show the
// panel afterwards.
uiLayerManagementDialog::uiLayerManagementDialog(vcCadLayerManager* layers, std::function<KorvaneCadDoc*()> openDocument,
                                                 const QColor& background, QWidget* parent)
    : uiLayerPanel(kTemplateId, layers, std::move(openDocument), background)
{
    // The old panel goes before the new one is registered; its destructor still finds itself in
    // ThePanel and clears it.
    if (uiLayerManagementDialog* previous = ThePanel())
        delete previous;
    ThePanel() = this;
    setParent(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Control de capas"));
    SetOverrideColour(background);
}

uiLayerManagementDialog::~uiLayerManagementDialog()
{
    // Also covers deletion by the parent window: Instance then returns null instead of a dangling
    // pointer.
    if (ThePanel() == this)
        ThePanel() = nullptr;
}

uiLayerManagementDialog* uiLayerManagementDialog::Instance()
{
    return ThePanel();
}

// Deleting null does nothing, so this may be called with no panel; the destructor clears the
// stored pointer.
void uiLayerManagementDialog::DeleteInstance()
{
    delete ThePanel();
}

// Creates the widgets first and connects them last, so the initial texts and states set here reach
// no handler. The ids let Control find the widgets later.
void uiLayerManagementDialog::BuildControls()
{
    auto* column = new QVBoxLayout(this);
    auto* title = new QHBoxLayout;
    title->addWidget(Picture(kTitlePicture, this));
    auto* heading = new CBoldCtrl<QLabel>(QStringLiteral("Capas"), this);
    SetControlId(heading, kTitle);
    title->addWidget(heading);
    title->addStretch();
    allVisible_ = new QCheckBox(this);
    allVisible_->setTristate(true);
    SetControlId(allVisible_, kAllVisible);
    title->addWidget(allVisible_);
    column->addLayout(title);

    list_ = new CLayersCtrlEx(this);
    SetControlId(list_, kList);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setHeaderHidden(true);
    column->addWidget(list_, 1);

    auto* properties = new QLabel(QStringLiteral("Propiedades de la capa"), this);
    SetControlId(properties, kPropertiesHeading);
    column->addWidget(properties);
    auto* nameRow = new QHBoxLayout;
    auto* nameLabel = new QLabel(QStringLiteral("Nombre:"), this);
    SetControlId(nameLabel, kNameLabel);
    name_ = new QLineEdit(this);
    SetControlId(name_, kName);
    rename_ = new QPushButton(QStringLiteral("Aplicar"), this);
    SetControlId(rename_, kRename);
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(name_, 1);
    nameRow->addWidget(rename_);
    column->addLayout(nameRow);

    auto* switches = new QHBoxLayout;
    switches->addWidget(Picture(kVisiblePicture, this));
    visible_ = new QCheckBox(QStringLiteral("Visible "), this);
    SetControlId(visible_, kVisible);
    switches->addWidget(visible_);
    switches->addWidget(Picture(kLockPicture, this));
    locked_ = new QCheckBox(QStringLiteral("Bloqueada"), this);
    SetControlId(locked_, kLocked);
    switches->addWidget(locked_);
    switches->addStretch();
    column->addLayout(switches);

    auto* colourRow = new QHBoxLayout;
    colour_ = new utColourButton(this);
    colour_->setText(QStringLiteral("Color"));
    colour_->SetColour(Qt::black);
    SetControlId(colour_, kColour);
    auto* colourLabel = new QLabel(QStringLiteral("Color de dibujo"), this);
    SetControlId(colourLabel, kColourLabel);
    colourRow->addWidget(colour_);
    colourRow->addWidget(colourLabel, 1);
    column->addLayout(colourRow);
    column->addWidget(Separator(this));

    auto* newRow = new QHBoxLayout;
    newRow->addWidget(Picture(kNewLayerPicture, this));
    auto* newLayer = new QPushButton(QStringLiteral("Capa nueva"), this);
    SetControlId(newLayer, kNewLayer);
    newRow->addWidget(newLayer, 1);
    column->addLayout(newRow);
    auto* deleteRow = new QHBoxLayout;
    deleteRow->addWidget(Picture(kDeleteLayerPicture, this));
    auto* deleteLayer = new QPushButton(QStringLiteral("Eliminar capa"), this);
    SetControlId(deleteLayer, kDeleteLayer);
    deleteRow->addWidget(deleteLayer, 1);
    column->addLayout(deleteRow);
    column->addWidget(Separator(this));
    auto* hideButton = new QPushButton(QStringLiteral("Ocultar"), this);
    SetControlId(hideButton, kHide);
    column->addWidget(hideButton);
    // At least what the rows need in the font in use.
    const QSize least = column->minimumSize();
    setMinimumSize(std::max(kMinWidth, least.width()), std::max(kMinHeight, least.height()));
    // Opens at least 220 wide and 440 high; resize cannot go below the minimum just set, so a
    // taller layout still fits.
    resize(std::max(kMinWidth + 40, column->sizeHint().width()), kMinHeight + 60);

    // clicked is sent for user clicks but not for setChecked or setCheckState, so showing a layer
    // in these boxes does not run the handlers. textChanged below is also sent for setText, which
    // is why OnNameChanged has to test filling_.
    connect(allVisible_, &QCheckBox::clicked, this, [this] { OnAllVisible(); });
    connect(visible_, &QCheckBox::clicked, this, [this] { ToggleLayerVisibility(SelectedLayer()); });
    connect(locked_, &QCheckBox::clicked, this, [this] { OnLocked(); });
    ConnectColourButton();
    connect(name_, &QLineEdit::textChanged, this, [this] { OnNameChanged(); });
    connect(rename_, &QPushButton::clicked, this, [this] { OnRename(); });
    connect(newLayer, &QPushButton::clicked, this, [this] { ShowNewLayerDialog(Document(), this); });
    connect(deleteLayer, &QPushButton::clicked, this, [this] { OnDeleteLayer(); });
    connect(hideButton, &QPushButton::clicked, this, [this] { hide(); });
    // The signal also comes when a row is merely deselected; then selected is empty and the active
    // layer stays as it is.
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) {
                if (!selected.indexes().isEmpty())
                    OnRowSelected(selected.indexes().first().row());
            });
    // An empty role list means that any role may have changed, so that case counts as a check mark
    // change too.
    connect(list_->model(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex&, const QList<int>& roles) {
                if (roles.isEmpty() || roles.contains(Qt::CheckStateRole))
                    OnRowChecked(from.row());
            });
    connect(list_, &QAbstractItemView::clicked, this, [this] { FocusView(); });
}

// The list must exist and have its column and images before FillLayerList adds rows. When the base
// class refuses, the list stays empty and false is returned.
bool uiLayerManagementDialog::OnInitDialog()
{
    BuildControls();
    list_->SetExtendedStyle(0, kListCheckBoxes | kListSubItemImages | kListFullRowSelect);
    list_->InsertColumn(0, dz::resources::ResourceString(kColumnTitle), Qt::AlignLeft, kNameColumnWidth);
    std::vector<QIcon> images;
    for (int id : kRowIcons)
        images.emplace_back(EditFormPicture(id));
    list_->SetImageList(std::move(images));
    if (!utTaskPanelDlg::OnInitDialog())
        return false;
    FillLayerList();
    UpdateAllVisibleBox();
    return true;
}

void uiLayerManagementDialog::closeEvent(QCloseEvent* event)
{
    // The close box only hides the panel.
    event->ignore();
    hide();
}

// Finds a row by the layer pointer kept as item data; gives -1 before the list is built, when
// monitor calls can already arrive.
int uiLayerManagementDialog::RowOf(const vcCadLayer* layer) const
{
    return list_ != nullptr ? list_->FindItemByData(reinterpret_cast<quintptr>(layer)) : -1;
}

vcCadLayer* uiLayerManagementDialog::SelectedLayer() const
{
    if (list_ == nullptr)
        return nullptr;
    const std::vector<int> rows = list_->GetSelectedItems();
    return rows.empty() ? nullptr : reinterpret_cast<vcCadLayer*>(list_->GetItemData(rows.front()));
}

// Writes a layer into a new row or over an existing one. SetCheck changes the model and would
// reach OnRowChecked; filling_ holds that off. The earlier value is put back, not false, because
// FillLayerList calls this in a loop with the flag already set.
void uiLayerManagementDialog::SetLayerItem(int row, vcCadLayer* layer, bool insert)
{
    const bool wasFilling = filling_;
    filling_ = true;
    if (insert)
        list_->InsertItem(row, layer->GetName(), ImageOf(*layer), reinterpret_cast<quintptr>(layer));
    else {
        list_->SetItemText(row, 0, layer->GetName());
        list_->SetItemImage(row, 0, ImageOf(*layer));
        list_->SetItemData(row, reinterpret_cast<quintptr>(layer));
    }
    list_->SetCheck(row, layer->IsVisible());
    // The rename button stays off until OnNameChanged accepts a newly typed name.
    rename_->setEnabled(false);
    filling_ = wasFilling;
}

void uiLayerManagementDialog::FillLayerList()
{
    vcCadLayerManager* layers = GetManager();
    if (list_ == nullptr || layers == nullptr)
        return;
    filling_ = true;
    list_->DeleteAllItems();
    layers->GetActiveLayer();
    int row = 0;
    // row counts listed layers only: with the system layer first and two ordinary layers after it,
    // those two get rows 0 and 1.
    for (const auto& layer : layers->GetLayers()) {
        if (!layer->IsSystemLayer())
            SetLayerItem(row++, layer.get(), true);
    }
    // Emptying the list dropped the selection, so the callback is called directly to select the
    // active layer's row again.
    if (vcCadLayer* active = layers->ActiveLayer())
        OnActiveLayerChanged(active);
    // Long layer names widen the column, which then scrolls sideways.
    list_->FitColumnToTexts(0, kNameColumnWidth);
    filling_ = false;
}

void uiLayerManagementDialog::ShowLayerProperties()
{
    if (list_ == nullptr)
        return;
    vcCadLayer* layer = SelectedLayer();
    const bool has = layer != nullptr;
    for (int id : {kVisible, kLocked, kColour, kDeleteLayer, kNewLayer})
        if (QWidget* control = Control(id))
            control->setEnabled(has);
    const bool wasFilling = filling_;
    // setText would otherwise run OnNameChanged; the rename button is turned off explicitly below
    // instead.
    filling_ = true;
    if (has) {
        name_->setText(layer->GetName());
        ShowSwitchesOf(*layer);
    } else {
        name_->setText(QStringLiteral(" "));
    }
    rename_->setEnabled(false);
    filling_ = wasFilling;
}

void uiLayerManagementDialog::UpdateAllVisibleBox()
{
    vcCadLayerManager* layers = GetManager();
    if (allVisible_ == nullptr || layers == nullptr)
        return;
    // The state number is cast straight to Qt's enum, so AllVisibleState has to count as Qt does:
    // 0 unchecked, 1 partly checked, 2 checked.
    allVisible_->setCheckState(static_cast<Qt::CheckState>(AllVisibleState(CountOrdinaryLayers(*layers))));
}

// Ignores which layer changed and rebuilds the whole list, so row numbers kept from before the
// call may no longer fit.
void uiLayerManagementDialog::OnLayerChanged(vcCadLayer*)
{
    FillLayerList();
    ShowLayerProperties();
    UpdateAllVisibleBox();
}

void uiLayerManagementDialog::OnActiveLayerChanged(vcCadLayer* layer)
{
    if (list_ == nullptr)
        return;
    const int row = RowOf(layer);
    // A layer that is not listed gives -1 and leaves the selection alone. A row already selected
    // is not selected again, which keeps the user's scroll position.
    if (row >= 0 && !list_->IsItemSelected(row)) {
        const bool wasFilling = filling_;
        // Selecting the row sends selectionChanged; without the flag OnRowSelected would set the
        // active layer again and mark the project modified.
        filling_ = true;
        list_->clearSelection();
        list_->SetItemSelected(row, true);
        list_->SetFocusItem(row);
        list_->scrollTo(list_->model()->index(row, 0));
        filling_ = wasFilling;
    }
    ShowLayerProperties();
}

void uiLayerManagementDialog::OnLayersChanged()
{
    FillLayerList();
    ShowLayerProperties();
    // A layer added or taken away can change how many are shown.
    UpdateAllVisibleBox();
}

void uiLayerManagementDialog::OnRowSelected(int row)
{
    if (filling_ || row < 0)
        return;
    auto* layer = reinterpret_cast<vcCadLayer*>(list_->GetItemData(row));
    vcCadLayerManager* layers = GetManager();
    if (layer == nullptr || layers == nullptr)
        return;
    layers->SetActiveLayer(layer);
    ShowLayerProperties();
    MarkModified();
}

void uiLayerManagementDialog::OnRowChecked(int row)
{
    if (filling_ || row < 0)
        return;
    auto* layer = reinterpret_cast<vcCadLayer*>(list_->GetItemData(row));
    if (layer == nullptr)
        return;
    // The list is rebuilt when the layer changes, which must not happen
    // while the list is still handling the click: the toggle comes after.
    QMetaObject::invokeMethod(
        this,
        [this, layer] {
            // By now the list may have been rebuilt or the layer deleted, so the row is looked up
            // again and the layer is followed only if still listed. Two quick clicks cancel out:
            // the check mark is back at the layer's own state when the first call runs, and both
            // calls return.
            const int now = RowOf(layer);
            if (now < 0 || list_->GetCheck(now) == layer->IsVisible())
                return;
            ToggleLayerVisibility(layer);
            FocusView();
        },
        Qt::QueuedConnection);
}

// Flips the layer's own state rather than reading a control, so the visible box and a row's check
// mark can share it. The row is then rewritten to match.
void uiLayerManagementDialog::ToggleLayerVisibility(vcCadLayer* layer)
{
    KorvaneCadDoc* document = Document();
    if (layer == nullptr || document == nullptr || GetManager() == nullptr)
        return;
    SetLayerVisibility(*document, *layer, !layer->IsVisible());
    RefreshLayerEntry(layer);
    Redraw();
    MarkModified();
}

void uiLayerManagementDialog::RefreshLayerEntry(vcCadLayer* layer)
{
    if (const int row = RowOf(layer); row >= 0)
        SetLayerItem(row, layer, false);
}

void uiLayerManagementDialog::OnNameChanged()
{
    if (filling_ || GetManager() == nullptr)
        return;
    // The button stays off for blank text and for a name some layer has, the selected one
    // included: with "Capa 1" selected, typing it with spaces around it does not enable the
    // button.
    const QString text = name_->text().trimmed();
    rename_->setEnabled(!text.isEmpty() && FindLayerNoCase(*GetManager(), text) == nullptr);
}

void uiLayerManagementDialog::OnRename()
{
    vcCadLayer* layer = SelectedLayer();
    vcCadLayerManager* layers = GetManager();
    if (layer == nullptr || layers == nullptr)
        return;
    // Only a refusal is handled here: the field returns to the layer's present name, with filling_
    // set so that OnNameChanged does not run.
    if (RenameLayer(*layers, *layer, name_->text()) == LayerRename::refused) {
        const bool wasFilling = filling_;
        filling_ = true;
        name_->setText(layer->GetName());
        filling_ = wasFilling;
    }
}

void uiLayerManagementDialog::OnAllVisible()
{
    KorvaneCadDoc* document = Document();
    vcCadLayerManager* layers = GetManager();
    if (document == nullptr || layers == nullptr)
        return;
    // The click has already moved the box on to Qt's next state, so the box is not read. The
    // decision comes from the layer counts, and UpdateAllVisibleBox then overwrites what the click
    // left.
    SetAllOrdinaryVisible(*document, !AllVisibleClickHides(CountOrdinaryLayers(*layers)));
    UpdateAllVisibleBox();
    Redraw();
    MarkModified();
}

void uiLayerManagementDialog::OnDeleteLayer()
{
    vcCadLayerManager* layers = GetManager();
    vcCadLayer* layer = SelectedLayer();
    KorvaneCadDoc* document = Document();
    if (layers == nullptr || layer == nullptr || document == nullptr)
        return;
    if (!CanDeleteLayer(*layers)) {
        MessageBoxById(kMessageLastLayer, kMessageType);
        return;
    }
    vcCadLayer* target = nullptr;
    // An empty layer has nothing to move, so it is deleted without a question and with a null
    // target.
    if (!layer->IsEmpty()) {
        uiLayerDeleteDialog dialog(*layer, *layers, this);
        if (RunModal(dialog) != QDialog::Accepted)
            return;
        // The answer is copied out because the dialog, which holds references to the layer and the
        // manager, is destroyed before DeleteLayer runs.
        target = dialog.Target();
    }
    DeleteLayer(*document, *layer, target);
    Redraw();
    MarkModified();
}
