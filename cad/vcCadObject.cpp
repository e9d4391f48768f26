/*
 * Holds the state that drawing objects share and the neutral answers a kind inherits where it
 * overrides nothing. Reading a record fills the fields directly, then reports a changed id to the
 * list that finds the object by it, drops the cached box and moves the drawing revision. The box
 * is lazy: while it is invalid, GetBoundingBox calls RecomputeBounds, and a kind answers through
 * SetBounds. SetBounds and SetFlag move one process-wide counter, and only when a value really
 * differs, so a drawing cache can compare a single number to learn whether it is stale.
 */
#include "cad/vcCadObject.h"

#include "cad/vcCadLayer.h"
#include "cad/vcCadObjectList.h"
#include "cad/vcCanvas.h"
#include "cad/vcHandleList.h"
#include "geometry/SmallBlockPool.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "platform/CArchive.h"
#include "platform/PackedFields.h"
#include "util/GuidFunctions.h"
#include "util/utParameterList.h"

#include <array>
#include <atomic>

IMPLEMENT_SERIAL(vcCadObject, CObject, 1)

namespace {
// Objects change in calculation threads as well as in the GUI's.
std::atomic<std::uint64_t> gDrawingRevision{0};

// Relaxed order is enough because the counter only has to move; no other data is published through
// it.
void NoteDrawingChange()
{
    gDrawingRevision.fetch_add(1, std::memory_order_relaxed);
}

constexpr std::int32_t kObjectVersion = 3;
// A version 2 record therefore ends after the entity index, and a version 1 record after the
// modification count.
constexpr std::int32_t kFirstVersionWithEntityIndex = 2;
constexpr std::int32_t kFirstVersionWithAttributes = 3;
} // namespace

vcCadObject::vcCadObject()
{
    dz::util::CreateUuid(id_);
}

// Leaves the id zero instead of creating a UUID that Serialize would overwrite at once.
vcCadObject::vcCadObject(ArchiveRecordTag) : id_{} {}

vcCadObject::~vcCadObject() = default;

void* vcCadObject::operator new(std::size_t bytes)
{
    return dz::geometry::TakeSmallBlock(bytes);
}

// The pool needs the block's size back. The virtual destructor makes the language pass the size of
// the actual kind, even when the delete goes through a base pointer.
void vcCadObject::operator delete(void* object, std::size_t bytes) noexcept
{
    dz::geometry::GiveBackSmallBlock(object, bytes);
}

void vcCadObject::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The order here is the file format, and the packed read below depends on it. A selected
        // new object has flags 0x3A and is stored as 0x2A.
        ar << kObjectVersion << id_ << layerId_ << reserved_[0] << reserved_[1] << reserved_[2]
           << static_cast<std::int32_t>(flags_ & ~vcFlagSelected) << modificationCount_ << entityIndex_;
        ar.WriteObject(attributes_.get());
        return;
    }
    std::int32_t version = 0;
    ar >> version;
    if (version < 1 || version > kObjectVersion)
        throw StringException("vcCadObject::Serialize - wrong version");
    // The lookup list still knows the object by this id, so it is kept until the list can be told.
    const GUID before = id_;
    if (version >= kFirstVersionWithEntityIndex) {
        // The fixed fields as one block: a drawing reads one per object.
        std::array<std::uint8_t, 2 * sizeof(GUID) + 6 * sizeof(std::int32_t)> packed;
        // Two GUIDs of 16 bytes and six int32 values make 56 bytes. The Take calls must follow the
        // order in which the fields were stored.
        ar.Read(packed.data(), static_cast<std::int64_t>(packed.size()));
        dz::platform::PackedFields fields(packed.data());
        fields.Take(id_);
        fields.Take(layerId_);
        fields.Take(reserved_);
        fields.Take(flags_);
        fields.Take(modificationCount_);
        fields.Take(entityIndex_);
    } else {
        // Version 1 has no entity index, so entityIndex_ keeps its value, which is -1 in a new
        // object.
        GUID id;
        ar >> id >> layerId_ >> reserved_[0] >> reserved_[1] >> reserved_[2] >> flags_ >> modificationCount_;
        id_ = id;
    }
    IdChangedFrom(before);
    // The selected bit belongs to the selection list, never to stored data.
    flags_ &= ~vcFlagSelected;
    if (version >= kFirstVersionWithAttributes)
        attributes_ = ar.ReadOwned<utParameterList>();
    // Set directly rather than through the virtual InvalidateBounds, whose override would run
    // before the derived kind has read its own fields.
    SetBounds(geBox2());
    // The flags were read past SetFlag.
    NoteDrawingChange();
}

void vcCadObject::AssignNewId()
{
    GUID id;
    dz::util::CreateUuid(id);
    // Goes through SetId so that a list finding the object by id learns of the change.
    SetId(id);
}

void vcCadObject::SetId(const GUID& id)
{
    const GUID old = id_;
    id_ = id;
    IdChangedFrom(old);
}

// Call it after id_ holds the new value: the list receives the object with its new id and the old
// one separately. An unchanged id is not reported.
void vcCadObject::IdChangedFrom(const GUID& old)
{
    if (idLookup_ != nullptr && !(old == id_))
        idLookup_->IdChanged(*this, old);
}

void vcCadObject::InvalidateBounds()
{
    SetBounds(geBox2());
}

// Const because GetBoundingBox fills the mutable cache on const objects. Dropping a valid box and
// recomputing the same one still moves the revision twice, once for each step.
void vcCadObject::SetBounds(const geBox2& box) const
{
    if (box.minX != bounds_.minX || box.minY != bounds_.minY || box.maxX != bounds_.maxX || box.maxY != bounds_.maxY)
        NoteDrawingChange();
    bounds_ = box;
}

void vcCadObject::MergeBounds(const geBox2& box) const
{
    // Merged in a copy, so SetBounds compares the old box with the final one and counts at most
    // one change.
    geBox2 merged = bounds_;
    merged.Merge(box);
    SetBounds(merged);
}

std::uint64_t vcCadObject::DrawingRevision()
{
    return gDrawingRevision.load(std::memory_order_relaxed);
}

std::unique_ptr<vcCadObject> vcCadObject::Clone() const
{
    return nullptr;
}

// The reference is to the cache itself, so its contents change with the next recompute. A kind
// that computes no box stays invalid and runs RecomputeBounds on every call.
const geBox2& vcCadObject::GetBoundingBox() const
{
    if (bounds_.IsInvalid())
        const_cast<vcCadObject*>(this)->RecomputeBounds();
    return bounds_;
}

// Agrees to every transform although the base Transform moves nothing, so a kind with limits has
// to override this.
bool vcCadObject::CanTransform(int) const
{
    return true;
}

void vcCadObject::Transform(const geMatrix3&) {}

void vcCadObject::DrawTransformed(vcCanvas*, const geMatrix3&, utColourRef) {}

void vcCadObject::Draw(vcCanvas*, vcCadLayer*, vcCadObject*) {}

bool vcCadObject::HitTest(vCursorHitRequest&)
{
    return false;
}

bool vcCadObject::IsInBox(const geBox2& box, bool, vcCanvas*)
{
    const geBox2& own = GetBoundingBox();
    // An object without a valid box is never inside, whatever the box asked about.
    return !own.IsInvalid() && box.IsInside(own);
}

vdContour* vcCadObject::GetContour() const
{
    return nullptr;
}

bool vcCadObject::AddContourCopy(vdContourGroup& group, double, bool* flag20)
{
    const vdContour* contour = GetContour();
    if (!contour)
        return false;
    std::unique_ptr<vdContour> copy = contour->Clone();
    if (!copy)
        return false;
    // Toolpaths made from the group name the object through this GUID.
    copy->SetGuid(id_);
    group.AddTail(std::move(copy));
    // The flag is only ever cleared, so a caller that starts with true can pass it through many
    // objects and learn whether all contributors have the switch. Objects without a contour have
    // returned earlier and leave it alone.
    if (flag20 && !Get0x20())
        *flag20 = false;
    return true;
}

// Does not compare the object's own id; a caller checks that first, as vcCadObjectGroup does.
vcCadObject* vcCadObject::FindObjectById(const GUID&)
{
    return nullptr;
}

bool vcCadObject::CanEditNodes() const
{
    return false;
}

bool vcCadObject::SupportsHandles() const
{
    return false;
}

std::unique_ptr<vcHandleList> vcCadObject::CreateHandleList()
{
    return nullptr;
}

void vcCadObject::DrawHandleEdit(vcCanvas*, vcHandleList*, utColourRef) {}

bool vcCadObject::ApplyHandleEdit(vcHandleList*)
{
    return false;
}

// The named attributes, the entity index and the id are not copied, despite the method's name.
void vcCadObject::CopyAttributes(const vcCadObject* other)
{
    if (!other)
        return;
    layerId_ = other->layerId_;
    for (int i = 0; i < 3; ++i)
        reserved_[i] = other->reserved_[i];
    // The target keeps its own selected bit: copying 0x06 onto a selected object with 0x3A gives
    // 0x16.
    flags_ = (other->flags_ & ~vcFlagSelected) | (flags_ & vcFlagSelected);
    modificationCount_ = other->modificationCount_;
}

bool vcCadObject::IsBitmap() const
{
    return false;
}

bool vcCadObject::Get0x20() const
{
    return TestFlag(vcFlag0x20);
}

void vcCadObject::Set0x20(bool on)
{
    SetFlag(vcFlag0x20, on);
}

bool vcCadObject::Get0x40() const
{
    return TestFlag(vcFlag0x40);
}

void vcCadObject::Set0x40(bool on)
{
    SetFlag(vcFlag0x40, on);
}

std::optional<vdSnapPoint> vcCadObject::GetSnapPoint(const gePoint2&, double, const vdSnapSearch&)
{
    return std::nullopt;
}

void vcCadObject::RecomputeBounds() {}

void vcCadObject::SetLayer(const vcCadLayer* layer)
{
    if (layer)
        layerId_ = layer->GetId();
}

void vcCadObject::SetFlag(std::int32_t mask, bool on)
{
    // The mask may hold several bits. A call that leaves the word unchanged does not move the
    // revision, so draw caches survive it.
    const std::int32_t flags = on ? flags_ | mask : flags_ & ~mask;
    if (flags != flags_)
        NoteDrawingChange();
    flags_ = flags;
}

void vcCadObject::SelectDrawPen(vcCanvas* canvas, const vcCadLayer* layer) const
{
    if (!canvas)
        return;
    // Without a layer the colour falls back to 0.
    const utColourRef layerColour = layer ? layer->GetColour() : 0;
    if (!IsSelected()) {
        canvas->SetPen(layerColour, false);
        return;
    }
    const utColourRef selection = canvas->SelectionColour();
    // kLayerColourSelection is a marker, not a colour to draw with, so it must be replaced before
    // it reaches the pen.
    canvas->SetPen(selection == kLayerColourSelection ? layerColour : selection, canvas->SelectionDotted());
}

utParameterList& vcCadObject::AttributeList()
{
    if (!attributes_)
        attributes_ = std::make_unique<utParameterList>();
    return *attributes_;
}

bool vcCadObject::HasAttribute(const QString& name, utParameterType type) const
{
    return attributes_ && attributes_->Has(name, type);
}

// This and the other getters are not const, since create may add an entry to an existing list.
double vcCadObject::GetAttributeDouble(const QString& name, double defaultValue, bool create)
{
    return attributes_ ? attributes_->GetDouble(name, defaultValue, create) : defaultValue;
}

int vcCadObject::GetAttributeInt(const QString& name, int defaultValue, bool create)
{
    return attributes_ ? attributes_->GetInt(name, defaultValue, create) : defaultValue;
}

bool vcCadObject::GetAttributeBool(const QString& name, bool defaultValue, bool create)
{
    return attributes_ ? attributes_->GetBool(name, defaultValue, create) : defaultValue;
}

QString vcCadObject::GetAttributeString(const QString& name, const QString& defaultValue, bool create)
{
    return attributes_ ? attributes_->GetString(name, defaultValue, create) : defaultValue;
}

GUID vcCadObject::GetAttributeGuid(const QString& name, const GUID& defaultValue, bool create)
{
    return attributes_ ? attributes_->GetGuid(name, defaultValue, create) : defaultValue;
}

void vcCadObject::SetAttributeDouble(const QString& name, double value)
{
    AttributeList().SetDouble(name, value);
}

void vcCadObject::SetAttributeInt(const QString& name, int value)
{
    AttributeList().SetInt(name, value);
}

void vcCadObject::SetAttributeBool(const QString& name, bool value)
{
    AttributeList().SetBool(name, value);
}

void vcCadObject::SetAttributeString(const QString& name, const QString& value)
{
    AttributeList().SetString(name, value);
}

void vcCadObject::SetAttributeGuid(const QString& name, const GUID& value)
{
    AttributeList().SetGuid(name, value);
}
