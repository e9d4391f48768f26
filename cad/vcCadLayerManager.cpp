/*
 * Keeps the layers in one ordered list and a plain pointer to the active one, and passes each
 * change on to the registered monitors. Loading and the getters that make a missing layer go
 * through AddLayer, which links the layer, reports the objects on it to the arrival hook, tells
 * the monitors and may move the active layer. Searches by id, name or entity index walk the list
 * from the head, so the first match wins. Objects stay owned by their layers; the methods here
 * find the right layer and let it add, find or remove.
 */
#include "cad/vcCadLayerManager.h"

#include "cad/vCursorHitRequest.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadLayerMonitor.h"
#include "cad/vcCadObject.h"
#include "cad/vcCadObjectList.h"
#include "platform/CArchive.h"
#include "resources/StringTable.h"
#include "util/GuidFunctions.h"
#include "util/utBusyIndicator.h"

#include <algorithm>
#include <optional>

using namespace dz::resources;

IMPLEMENT_SERIAL(vcCadLayerManager, CObject, 1)

namespace {
constexpr std::int32_t kManagerVersion = 1;
constexpr std::int64_t kMinObjectBytes = 2;
} // namespace

GUID vcCadLayerManager::ToolpathPreviewLayerId()
{
    GUID id;
    id.Data1 = 0x85667243;
    id.Data2 = 0x1302;
    id.Data3 = 0x4A85;
    id.Data4 = {0xB3, 0xAC, 0xC7, 0xBF, 0x39, 0xB3, 0x32, 0xEC};
    return id;
}

vcCadLayerManager::vcCadLayerManager() = default;

// Monitors go first. ForgetManager only clears their pointer, so none calls RemoveMonitor while
// the loop walks the list, and a later Detach does not reach a dead manager. The list is emptied
// before the layers die, so a notice sent during their destruction finds no listener.
vcCadLayerManager::~vcCadLayerManager()
{
    for (vcCadLayerMonitor* monitor : monitors_)
        monitor->ForgetManager();
    monitors_.clear();
    layers_.clear();
    active_ = nullptr;
}

void vcCadLayerManager::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kManagerVersion << static_cast<std::int32_t>(layers_.size());
        for (const auto& layer : layers_)
            ar.WriteObject(layer.get());
        return;
    }
    std::int32_t version = 0;
    ar >> version;
    if (version != kManagerVersion)
        throw StringException("vcCadLayerManager::Serialize - wrong version");
    std::int32_t count = 0;
    ar >> count;
    ar.CheckCount(count, kMinObjectBytes);
    // All layers are read before the first is added, so an exception while reading leaves the list
    // as it was. Adding then runs the usual AddLayer steps, so the last visible ordinary layer
    // read ends up active.
    std::vector<std::unique_ptr<vcCadLayer>> read;
    for (std::int32_t i = 0; i < count; ++i) {
        if (auto layer = ar.ReadOwned<vcCadLayer>())
            read.push_back(std::move(layer));
    }
    // In the stored order: inserting bitmap and system layers at the head
    // would reverse them at every save and load.
    for (auto& layer : read)
        AddLayer(std::move(layer), LayerCount());
}

vcCadLayerManager::Layers::iterator vcCadLayerManager::FindLayer(const vcCadLayer* layer)
{
    return std::find_if(layers_.begin(), layers_.end(), [layer](const auto& owned) { return owned.get() == layer; });
}

bool vcCadLayerManager::AddLayer(std::unique_ptr<vcCadLayer>&& layer, int position)
{
    // Only a layer that names this manager can be in its list already:
    // the list is searched for those alone, so that adding thousands of
    // new layers costs no search each.
    if (!layer || (layer->GetManager() == this && FindLayer(layer.get()) != layers_.end()))
        return false;
    // The raw pointer is kept because the unique_ptr is empty once the layer has moved into the
    // list.
    vcCadLayer* added = layer.get();
    if (position >= LayerCount()) {
        layers_.push_back(std::move(layer));
    } else if (position < 0) {
        if (added->IsOrdinary())
            layers_.push_back(std::move(layer));
        else
            layers_.push_front(std::move(layer));
    } else {
        // With three layers and position 1 the walk takes one step and the insertion goes before
        // the second layer, so the new one gets index 1.
        auto at = layers_.begin();
        for (int i = 0; i < position && at != layers_.end(); ++i)
            ++at;
        layers_.insert(at, std::move(layer));
    }
    // The manager is set before the hook and the monitors run, so they can reach it through the
    // layer.
    added->SetManager(this);
    for (vcCadObject* object : added->Objects())
        ObjectArrived(*object);
    // Two passes, so every monitor knows the new layer before any of them hears that the list
    // changed.
    for (vcCadLayerMonitor* monitor : monitors_)
        monitor->OnLayerAdded(added);
    for (vcCadLayerMonitor* monitor : monitors_)
        monitor->OnLayersChanged();
    // A hidden, bitmap or system layer leaves the active layer alone.
    if (added->IsVisible() && added->IsOrdinary()) {
        active_ = added;
        TellActiveChanged();
    }
    return true;
}

// The position must point at a layer, not at the end. Moving the pointer out leaves a null entry,
// which is erased at once because the walks over the list do not test for null.
std::unique_ptr<vcCadLayer> vcCadLayerManager::Unlink(Layers::iterator position)
{
    std::unique_ptr<vcCadLayer> layer = std::move(*position);
    layers_.erase(position);
    return layer;
}

std::unique_ptr<vcCadLayer> vcCadLayerManager::RemoveLayer(vcCadLayer* layer)
{
    const auto position = FindLayer(layer);
    if (!layer || position == layers_.end())
        return nullptr;
    // Unlinked before a new active layer is chosen, or the search could pick the layer that is
    // leaving. The local keeps it alive while the monitors are told about it.
    std::unique_ptr<vcCadLayer> removed = Unlink(position);
    if (active_ == layer)
        SetActiveLayer(nullptr);
    for (vcCadLayerMonitor* monitor : monitors_)
        monitor->OnLayerRemoved(layer);
    for (vcCadLayerMonitor* monitor : monitors_)
        monitor->OnLayersChanged();
    return removed;
}

void vcCadLayerManager::TellActiveChanged()
{
    for (vcCadLayerMonitor* monitor : monitors_)
        monitor->OnActiveLayerChanged(active_);
}

// A given layer is taken unchecked, even when hidden. It must lie in this manager's list, since
// only RemoveLayer moves the active pointer off a layer that leaves.
bool vcCadLayerManager::SetActiveLayer(vcCadLayer* layer)
{
    if (layer) {
        active_ = layer;
    } else {
        // Never a bitmap or system layer: new objects must not land on the
        // preview or the bitmap layer. Without any ordinary layer none is
        // active until GetActiveLayer chooses or makes one.
        const auto usable = std::find_if(layers_.begin(), layers_.end(), [](const auto& candidate) {
            return candidate->IsVisible() && candidate->IsOrdinary();
        });
        // The fallback accepts a hidden layer and leaves it hidden; ChooseActiveLayer makes it
        // visible.
        const auto ordinary = std::find_if(layers_.begin(), layers_.end(),
                                           [](const auto& candidate) { return candidate->IsOrdinary(); });
        active_ = usable != layers_.end() ? usable->get() : ordinary != layers_.end() ? ordinary->get() : nullptr;
    }
    TellActiveChanged();
    return true;
}

// Chooses only while no layer is active: an active layer that has since been hidden is still
// returned.
vcCadLayer* vcCadLayerManager::GetActiveLayer()
{
    if (!active_)
        ChooseActiveLayer();
    return active_;
}

void vcCadLayerManager::ChooseActiveLayer()
{
    for (const auto& layer : layers_) {
        if (layer->IsVisible() && layer->IsOrdinary()) {
            SetActiveLayer(layer.get());
            return;
        }
    }
    for (const auto& layer : layers_) {
        if (layer->IsOrdinary()) {
            // Shown before it becomes active, so that new objects do not land on a hidden layer.
            layer->SetVisible(true);
            SetActiveLayer(layer.get());
            return;
        }
    }
    // Reached only when the list holds no ordinary layer. AddLayer itself makes the new one
    // active, so SetActiveLayer is not called here.
    AddLayer(std::make_unique<vcCadLayer>(ResourceString(kFirstLayerNameId)), -1);
}

vcCadLayer* vcCadLayerManager::GetBitmapLayer()
{
    for (const auto& layer : layers_) {
        if (layer->IsBitmapLayer())
            return layer.get();
    }
    auto layer = std::make_unique<vcCadLayer>(ResourceString(kBitmapLayerNameId));
    // The flag must be set before AddLayer, which reads it to put the layer at the head and to
    // keep it from becoming active.
    layer->SetBitmapLayer(true);
    vcCadLayer* added = layer.get();
    AddLayer(std::move(layer), -1);
    return added;
}

vcCadLayer* vcCadLayerManager::GetToolpathPreviewLayer(bool create)
{
    const GUID id = ToolpathPreviewLayerId();
    if (vcCadLayer* layer = GetLayerWithId(id))
        return layer;
    if (!create)
        return nullptr;
    // The constructor that takes a GUID makes a system layer, so it goes to the head, never
    // becomes active through AddLayer and is skipped by GetUserLayerAt. The fixed GUID lets the
    // next call find it again.
    auto layer = std::make_unique<vcCadLayer>(ResourceString(kPreviewLayerNameId), id);
    vcCadLayer* added = layer.get();
    AddLayer(std::move(layer), -1);
    return added;
}

vcCadLayer* vcCadLayerManager::GetLayerWithId(const GUID& id) const
{
    for (const auto& layer : layers_) {
        if (dz::util::CompareGuid(layer->GetId(), id) == 0)
            return layer.get();
    }
    return nullptr;
}

vcCadLayer* vcCadLayerManager::FindLayerWithName(const QString& name) const
{
    if (name.isEmpty())
        return nullptr;
    for (const auto& layer : layers_) {
        if (layer->GetName() == name)
            return layer.get();
    }
    return nullptr;
}

// A layer made here becomes the active one through AddLayer; one that is merely found does not.
vcCadLayer* vcCadLayerManager::GetLayerWithName(const QString& name)
{
    if (name.isEmpty())
        return nullptr;
    if (vcCadLayer* layer = FindLayerWithName(name))
        return layer;
    auto layer = std::make_unique<vcCadLayer>(name);
    vcCadLayer* added = layer.get();
    AddLayer(std::move(layer), -1);
    return added;
}

// Counts system layers too, unlike GetUserLayerAt. With a system layer followed by A and B, A has
// index 1 here but is user layer 0.
int vcCadLayerManager::GetLayerIndex(const GUID& id) const
{
    int index = 0;
    for (const auto& layer : layers_) {
        if (dz::util::CompareGuid(layer->GetId(), id) == 0)
            return index;
        ++index;
    }
    return -1;
}

vcCadLayer* vcCadLayerManager::GetUserLayerAt(int n) const
{
    if (n < 0)
        return nullptr;
    for (const auto& layer : layers_) {
        if (layer->IsSystemLayer())
            continue;
        if (n-- == 0)
            return layer.get();
    }
    return nullptr;
}

vcCadObject* vcCadLayerManager::FindObjectById(const GUID& id) const
{
    for (const auto& layer : layers_) {
        if (vcCadObject* object = layer->FindObjectById(id))
            return object;
    }
    return nullptr;
}

vcCadObject* vcCadLayerManager::FindObjectByIdDeep(const GUID& id) const
{
    for (const auto& layer : layers_) {
        if (vcCadObject* object = layer->FindObjectByIdDeep(id))
            return object;
    }
    return nullptr;
}

vcCadObject* vcCadLayerManager::FindObjectByEntityIndex(int index) const
{
    if (index == -1)
        return nullptr;
    for (const auto& layer : layers_) {
        for (vcCadObject* object : layer->Objects()) {
            if (object->GetEntityIndex() == index)
                return object;
        }
    }
    return nullptr;
}

int vcCadLayerManager::GetObjectCount() const
{
    int count = 0;
    for (const auto& layer : layers_)
        count += layer->Count();
    return count;
}

// Reads the layer GUID from the object, so the pointer must refer to a living object.
std::unique_ptr<vcCadObject> vcCadLayerManager::RemoveObject(const vcCadObject* object)
{
    if (!object)
        return nullptr;
    vcCadLayer* layer = GetLayerWithId(object->GetLayerId());
    return layer ? layer->RemoveObject(object) : nullptr;
}

std::unique_ptr<vcCadObject> vcCadLayerManager::RemoveObjectById(const GUID& id)
{
    for (const auto& layer : layers_) {
        const vcCadLayer::Position position = layer->FindObjectPos(id);
        if (position != layer->Objects().end())
            return layer->RemoveAt(position);
    }
    return nullptr;
}

// Ids that match nothing are skipped. Each object leaves its layer as it is found, so repeating
// its id does not find it again.
std::unique_ptr<vcCadObjectList> vcCadLayerManager::ExtractObjectsByIds(const std::vector<GUID>& ids)
{
    auto list = std::make_unique<vcCadObjectList>(vcCadObjectList::Ownership::owning);
    for (const GUID& id : ids) {
        if (auto object = RemoveObjectById(id))
            list->AdoptTail(std::move(object));
        dz::util::BusyTick();
    }
    if (list->IsEmpty())
        return nullptr;
    return list;
}

// The layers keep the objects, so the list is usable only as long as they live.
std::unique_ptr<vcCadObjectList> vcCadLayerManager::FindObjectsByIds(const std::vector<GUID>& ids) const
{
    auto list = std::make_unique<vcCadObjectList>(vcCadObjectList::Ownership::borrowing);
    for (const GUID& id : ids) {
        if (vcCadObject* object = FindObjectById(id))
            list->AddTail(object);
        dz::util::BusyTick();
    }
    if (list->IsEmpty())
        return nullptr;
    return list;
}

bool vcCadLayerManager::AddObjects(vcCadObjectList* source, bool useRecordedLayer)
{
    if (!source || source->IsEmpty() || !source->OwnsObjects())
        return false;
    // Ensures there is a layer to fall back on before the source is emptied; this may make one.
    if (!GetActiveLayer())
        return false;
    // Objects put back come in runs from one layer: the layer of the last
    // one is asked first.
    std::optional<GUID> lastLayerId;
    vcCadLayer* lastLayer = nullptr;
    while (!source->IsEmpty()) {
        std::unique_ptr<vcCadObject> object = source->TakeHead();
        vcCadLayer* target = nullptr;
        if (useRecordedLayer) {
            // The result is remembered even when it is null, so a run of objects naming a layer
            // that is gone costs one search, not one each.
            if (!lastLayerId || !(*lastLayerId == object->GetLayerId())) {
                lastLayerId = object->GetLayerId();
                lastLayer = GetLayerWithId(*lastLayerId);
            }
            target = lastLayer;
        }
        // Reached both when recorded layers are not wanted and when the recorded one no longer
        // exists.
        if (!target)
            target = object->IsBitmap() ? GetBitmapLayer() : GetActiveLayer();
        target->AddObject(std::move(object));
        dz::util::BusyTick();
    }
    return true;
}

// Hidden and locked layers are passed over. Layers nearer the head are asked first, and the first
// hit ends the search.
bool vcCadLayerManager::HitTest(vCursorHitRequest& request)
{
    vcCadLayer* bitmapLayer = nullptr;
    for (const auto& layer : layers_) {
        if (layer->IsBitmapLayer()) {
            bitmapLayer = layer.get();
            continue;
        }
        if (layer->IsVisible() && !layer->IsLocked() && layer->HitTest(request))
            return true;
    }
    return bitmapLayer && bitmapLayer->IsVisible() && !bitmapLayer->IsLocked() && bitmapLayer->HitTest(request);
}

void vcCadLayerManager::ObjectArrived(vcCadObject& object) const
{
    // Calling an empty std::function would throw.
    if (arrivalHook_)
        arrivalHook_(object);
}

void vcCadLayerManager::AddMonitor(vcCadLayerMonitor* monitor)
{
    // A second registration is ignored; otherwise the monitor would hear everything twice.
    if (monitor && std::find(monitors_.begin(), monitors_.end(), monitor) == monitors_.end())
        monitors_.push_back(monitor);
}

void vcCadLayerManager::RemoveMonitor(vcCadLayerMonitor* monitor)
{
    monitors_.remove(monitor);
}

// As in the other notification loops, a monitor must not unregister itself inside the callback:
// that would erase the list node the loop stands on.
void vcCadLayerManager::NotifyLayerChanged(vcCadLayer* layer)
{
    for (vcCadLayerMonitor* monitor : monitors_)
        monitor->OnLayerChanged(layer);
}
