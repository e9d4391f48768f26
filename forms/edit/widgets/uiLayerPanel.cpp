/*
 * Holds the lock and colour handling that the layer panels have in common. A handler takes the
 * layer from the derived class's SelectedLayer, changes it, then redraws the view and marks the
 * project modified through Document, which asks for the open project anew on each call. The
 * derived class must create visible_, locked_ and colour_ before these methods use them.
 */
#include "forms/edit/widgets/uiLayerPanel.h"

#include "cad/vcCadLayer.h"
#include "cad/vcDrawingView.h"
#include "forms/edit/widgets/uiModalRunner.h"
#include "project/KorvaneCadDoc.h"
#include "util/widgets/uiControlId.h"
#include "util/widgets/utColourButton.h"

#include <QCheckBox>

#include <utility>

using namespace dz::util;
using namespace dz::forms;

uiLayerPanel::uiLayerPanel(int templateId, vcCadLayerManager* layers, std::function<KorvaneCadDoc*()> openDocument,
                           const QColor& background)
    : utTaskPanelDlg(nullptr, templateId), vcCadLayerMonitor(layers), openDocument_(std::move(openDocument)),
      background_(background)
{
}

KorvaneCadDoc* uiLayerPanel::Document() const
{
    return openDocument_ ? openDocument_() : nullptr;
}

QWidget* uiLayerPanel::Control(int id) const
{
    for (QWidget* child : findChildren<QWidget*>())
        if (ControlId(child) == id)
            return child;
    return nullptr;
}

void uiLayerPanel::ShowSwitchesOf(const vcCadLayer& layer)
{
    // setChecked does not send clicked, so showing a layer does not run the panels' click
    // handlers.
    visible_->setChecked(layer.IsVisible());
    locked_->setChecked(layer.IsLocked());
    const utColourRef c = layer.GetColour();
    colour_->SetColour(QColor(RedOf(c), GreenOf(c), BlueOf(c)));
}

void uiLayerPanel::ConnectColourButton()
{
    connect(colour_, &QPushButton::clicked, this, [this] {
        if (const auto chosen = ChooseColour(colour_->GetColour(), this))
            OnColourChosen(*chosen);
    });
}

void uiLayerPanel::OnLocked()
{
    vcCadLayer* layer = SelectedLayer();
    // Without a manager the pointer kept in the panel's list may outlive its layer, so it is not
    // followed.
    if (layer == nullptr || GetManager() == nullptr)
        return;
    // The click has already changed the box, so its state is the new one.
    layer->SetLocked(locked_->isChecked());
    RefreshLayerEntry(layer);
    Redraw();
    MarkModified();
}

void uiLayerPanel::OnColourChosen(const QColor& colour)
{
    vcCadLayer* layer = SelectedLayer();
    if (layer == nullptr || GetManager() == nullptr)
        return;
    colour_->SetColour(colour);
    layer->SetColour(MakeColourRef(colour.red(), colour.green(), colour.blue()));
    Redraw();
    MarkModified();
}

void uiLayerPanel::Redraw() const
{
    if (KorvaneCadDoc* document = Document())
        document->RedrawView();
}

void uiLayerPanel::MarkModified() const
{
    if (KorvaneCadDoc* document = Document())
        document->SetModifiedFlag(true);
}

void uiLayerPanel::FocusView() const
{
    if (KorvaneCadDoc* document = Document())
        if (auto* view = dynamic_cast<QWidget*>(document->GetCadView()))
            view->setFocus();
}
