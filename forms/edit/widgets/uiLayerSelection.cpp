/*
 * Builds a compact layer panel with fixed positions: a combo box of the ordinary layers, switches
 * and a colour button for the chosen one, and buttons for a new layer and the larger layer window.
 * The combo items carry the layer pointers, and SelectedLayer reads the current one back for the
 * handlers. Choosing an item makes that layer active, while the monitor callbacks refill the combo
 * or move its selection. filling_ separates the two: while it is true OnComboChanged ignores index
 * changes made by code.
 */
#include "forms/edit/widgets/uiLayerSelection.h"

#include "util/widgets/CFontCtrl.h"
#include "project/KorvaneCadDoc.h"
#include "cad/vcDrawingView.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadLayerManager.h"
#include "forms/edit/LayerOperations.h"
#include "forms/edit/widgets/uiEditFormImages.h"
#include "forms/edit/widgets/uiLayerManagementDialog.h"
#include "forms/edit/widgets/uiLayerNewDialog.h"
#include "forms/edit/widgets/uiModalRunner.h"
#include "resources/StringTable.h"
#include "util/widgets/uiControlId.h"
#include "util/widgets/utColourButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

using namespace dz::resources;
using namespace dz::util;
using namespace dz::forms;

namespace {

// Tooltips by string id.
constexpr int kTipVisible = 468;
constexpr int kTipColour = 466;
constexpr int kTipLocked = 467;
constexpr int kTipNewLayer = 464;
constexpr int kTipShowPanel = 479;

uiLayerSelection*& ThePanel()
{
    static uiLayerSelection* panel = nullptr;
    return panel;
}

// A picture that reports clicks (the eye beside the visible switch).
class ClickablePicture : public QLabel {
public:
    ClickablePicture(QWidget* parent, std::function<void()> onClick) : QLabel(parent), onClick_(std::move(onClick)) {}

protected:
    // Acts on the press of the left button, not on its release as a push button does.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && onClick_)
            onClick_();
    }

private:
    std::function<void()> onClick_;
};

// The combo item's picture: the layer's image with the lock laid over it.
QIcon LayerIcon(const vcCadLayer& layer)
{
    QPixmap picture = EditFormPicture(layer.IsVisible() ? 414 : 415);
    if (layer.IsLocked()) {
        // The painter's scope ends before the icon is made, so painting is finished when QIcon
        // takes the picture.
        QPainter painter(&picture);
        painter.drawPixmap(0, 0, EditFormPicture(417));
    }
    return QIcon(picture);
}

} // namespace

uiLayerSelection::uiLayerSelection(vcCadLayerManager* layers, std::function<KorvaneCadDoc*()> openDocument, const QColor& background)
    : uiLayerPanel(0, layers, std::move(openDocument), background)
{
    // The earlier panel is deleted while still registered, so its destructor clears ThePanel
    // before this one takes the place.
    if (uiLayerSelection* previous = ThePanel())
        delete previous;
    ThePanel() = this;
    SetOverrideColour(background);
}

uiLayerSelection::~uiLayerSelection()
{
    if (ThePanel() == this)
        ThePanel() = nullptr;
}

uiLayerSelection* uiLayerSelection::Instance()
{
    return ThePanel();
}

int uiLayerSelection::ImageOf(const vcCadLayer& layer)
{
    return layer.IsVisible() ? kImageVisible : kImageHidden;
}

void uiLayerSelection::BuildControls()
{
    auto* picture = new QLabel(this);
    picture->setPixmap(EditFormPicture(kPicture));
    picture->setGeometry(4, 4, 24, 24);
    auto* title = new CBoldCtrl<QLabel>(QStringLiteral("Capas"), this);
    title->setGeometry(32, 8, 120, 18);
    SetControlId(title, kTitle);
    combo_ = new QComboBox(this);
    combo_->setGeometry(4, 32, 200, 24);
    SetControlId(combo_, kCombo);

    visible_ = new QCheckBox(this);
    visible_->setGeometry(4, 62, 18, 20);
    visible_->setToolTip(ResourceString(kTipVisible));
    SetControlId(visible_, kVisible);
    auto* eye = new ClickablePicture(this, [this] {
        // The picture is not disabled along with the switch, so it checks the switch first.
        // setChecked does not send clicked, so OnVisible is called by hand, after the box has its
        // new state.
        if (visible_->isEnabled()) {
            visible_->setChecked(!visible_->isChecked());
            OnVisible();
        }
    });
    eye->setPixmap(EditFormPicture(kVisiblePicture));
    eye->setGeometry(22, 64, 16, 16);
    SetControlId(eye, kVisiblePicture);
    locked_ = new QCheckBox(this);
    locked_->setGeometry(44, 62, 18, 20);
    locked_->setToolTip(ResourceString(kTipLocked));
    SetControlId(locked_, kLocked);
    auto* lock = new QLabel(this);
    lock->setPixmap(EditFormPicture(kLockedPicture));
    lock->setGeometry(62, 64, 16, 16);
    colour_ = new utColourButton(this);
    colour_->setGeometry(84, 60, 46, 24);
    colour_->SetColour(Qt::black);
    colour_->setToolTip(ResourceString(kTipColour));
    SetControlId(colour_, kColour);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(136, 60, 4, 24);
    auto* showPanel = new QPushButton(this);
    showPanel->setIcon(QIcon(EditFormPicture(423)));
    showPanel->setGeometry(144, 60, 28, 24);
    showPanel->setFlat(true);
    showPanel->setToolTip(ResourceString(kTipShowPanel));
    SetControlId(showPanel, kShowPanel);
    auto* newLayer = new QPushButton(this);
    newLayer->setIcon(QIcon(EditFormPicture(415)));
    newLayer->setGeometry(176, 60, 28, 24);
    newLayer->setFlat(true);
    newLayer->setToolTip(ResourceString(kTipNewLayer));
    SetControlId(newLayer, kNewLayer);
    setMinimumSize(208, 90);
    resize(208, 90);

    // Unlike clicked, currentIndexChanged is also sent when code changes the index, so
    // OnComboChanged has to test filling_.
    connect(combo_, &QComboBox::currentIndexChanged, this, [this](int index) { OnComboChanged(index); });
    connect(visible_, &QCheckBox::clicked, this, [this] { OnVisible(); });
    connect(locked_, &QCheckBox::clicked, this, [this] { OnLocked(); });
    ConnectColourButton();
    connect(showPanel, &QPushButton::clicked, this, [this] { OnShowLayerPanel(); });
    connect(newLayer, &QPushButton::clicked, this, [this] { ShowNewLayerDialog(Document(), this); });
}

bool uiLayerSelection::OnInitDialog()
{
    BuildControls();
    if (!utTaskPanelDlg::OnInitDialog())
        return false;
    // The combo must be filled first, since ShowLayerProperties takes the layer from its current
    // item.
    FillLayerCombo();
    ShowLayerProperties();
    FocusView();
    return true;
}

// Turns the current item's data back into the pointer SetLayerItem stored; null before the combo
// is built or when no item is current.
vcCadLayer* uiLayerSelection::SelectedLayer() const
{
    if (combo_ == nullptr || combo_->currentIndex() < 0)
        return nullptr;
    return reinterpret_cast<vcCadLayer*>(combo_->currentData().value<quintptr>());
}

// Inserting into an empty combo makes Qt select the first item, which would reach OnComboChanged
// and make that layer active; filling_ prevents it. The earlier value is put back because
// FillLayerCombo calls this with the flag already set.
void uiLayerSelection::SetLayerItem(int index, vcCadLayer* layer, bool insert)
{
    const bool wasFilling = filling_;
    filling_ = true;
    const QVariant data = QVariant::fromValue(reinterpret_cast<quintptr>(layer));
    if (insert) {
        combo_->insertItem(index, LayerIcon(*layer), layer->GetName(), data);
    } else {
        combo_->setItemText(index, layer->GetName());
        combo_->setItemIcon(index, LayerIcon(*layer));
        combo_->setItemData(index, data);
    }
    filling_ = wasFilling;
}

void uiLayerSelection::FillLayerCombo()
{
    if (combo_ == nullptr)
        return;
    filling_ = true;
    combo_->clear();
    vcCadLayerManager* layers = GetManager();
    if (layers != nullptr) {
        vcCadLayer* active = layers->GetActiveLayer();
        int index = 0;
        int activeIndex = -1;
        // index counts listed layers only: with the system layer first, then two ordinary ones of
        // which the second is active, the items are 0 and 1 and activeIndex becomes 1.
        for (const auto& layer : layers->GetLayers()) {
            if (layer->IsSystemLayer())
                continue;
            if (layer.get() == active)
                activeIndex = index;
            SetLayerItem(index++, layer.get(), true);
        }
        // Replaces the selection Qt made on the first insert. It stays -1, meaning no selection,
        // when the active layer is not listed.
        combo_->setCurrentIndex(activeIndex);
    }
    filling_ = false;
}

void uiLayerSelection::ShowLayerProperties()
{
    if (combo_ == nullptr)
        return;
    vcCadLayer* layer = SelectedLayer();
    // Without a manager the layer pointer may be stale, so the controls are disabled and the layer
    // is not read.
    const bool has = layer != nullptr && GetManager() != nullptr;
    for (int id : {kVisible, kLocked, kColour, kShowPanel, kNewLayer})
        if (QWidget* control = Control(id))
            control->setEnabled(has);
    if (has)
        ShowSwitchesOf(*layer);
}

// Refilling the combo runs with filling_ set, so OnComboChanged does not refresh the switches;
// that is done explicitly afterwards.
void uiLayerSelection::OnLayerChanged(vcCadLayer*)
{
    FillLayerCombo();
    ShowLayerProperties();
}

void uiLayerSelection::OnLayersChanged()
{
    FillLayerCombo();
    ShowLayerProperties();
}

void uiLayerSelection::OnActiveLayerChanged(vcCadLayer* layer)
{
    if (combo_ == nullptr)
        return;
    // findData gives -1 for a layer that is not listed; the combo then shows no selection and
    // ShowLayerProperties disables the controls.
    const int index = combo_->findData(QVariant::fromValue(reinterpret_cast<quintptr>(layer)));
    if (index != combo_->currentIndex()) {
        const bool wasFilling = filling_;
        filling_ = true;
        combo_->setCurrentIndex(index);
        filling_ = wasFilling;
        ShowLayerProperties();
    }
}

// The index argument is not needed, as SelectedLayer reads the current item. The project is marked
// modified because the active layer was chosen by the user; the focus then returns to the drawing
// view.
void uiLayerSelection::OnComboChanged(int)
{
    vcCadLayerManager* layers = GetManager();
    if (filling_ || layers == nullptr)
        return;
    if (vcCadLayer* layer = SelectedLayer())
        layers->SetActiveLayer(layer);
    ShowLayerProperties();
    MarkModified();
    FocusView();
}

void uiLayerSelection::OnVisible()
{
    vcCadLayer* layer = SelectedLayer();
    KorvaneCadDoc* document = Document();
    if (layer == nullptr || document == nullptr || GetManager() == nullptr)
        return;
    // Takes the new state from the box, so the box must have changed before the call; both the
    // click on it and the click on the eye see to that.
    SetLayerVisibility(*document, *layer, visible_->isChecked());
    RefreshLayerEntry(layer);
    Redraw();
    MarkModified();
}

// The combo shows the selected layer, the one being changed.
void uiLayerSelection::RefreshLayerEntry(vcCadLayer* layer)
{
    if (const int index = combo_->currentIndex(); index >= 0)
        SetLayerItem(index, layer, false);
}

// Toggles the one layer window. Its close box only hides it, so Instance usually finds it again
// with its state; a new window is made only when none exists.
void uiLayerSelection::OnShowLayerPanel()
{
    vcCadLayerManager* layers = GetManager();
    if (layers == nullptr)
        return;
    if (uiLayerManagementDialog* panel = uiLayerManagementDialog::Instance()) {
        panel->setVisible(!panel->isVisible());
        return;
    }
    // The new window registers itself as the one instance and belongs to the top-level window,
    // which deletes it as a Qt child. It gets its own copy of openDocument_, so it does not depend
    // on this panel staying alive.
    auto* panel = new uiLayerManagementDialog(layers, openDocument_, palette().color(QPalette::Button), window());
    panel->Create(window());
    panel->show();
}
