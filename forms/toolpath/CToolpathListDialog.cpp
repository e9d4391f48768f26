/*
 * Builds the toolpath panel's controls and keeps them in step with the toolpath manager. The arrow
 * buttons only call the manager; the rows and the arrows' enabled state are rewritten in the
 * monitor overrides, not in the click handlers. Row work is left to a uiToolpathRows object that
 * exists only from OnInitDialog on, so the overrides cope with its absence. The preview check
 * boxes work differently: their handlers change the layer or the fill switch and then refresh the
 * boxes themselves, using the project that is open at that moment.
 */
#include "forms/toolpath/CToolpathListDialog.h"

#include "project/KorvaneCadDoc.h"
#include "cad/vcCadLayer.h"
#include "machining/vcCadToolpathPreview.h"
#include "forms/toolpath/CToolListCtrlEx.h"
#include "forms/toolpath/uiToolpathManagementDialog.h"
#include "machining/mcToolpath.h"
#include "machining/mcToolpathManager.h"
#include "resources/StringTable.h"
#include "util/widgets/uiControlId.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QPushButton>
#include <QToolButton>

using namespace dz::resources;

namespace {

constexpr int kDescriptionColumn = 247;

// Null both when no project is open and when the project has no preview layer, so callers can
// treat the two cases alike.
vcCadLayer* PreviewLayer(KorvaneCadDoc* document)
{
    return document != nullptr ? document->GetLayerManager().GetToolpathPreviewLayer(false) : nullptr;
}

QToolButton* ArrowButton(QWidget* parent, int id, Qt::ArrowType arrow, const QString& text, const QRect& rect)
{
    auto* button = new QToolButton(parent);
    button->setGeometry(rect);
    // Qt::NoArrow selects the text face, as for the "..." button; for a real arrow the text is
    // ignored.
    if (arrow != Qt::NoArrow)
        button->setArrowType(arrow);
    else
        button->setText(text);
    button->setToolTip(CToolpathListDialog::ToolTipText(id));
    dz::util::SetControlId(button, id);
    return button;
}

} // namespace

CToolpathListDialog::CToolpathListDialog(std::function<KorvaneCadDoc*()> openDocument, mcToolpathManager& manager)
    : mcToolpathMonitor(&manager), openDocument_(std::move(openDocument)), manager_(manager), controls_(*this)
{
}

CToolpathListDialog::~CToolpathListDialog()
{
    // Runs before the members are destroyed, so the panel stops following the manager while its
    // rows and controls are still whole.
    Detach();
}

KorvaneCadDoc* CToolpathListDialog::Document() const
{
    // An empty function counts as no open project, since calling an empty std::function would
    // throw. The answer is not kept, because the open project can change while the panel lives.
    return openDocument_ ? openDocument_() : nullptr;
}

QString CToolpathListDialog::ToolTipText(int controlId)
{
    switch (controlId) {
    case kUp: return ResourceString(481);
    case kDown: return ResourceString(482);
    case kManage: return ResourceString(483);
    default: return QString();
    }
}

bool CToolpathListDialog::OnInitDialog()
{
    list_ = new CToolListCtrlEx(manager_, this);
    list_->setGeometry(4, 4, 196, 120);
    dz::util::SetControlId(list_, kList);
    list_->InsertColumn(0, ResourceString(kDescriptionColumn), Qt::AlignLeft, 190);
    // The rows object keeps a reference to the list, so the list is made first; FillList below
    // does nothing until this object exists.
    rows_ = std::make_unique<uiToolpathRows>(*list_, manager_);
    rows_->Connect(this, [this] { return isVisible(); }, [](int) {});
    QObject::connect(ArrowButton(this, kUp, Qt::UpArrow, QString(), QRect(4, 128, 24, 22)), &QToolButton::clicked,
                     this, [this] { OnMoveUp(); });
    QObject::connect(ArrowButton(this, kDown, Qt::DownArrow, QString(), QRect(30, 128, 24, 22)),
                     &QToolButton::clicked, this, [this] { OnMoveDown(); });
    QObject::connect(ArrowButton(this, kManage, Qt::NoArrow, QStringLiteral("..."), QRect(176, 128, 24, 22)),
                     &QToolButton::clicked, this, [this] { OnManageToolpaths(); });
    QCheckBox* layer = controls_.Check(kPreviewLayer, QStringLiteral("Previsualiza 2D"), QRect(4, 154, 110, 20));
    // The partly checked state stands for "no preview layer". A tristate box also steps into that
    // state when clicked, so the click handlers ignore the box's own state and set it again from
    // the layer or the fill switch.
    layer->setTristate(true);
    QCheckBox* solid = controls_.Check(kSolid, QStringLiteral("Sólido"), QRect(118, 154, 80, 20));
    solid->setTristate(true);
    QObject::connect(layer, &QCheckBox::clicked, this, [this] { OnPreviewLayerVisible(); });
    QObject::connect(solid, &QCheckBox::clicked, this, [this] { OnSolidPreview(); });
    resize(204, 178);
    if (!utTaskPanelDlg::OnInitDialog())
        return false;
    FillList();
    UpdateMoveButtons();
    UpdatePreviewChecks();
    return true;
}

void CToolpathListDialog::FillList()
{
    if (rows_)
        rows_->Fill();
}

void CToolpathListDialog::OnToolpathChanged(mcToolpath* toolpath)
{
    RepaintToolbox();
    // A toolpath without a row leaves the preview checks as they are.
    if (!rows_ || !rows_->RewriteRow(toolpath))
        return;
    UpdatePreviewChecks();
}

void CToolpathListDialog::OnCurrentToolpathChanged(mcToolpath* toolpath)
{
    RepaintToolbox();
    if (!rows_)
        return;
    // With no current toolpath, or one the manager does not list, the index is negative and the
    // list keeps its selection; the arrow buttons are updated either way.
    const int row = toolpath != nullptr ? manager_.GetToolpathIndex(toolpath->GetId()) : -1;
    if (row >= 0)
        rows_->SelectRow(row);
    UpdateMoveButtons();
}

void CToolpathListDialog::OnToolpathListChanged()
{
    RepaintToolbox();
    FillList();
    UpdateMoveButtons();
    UpdatePreviewChecks();
}

void CToolpathListDialog::RepaintToolbox()
{
    // Up to the scrolled content of the tool box (or the window's child),
    // so the drawing views beside it are not repainted too.
    QWidget* outer = this;
    // Stops when the next parent is a window or sits directly in a scroll area, as its viewport
    // does. The widget then held in outer is the scrolled content, or the window's child.
    while (QWidget* parent = outer->parentWidget()) {
        if (parent->isWindow() || qobject_cast<QAbstractScrollArea*>(parent->parentWidget()) != nullptr)
            break;
        outer = parent;
    }
    outer->update();
}

void CToolpathListDialog::UpdateMoveButtons()
{
    const int count = manager_.GetCount();
    const int current = manager_.GetCurrentIndex();
    // With three toolpaths, index 0 allows only down, 1 allows both and 2 only up; a single
    // toolpath allows neither.
    controls_.Enable(kUp, count > 1 && current > 0);
    controls_.Enable(kDown, count > 1 && current < count - 1);
}

void CToolpathListDialog::OnMoveUp()
{
    manager_.MoveCurrentUp();
}

void CToolpathListDialog::OnMoveDown()
{
    manager_.MoveCurrentDown();
}

void CToolpathListDialog::OnManageToolpaths()
{
    uiToolpathManagementDialog* dialog = uiToolpathManagementDialog::Instance();
    // While an instance exists a click only hides or shows it, so a second dialog is never created
    // beside it.
    if (dialog != nullptr) {
        dialog->setVisible(!dialog->isVisible());
        return;
    }
    dialog = new uiToolpathManagementDialog(manager_, palette().color(QPalette::Button));
    dialog->Create(nullptr);
    dialog->show();
}

void CToolpathListDialog::UpdatePreviewChecks()
{
    KorvaneCadDoc* document = Document();
    if (document == nullptr)
        return;
    auto* layerBox = static_cast<QCheckBox*>(controls_.Find(kPreviewLayer));
    auto* solidBox = static_cast<QCheckBox*>(controls_.Find(kSolid));
    // The boxes are missing until OnInitDialog has made them.
    if (layerBox == nullptr || solidBox == nullptr)
        return;
    if (vcCadLayer* layer = PreviewLayer(document)) {
        layerBox->setCheckState(layer->IsVisible() ? Qt::Checked : Qt::Unchecked);
        // The fill switch belongs to the program, not to the layer, so its true state is shown
        // even while the layer is hidden; the box is then only disabled.
        solidBox->setCheckState(vcCadToolpathPreview::GetFillSwitch() ? Qt::Checked : Qt::Unchecked);
        solidBox->setEnabled(layer->IsVisible());
    } else {
        layerBox->setCheckState(Qt::PartiallyChecked);
        solidBox->setCheckState(Qt::PartiallyChecked);
        solidBox->setEnabled(false);
    }
}

void CToolpathListDialog::OnPreviewLayerVisible()
{
    KorvaneCadDoc* document = Document();
    vcCadLayer* layer = PreviewLayer(document);
    if (document == nullptr || layer == nullptr) {
        // The click has already moved the box to its next state, so it is put back to
        // indeterminate.
        if (auto* box = static_cast<QCheckBox*>(controls_.Find(kPreviewLayer)))
            box->setCheckState(Qt::PartiallyChecked);
        return;
    }
    // The new state is the opposite of the layer's, not what the box shows after the click.
    layer->SetVisible(!layer->IsVisible());
    layer->NotifyChanged();
    document->RedrawView();
    UpdatePreviewChecks();
}

void CToolpathListDialog::OnSolidPreview()
{
    vcCadToolpathPreview::SetFillSwitch(!vcCadToolpathPreview::GetFillSwitch());
    KorvaneCadDoc* document = Document();
    vcCadLayer* layer = PreviewLayer(document);
    if (document == nullptr || layer == nullptr) {
        if (auto* box = static_cast<QCheckBox*>(controls_.Find(kSolid)))
            box->setCheckState(Qt::PartiallyChecked);
        return;
    }
    // Filling changes nothing on the drawing while the layer is hidden, so the redraw is skipped.
    if (layer->IsVisible())
        document->RedrawView();
    UpdatePreviewChecks();
}
