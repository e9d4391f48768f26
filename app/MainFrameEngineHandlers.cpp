// The main frame's handlers of the drawing engine's window events. They
// only run under an engine that shows drawings in a window of its own.

#include "app/KorvaneApp.h"
#include "app/MainFrame.h"
#include "import/veCustomEntityRegistry.h"
#include "machining/mcMaterialBlock.h"
#include "project/KorvaneCadDoc.h"

#include <QPainter>
#include <QPen>

#include <optional>

using namespace dz::import;

namespace {

// The axes through the model origin and the material's outline.
const QColor kAxisColour(200, 200, 200);
const QColor kMaterialColour(255, 200, 200);

// An empty result means the engine gave no window position (it returned 0), and the caller then
// leaves out what it wanted to draw there.
std::optional<QPoint> ToWindow(CadHandle drawing, double x, double y)
{
    int px = 0, py = 0;
    if (CadEngine().CoordModelToWin(drawing, x, y, 0.0, &px, &py) == 0)
        return std::nullopt;
    return QPoint(px, py);
}

} // namespace

void MainFrame::AddEngineHandlers()
{
    // The handlers are given no object of their own. The registry hands `this` back to them as the
    // untyped `frame`, and they cast it to MainFrame.
    veCustomEntityRegistry& registry = TheCustomEntityRegistry();
    registry.AddMouseMoveHandler(&MainFrame::OnEngineMouseMove, this);
    registry.AddPaintHandler(&MainFrame::OnEnginePaint, this);
    registry.AddEntSelectHandler(&MainFrame::OnEngineEntSelect, this);
}

void MainFrame::RemoveEngineHandlers()
{
    // Takes the same pointer that AddEngineHandlers registered, so the three handlers go together.
    TheCustomEntityRegistry().RemoveHandlers(this);
}

bool MainFrame::OnEngineMouseMove(void* frame, const veCadEvent& event)
{
    static_cast<MainFrame*>(frame)->SetPaneText(1, QString::asprintf("X:%.4f Y:%.4f ", event.point.x, event.point.y));
    return true;
}

bool MainFrame::OnEnginePaint(void* frame, const veCadEvent& event)
{
    auto* painter = static_cast<QPainter*>(event.device);
    // Nothing is drawn when the flag is set or the event brings no painter.
    if (event.flag != 0 || painter == nullptr)
        return true;
    // Rounded outwards, so a partly covered pixel counts as inside. Without a clip the rectangle
    // is empty and neither axis passes the tests below.
    const QRect clip = painter->clipBoundingRect().toAlignedRect();
    // The painter belongs to the event's sender. The pens set below must not stay on it, hence the
    // restore at the end.
    painter->save();
    if (const std::optional<QPoint> origin = ToWindow(event.drawing, 0.0, 0.0)) {
        painter->setPen(QPen(kAxisColour, 1, Qt::DotLine));
        // An axis is drawn when the view's range holds it.
        if (origin->y() >= clip.top() && origin->y() <= clip.bottom())
            painter->drawLine(clip.left(), origin->y(), clip.right(), origin->y());
        if (origin->x() >= clip.left() && origin->x() <= clip.right())
            painter->drawLine(origin->x(), clip.top(), origin->x(), clip.bottom());
    }
    // The sheet as the drawing lies on it (the block is kept turned by the
    // output direction).
    geBox2 box;
    // An open document decides alone: if its rectangle is empty, the application's material block
    // is not asked instead.
    if (const KorvaneCadDoc* document = dz::project::GetCadDocument()) {
        box = document->GetMaterialRect();
    } else if (const mcMaterialBlock& material = static_cast<MainFrame*>(frame)->app_.GetMaterialBlock();
               material.IsDefined()) {
        const geBox3& block = material.GetBox();
        box = geBox2(block.minX, block.minY, block.maxX, block.maxY);
    }
    if (!box.IsEmpty()) {
        // Each corner is converted by itself, going round the box, because drawPolygon joins
        // neighbours in the list. A 300 by 200 sheet at the origin gives (0,0), (300,0),
        // (300,200), (0,200).
        const std::optional<QPoint> corners[4] = {ToWindow(event.drawing, box.minX, box.minY),
                                                  ToWindow(event.drawing, box.maxX, box.minY),
                                                  ToWindow(event.drawing, box.maxX, box.maxY),
                                                  ToWindow(event.drawing, box.minX, box.maxY)};
        // One corner without a window position drops the whole outline, since three points would
        // draw a wrong shape.
        if (corners[0] && corners[1] && corners[2] && corners[3]) {
            painter->setPen(QPen(kMaterialColour, 1, Qt::SolidLine));
            const QPoint outline[4] = {*corners[0], *corners[1], *corners[2], *corners[3]};
            painter->drawPolygon(outline, 4);
        }
    }
    painter->restore();
    return true;
}

bool MainFrame::OnEngineEntSelect(void* frame, const veCadEvent& event)
{
    if (event.flag != 0)
        static_cast<MainFrame*>(frame)->UpdateSelectionStatus();
    return true;
}
