// The document's 2D toolpath previews: one preview object per toolpath on
// the toolpath-preview layer, replaced when the toolpath is calculated again
// and removed when the toolpath leaves the toolpath manager.

#include "project/KorvaneCadDoc.h"

#include "cad/umVectorCreateState.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadLayerManager.h"
#include "machining/vcCadToolpathOutline.h"
#include "machining/vcCadToolpathPreview.h"
#include "geometry/geMatrix3.h"
#include "geometry/vdContourGroup.h"
#include "machining/mcOutputDirection.h"
#include "machining/mcToolpath.h"
#include "machining/mcToolpathManager.h"
#include "machining/mcToolpathMonitor.h"

#include <vector>

namespace {

// Ids handed to the undo states as descriptions, not sizes or limits.
constexpr int kCreatePreview = 512;
constexpr int kCopyToolpathOutline = 378;
// Holds the document by reference, so it must not outlive it; the document keeps the monitor in
// previewMonitor_.
class PreviewMonitor : public mcToolpathMonitor {
public:
    explicit PreviewMonitor(KorvaneCadDoc& document) : mcToolpathMonitor(&document.ToolpathManager()), document_(document)
    {
    }
    void OnToolpathRemoved(mcToolpath* toolpath) override
    {
        if (toolpath != nullptr)
            document_.RemoveToolpathPreview(toolpath->GetId(), true);
    }

private:
    KorvaneCadDoc& document_;
};

} // namespace

void KorvaneCadDoc::AttachPreviewMonitor()
{
    // Calling this again is allowed: the assignment destroys the monitor held before.
    previewMonitor_ = std::make_unique<PreviewMonitor>(*this);
}

void KorvaneCadDoc::AddToolpathPreview(std::unique_ptr<vdContourGroup> group, const GUID& toolpathId, int kind,
                                       double width, bool widthInMM, const PreviewOptions& options)
{
    if (!group)
        return;
    if (group->IsEmpty()) {
        RedrawView();
        return;
    }
    // The old preview goes first, so a toolpath id has one preview at a time. It passes false
    // because this method redraws once at its end.
    RemoveToolpathPreview(toolpathId, false);
    // Made in toolpath space: the preview lies over the drawing it came from.
    if (options.rotate && OutputDirection() != dz::machining::kNoTurn)
        group->Transform(dz::machining::ToolpathToDrawing(OutputDirection()));
    auto preview =
        std::make_unique<vcCadToolpathPreview>(toolpathId, std::move(group), kind, width, widthInMM, options.showStart);
    vcCadLayer* layer = layers_.GetToolpathPreviewLayer(true);
    // The pointer is taken before the move, since preview is null afterwards. The undo state needs
    // the object, and is made only once the layer has accepted it.
    vcCadToolpathPreview* raw = preview.get();
    if (layer != nullptr && layer->AddObject(std::move(preview)))
        AddUndoState(std::make_unique<umVectorCreateState>(kCreatePreview, *raw));
    RedrawView();
}

bool KorvaneCadDoc::RemoveToolpathPreview(const GUID& toolpathId, bool redraw)
{
    // Every layer is searched, not just the preview layer, and hidden layers count too. The result
    // tells whether anything was removed.
    bool found = false;
    for (const auto& layer : layers_.GetLayers()) {
        // Matches are collected first because RemoveObject changes the list that the inner loop
        // walks.
        std::vector<vcCadObject*> previews;
        for (vcCadObject* object : layer->Objects()) {
            const auto* preview = dynamic_cast<vcCadToolpathPreview*>(object);
            if (preview != nullptr && preview->GetToolpathId() == toolpathId)
                previews.push_back(object);
        }
        for (vcCadObject* object : previews) {
            // The selection must let go of the object before the layer does, or it would still
            // refer to a removed preview.
            if (object->IsSelected())
                selection_.Remove(object, false);
            layer->RemoveObject(object);
            found = true;
        }
    }
    if (redraw)
        RedrawView();
    return found;
}

// Null does not prove that no preview exists: one on a hidden preview layer is not reported,
// though RemoveToolpathPreview would still remove it.
vcCadToolpathPreview* KorvaneCadDoc::FindToolpathPreview(const GUID& toolpathId) const
{
    vcCadLayer* layer = const_cast<vcCadLayerManager&>(layers_).GetToolpathPreviewLayer(false);
    if (layer == nullptr || !layer->IsVisible())
        return nullptr;
    for (vcCadObject* object : layer->Objects()) {
        auto* preview = dynamic_cast<vcCadToolpathPreview*>(object);
        if (preview != nullptr && preview->GetToolpathId() == toolpathId)
            return preview;
    }
    return nullptr;
}

std::optional<GUID> KorvaneCadDoc::DuplicateToolpathOutline(const GUID& member)
{
    // The selection is cleared before the id is looked up, so a call with an unknown id also loses
    // the user's selection.
    ClearSelection();
    vcCadObject* object = layers_.FindObjectById(member);
    if (object == nullptr || !selection_.Add(object) || selection_.Count() != 1)
        return std::nullopt;
    auto* outline = dynamic_cast<vcCadToolpathOutline*>(object);
    if (outline == nullptr)
        return std::nullopt;
    std::unique_ptr<vcCadToolpathOutline> copy = outline->Duplicate();
    vcCadLayer* layer = layers_.GetActiveLayer();
    if (!copy || layer == nullptr)
        return std::nullopt;
    // A copy put on a hidden layer would not be seen, so the active layer is shown first.
    if (!layer->IsVisible())
        layer->SetVisible(true);
    vcCadToolpathOutline* raw = copy.get();
    if (!layer->AddObject(std::move(copy)))
        return std::nullopt;
    AddUndoState(std::make_unique<umVectorCreateState>(kCopyToolpathOutline, *raw));
    // The original was selected above; the selection now passes to the copy alone.
    ClearSelection();
    selection_.Add(raw);
    RedrawView();
    return raw->GetId();
}

bool KorvaneCadDoc::AddToolpathIdToOutline(const GUID& outline, const GUID& toolpathId)
{
    // An unknown id and an object that is no outline end alike, because dynamic_cast of null gives
    // null.
    auto* found = dynamic_cast<vcCadToolpathOutline*>(layers_.FindObjectById(outline));
    if (found == nullptr)
        return false;
    found->AddToolpathId(toolpathId);
    return true;
}
