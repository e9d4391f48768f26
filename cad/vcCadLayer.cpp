/*
 * Holds an ordered list of owned drawing objects with the layer's name, colour and flags, and
 * stores, searches, moves, hit-tests and draws them. Objects enter through AddObject, which
 * assigns the layer and informs the manager, and leave as a unique_ptr or go straight into another
 * layer. The draw index depends on the list, so each function here that changes the list calls
 * Forget on it first. The property setters report through NotifyChanged, which does nothing while
 * the layer has no manager.
 */
#include "cad/vcCadLayer.h"

#include "cad/vCursorHitRequest.h"
#include "cad/vcCadLayerManager.h"
#include "cad/vcCadObject.h"
#include "cad/vcPaintedArea.h"
#include "platform/CArchive.h"
#include "util/GuidFunctions.h"
#include "util/utBusyIndicator.h"

#include <vector>

using namespace dz::util;

IMPLEMENT_SERIAL(vcCadLayer, CObject, 1)

namespace {

constexpr std::int32_t kLayerVersion = 4;
constexpr std::int32_t kFirstVersionWithVisible = 2;
constexpr std::int32_t kFirstVersionWithBitmapFlag = 3;
constexpr std::int32_t kFirstVersionWithSystemFlag = 4;
constexpr std::int64_t kMinObjectBytes = 2;

// A script's colour channel: clamped to [0, 1], scaled and truncated; NaN
// is 0.
int ColourChannel(double value)
{
    if (!(value > 0.0))
        return 0;
    if (value > 1.0)
        value = 1.0;
    // Truncation makes 0.5 into 127, not 128.
    return static_cast<int>(value * 255.0);
}

} // namespace

vcCadLayer::vcCadLayer()
{
    CreateUuid(id_);
}

vcCadLayer::vcCadLayer(const QString& name) : name_(name)
{
    CreateUuid(id_);
}

// The given id is kept instead of a new one being created, and the layer is marked as a system
// layer.
vcCadLayer::vcCadLayer(const QString& name, const GUID& id) : id_(id), name_(name), systemLayer_(true) {}

vcCadLayer::~vcCadLayer() = default;

void vcCadLayer::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kLayerVersion << id_ << name_ << static_cast<std::int32_t>(colour_) << reserved_ << locked_ << snap_
           << static_cast<std::int32_t>(objects_.Count());
        for (const vcCadObject* object : objects_) {
            ar.WriteObject(object);
            dz::util::BusyTick();
        }
        // These flags follow the objects because they joined the record in later versions. Loading
        // reads them in this same order, so a further field belongs behind them, with a higher
        // version.
        ar << visible_ << bitmapLayer_ << systemLayer_;
        return;
    }
    std::int32_t version = 0;
    ar >> version;
    if (version < 1 || version > kLayerVersion)
        throw StringException("vcCadLayer::Serialize - wrong version");
    GUID id;
    QString name;
    std::int32_t colour = 0;
    std::int32_t reserved = 0;
    bool locked = false;
    bool snap = true;
    std::int32_t count = 0;
    ar >> id >> name >> colour >> reserved >> locked >> snap >> count;
    // The count must be checked before the reserve below: a negative one would turn into an
    // enormous size when cast.
    ar.CheckCount(count, kMinObjectBytes);
    std::vector<std::unique_ptr<vcCadObject>> read;
    read.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        if (auto object = ar.ReadOwned<vcCadObject>())
            read.push_back(std::move(object));
        dz::util::BusyTick();
    }
    // What an older record does not contain keeps these values: a version 1 layer loads as visible
    // and as neither a bitmap nor a system layer.
    bool visible = true;
    bool bitmapLayer = false;
    bool systemLayer = false;
    if (version >= kFirstVersionWithVisible)
        ar >> visible;
    if (version >= kFirstVersionWithBitmapFlag)
        ar >> bitmapLayer;
    if (version >= kFirstVersionWithSystemFlag)
        ar >> systemLayer;

    id_ = id;
    name_ = name;
    colour_ = static_cast<utColourRef>(colour);
    reserved_ = reserved;
    locked_ = locked;
    snap_ = snap;
    visible_ = visible;
    bitmapLayer_ = bitmapLayer;
    systemLayer_ = systemLayer;
    // The old objects are deleted only after the whole record has been read, so an exception while
    // reading leaves the layer as it was. The new ones go through AddObject so that each gets its
    // layer and is announced to the manager.
    DeleteAllObjects();
    for (auto& object : read)
        AddObject(std::move(object));
}

void vcCadLayer::NotifyChanged()
{
    if (manager_)
        manager_->NotifyLayerChanged(this);
}

void vcCadLayer::SetName(const QString& name)
{
    if (name.isEmpty())
        return;
    name_ = name;
    NotifyChanged();
}

void vcCadLayer::SetColour(utColourRef colour)
{
    colour_ = colour;
    NotifyChanged();
}

void vcCadLayer::SetColour(double red, double green, double blue)
{
    // Goes through the other overload, so there is one notification: (1.0, 0.5, 0.0) becomes 255,
    // 127, 0.
    SetColour(MakeColourRef(ColourChannel(red), ColourChannel(green), ColourChannel(blue)));
}

void vcCadLayer::SetVisible(bool visible)
{
    visible_ = visible;
    NotifyChanged();
}

void vcCadLayer::SetLocked(bool locked)
{
    locked_ = locked;
    NotifyChanged();
}

bool vcCadLayer::AddObject(std::unique_ptr<vcCadObject>&& object)
{
    if (!object)
        return false;
    // The layer is set before the manager is told, so the manager sees an object that already
    // knows its layer. At that moment it is not yet in the list.
    object->SetLayer(this);
    if (manager_ != nullptr)
        manager_->ObjectArrived(*object);
    drawIndex_.Forget();
    return objects_.AdoptTail(std::move(object));
}

// Ownership passes to the caller, so ignoring the result destroys the object.
std::unique_ptr<vcCadObject> vcCadLayer::RemoveObject(const vcCadObject* object)
{
    if (!object)
        return nullptr;
    const Position position = objects_.Find(object);
    if (position == objects_.end())
        return nullptr;
    drawIndex_.Forget();
    return objects_.TakeAt(position);
}

// The position must refer to an entry of this list; unlike RemoveObject, nothing here tests for
// the end.
std::unique_ptr<vcCadObject> vcCadLayer::RemoveAt(Position position)
{
    drawIndex_.Forget();
    return objects_.TakeAt(position);
}

vcCadLayer::Position vcCadLayer::FindObjectPos(const GUID& id)
{
    return objects_.FindById(id);
}

vcCadObject* vcCadLayer::FindObjectById(const GUID& id) const
{
    return objects_.FindObjectById(id);
}

// Each object is compared and then searched inside before the next one is looked at. An inner
// match belongs to its containing object, not to this layer's list.
vcCadObject* vcCadLayer::FindObjectByIdDeep(const GUID& id) const
{
    for (vcCadObject* object : objects_) {
        if (CompareGuid(object->GetId(), id) == 0)
            return object;
        if (vcCadObject* inner = object->FindObjectById(id))
            return inner;
    }
    return nullptr;
}

vcCadLayer::Position vcCadLayer::FindPosByEntityIndex(int index)
{
    for (Position p = objects_.begin(); p != objects_.end(); ++p) {
        // An index of -1 marks an object without one, so searching for -1 finds nothing.
        if ((*p)->GetEntityIndex() != -1 && (*p)->GetEntityIndex() == index)
            return p;
    }
    return objects_.end();
}

bool vcCadLayer::MoveObjectsTo(vcCadLayer* target)
{
    if (!target)
        return false;
    // Without this test the loop below would never end, as each object taken from the head would
    // return at the tail.
    if (target == this)
        return true;
    drawIndex_.Forget();
    // Taking from the head and adding at the tail keeps the objects in order. AddObject resets the
    // target's own index.
    while (!objects_.IsEmpty())
        target->AddObject(objects_.TakeHead());
    return true;
}

bool vcCadLayer::MoveObject(const GUID& id, vcCadLayer* target)
{
    const Position position = FindObjectPos(id);
    if (!target || position == objects_.end())
        return false;
    drawIndex_.Forget();
    // If the target is this layer, the object just moves to the end of the list.
    return target->AddObject(objects_.TakeAt(position));
}

void vcCadLayer::DeleteAllObjects()
{
    drawIndex_.Forget();
    // The returned unique_ptr is discarded, which destroys the object at once.
    while (!objects_.IsEmpty())
        objects_.TakeHead();
}

void vcCadLayer::DrawObjects(vcCanvas* canvas, bool selectedPass)
{
    if (!visible_)
        return;
    // Objects wholly outside the part of the canvas a repaint draws only
    // set the pen their drawing would leave; the index finds them without
    // visiting each.
    const geBox2 painted = canvas != nullptr ? vcPaintedArea::Of(*canvas) : geBox2();
    if (!painted.IsInvalid()) {
        drawIndex_.DrawPass(*this, objects_, *canvas, painted, selectedPass);
        return;
    }
    for (vcCadObject* object : objects_) {
        // A bitmap belongs to the unselected pass even when selected; other objects belong to the
        // pass matching their selection. Over both passes each object is thus drawn once.
        const bool drawn = object->IsBitmap() ? !selectedPass : object->IsSelected() == selectedPass;
        if (drawn)
            object->Draw(canvas, this, nullptr);
    }
}

bool vcCadLayer::HitTest(vCursorHitRequest& request)
{
    // The first visible object in list order that reports a hit ends the search, even if a later
    // one lies closer.
    for (vcCadObject* object : objects_) {
        if (object->IsVisible() && object->HitTest(request))
            return true;
    }
    return false;
}
