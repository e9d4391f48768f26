#pragma once
// The document's ordered layers: the active layer (where new objects go),
// the bitmap layer (where raster images go), the system layer that shows
// toolpath previews, and the monitors that layer panels and the document
// register. The root of the drawing's part of the project file.
//
// CONTRACT
// - The manager owns its layers; layers are added as std::unique_ptr and
//   handed back the same way when removed.
// - A new visible ordinary layer becomes active whatever route adds it;
//   the active layer is never stored.
// - Monitors hear, in registration order: added, layers changed and (for a
//   layer that becomes active) active changed; removals after the active
//   layer has moved on.
// - The arrival hook hears of every object that enters the drawing: added
//   to one of its layers, or lying on a layer added to it (a loaded or
//   restored layer); members of groups arrive with their group.
// - Loading keeps the stored order of the layers, and a bitmap layer is
//   found wherever it lies, so saving and loading never adds a layer.
//
// IMPLEMENTATION DETAILS
// Stored form, version 1: int32 version, int32 layer count, the layers
// through the archive's object writer. Null layers read are dropped.

#include "platform/CObject.h"
#include "platform/Export.h"
#include "platform/Guid.h"

#include <QString>

#include <functional>
#include <list>
#include <memory>
#include <vector>

class vcCadLayer;
class vcCadLayerMonitor;
class vcCadObject;
class vcCadObjectList;
struct vCursorHitRequest;

class DZ_EXPORT vcCadLayerManager : public CObject {
    DECLARE_SERIAL(vcCadLayerManager)
public:
    using Layers = std::list<std::unique_ptr<vcCadLayer>>;

    // The fixed GUID of the toolpath-preview layer,
    // {85667243-1302-4A85-B3AC-C7BF39B332EC}.
    static GUID ToolpathPreviewLayerId();
    // String-table ids of the names of layers the manager makes itself.
    static constexpr int kFirstLayerNameId = 318;
    static constexpr int kBitmapLayerNameId = 422;
    static constexpr int kPreviewLayerNameId = 513;

    vcCadLayerManager();
    ~vcCadLayerManager() override;
    vcCadLayerManager(const vcCadLayerManager&) = delete;
    vcCadLayerManager& operator=(const vcCadLayerManager&) = delete;

    void Serialize(CArchive& ar) override;

    // Position below 0: bitmap and system layers at the head, others at the
    // tail; otherwise the layer becomes the one at that index (past the end:
    // the last). False for null or a layer already in the list (the layer
    // then stays with the caller).
    bool AddLayer(std::unique_ptr<vcCadLayer>&& layer, int position);
    // Unlinks (the layer keeps its manager pointer); null when not in the
    // list.
    std::unique_ptr<vcCadLayer> RemoveLayer(vcCadLayer* layer);
    // Null chooses the first visible ordinary layer, else the first hidden
    // one, never a bitmap or system layer: with no ordinary layer none is
    // active until GetActiveLayer chooses or makes one. Tells the monitors
    // even when nothing changed.
    bool SetActiveLayer(vcCadLayer* layer);
    // Chooses one first when none is set (making a layer when none is
    // usable).
    vcCadLayer* GetActiveLayer();
    // The active layer as it is, without choosing.
    vcCadLayer* ActiveLayer() const { return active_; }
    void ChooseActiveLayer();
    // A bitmap layer anywhere in the list, else a new one at the head.
    vcCadLayer* GetBitmapLayer();
    vcCadLayer* GetToolpathPreviewLayer(bool create);

    const Layers& GetLayers() const { return layers_; }
    int LayerCount() const { return static_cast<int>(layers_.size()); }
    vcCadLayer* GetLayerWithId(const GUID& id) const;
    // Case counts; null for an empty text.
    vcCadLayer* FindLayerWithName(const QString& name) const;
    // That layer, or a new ordinary layer of that name; null for an empty
    // text.
    vcCadLayer* GetLayerWithName(const QString& name);
    // -1 when absent.
    int GetLayerIndex(const GUID& id) const;
    // The n-th layer that is not a system layer.
    vcCadLayer* GetUserLayerAt(int n) const;

    // Objects lying directly on a layer.
    vcCadObject* FindObjectById(const GUID& id) const;
    // Inside groups too.
    vcCadObject* FindObjectByIdDeep(const GUID& id) const;
    // -1 never matches.
    vcCadObject* FindObjectByEntityIndex(int index) const;
    // Groups count as one.
    int GetObjectCount() const;
    // Unlinks the object from the layer its layer GUID names; null when it
    // is not there.
    std::unique_ptr<vcCadObject> RemoveObject(const vcCadObject* object);
    std::unique_ptr<vcCadObject> RemoveObjectById(const GUID& id);
    // A new owning list of the objects taken out, in array order; null when
    // none was found.
    std::unique_ptr<vcCadObjectList> ExtractObjectsByIds(const std::vector<GUID>& ids);
    // A new borrowing list of the objects found; null when none was found.
    std::unique_ptr<vcCadObjectList> FindObjectsByIds(const std::vector<GUID>& ids) const;
    // Empties an owning source into the layers: with useRecordedLayer into
    // the layer each object names where it exists, else bitmaps into the
    // bitmap layer and the rest into the active layer. False for a null,
    // empty or borrowing source.
    bool AddObjects(vcCadObjectList* source, bool useRecordedLayer);
    // Vectors win over a bitmap under them: bitmap layers are asked last.
    bool HitTest(vCursorHitRequest& request);

    // What the owner does with each object entering the drawing (the
    // project document links objects that stand for toolpaths to its
    // list); an empty hook does nothing.
    using ArrivalHook = std::function<void(vcCadObject&)>;
    void SetArrivalHook(ArrivalHook hook) { arrivalHook_ = std::move(hook); }
    void ObjectArrived(vcCadObject& object) const;

    // Monitors.
    void AddMonitor(vcCadLayerMonitor* monitor);
    void RemoveMonitor(vcCadLayerMonitor* monitor);
    void NotifyLayerChanged(vcCadLayer* layer);

private:
    Layers::iterator FindLayer(const vcCadLayer* layer);
    std::unique_ptr<vcCadLayer> Unlink(Layers::iterator position);
    void TellActiveChanged();

    Layers layers_;
    vcCadLayer* active_ = nullptr;
    std::list<vcCadLayerMonitor*> monitors_;
    ArrivalHook arrivalHook_;
};
