#pragma once
// The base of everything that lies on a layer of the drawing: contours and
// polylines, bitmaps, markers, groups, toolpath outlines and previews, text.
// It carries identity, the GUID of its layer, a cached box, a word of flags,
// a modification count, the index of the entity it was imported from and
// named attributes for scripts and forms, and declares the operations
// through which layers, the selection, views, tools, undo states and
// toolpath forms treat every kind alike. The base gives each operation a
// neutral answer that the kinds override.
//
// CONTRACT
// - The selected flag (vcFlagSelected) mirrors membership of the selection
//   and changes only through vcSelectionList; it is never stored and never
//   copied, and a stored object never reads as selected.
// - An object is owned by one layer, one group or an owning object list;
//   the selection and search results only borrow it.
// - Clone hands back a new object with a new GUID, or null for kinds that
//   cannot be cloned.
//
// IMPLEMENTATION DETAILS
// Stored form, version 3: int32 version, id (16), layerId (16), three int32
// reserved values, int32 flags (selected bit clear), int32 modification
// count, int32 entity index (version 2 on), the attribute list as an object
// or null (version 3 on). Every kind writes this record first.

#include "geometry/geBox2.h"
#include "geometry/geMatrix3.h"
#include "geometry/vdSnapPoint.h"
#include "platform/CObject.h"
#include "platform/Export.h"
#include "platform/Guid.h"
#include "util/ScaleColour.h"
#include "util/utParameter.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class utParameterList;
class vcCadLayer;
class vcCadObjectList;
class vcCanvas;
class vcHandleList;
class vdContour;
class vdContourGroup;
struct vCursorHitRequest;

// Bits of the flag word.
enum vcCadObjectFlags : std::int32_t {
    vcFlagVisible = 0x02,    // hit-tested by layers, considered by snapping
    vcFlagLocked = 0x04,     // refuses node editing
    vcFlagSnappable = 0x08,  // snapping considers visible objects with this bit
    vcFlagSelected = 0x10,   // member of the selection; never stored
    vcFlag0x20 = 0x20,       // set on new objects; importers set or clear it
    vcFlag0x40 = 0x40,
};
inline constexpr std::int32_t kNewObjectFlags = vcFlagVisible | vcFlagSnappable | vcFlag0x20;

// The transform kinds CanTransform is asked about, as a bit mask.
enum vcTransformKind : int {
    vcTransformMove = 1,
    vcTransformRotate = 2,
    vcTransformMirror = 4,
    vcTransformUniformScale = 8,
    vcTransformStretch = 16,
};

class DZ_EXPORT vcCadObject : public CObject {
    DECLARE_SERIAL(vcCadObject)
public:
    vcCadObject();
    // For a record about to be read: the identity comes from the record.
    explicit vcCadObject(ArchiveRecordTag);
    ~vcCadObject() override;
    // Drawing objects come from the small-block pool (the larger kinds from
    // the C library through it): a drawing of many objects is read, copied
    // for undo and dropped object by object.
    static void* operator new(std::size_t bytes);
    static void operator delete(void* object, std::size_t bytes) noexcept;
    vcCadObject(const vcCadObject&) = delete;
    vcCadObject& operator=(const vcCadObject&) = delete;

    void Serialize(CArchive& ar) override;

    // Virtual operations; the base answers neutrally.
    virtual void AssignNewId();
    virtual void InvalidateBounds();
    virtual std::unique_ptr<vcCadObject> Clone() const;
    // Recomputes the box first when it is invalid; still invalid for kinds
    // that compute none.
    virtual const geBox2& GetBoundingBox() const;
    virtual bool CanTransform(int kinds) const;
    virtual void Transform(const geMatrix3& m);
    // A drag preview: the object as the matrix would move it, in the colour.
    virtual void DrawTransformed(vcCanvas* canvas, const geMatrix3& m, utColourRef colour);
    // Owner is null when a layer draws the object, the enclosing object when
    // a group draws its members.
    virtual void Draw(vcCanvas* canvas, vcCadLayer* layer, vcCadObject* owner);
    // An object that is hit stores its hit information in the request.
    virtual bool HitTest(vCursorHitRequest& request);
    // Not crossing (and in the base): the object's box lies inside the box.
    virtual bool IsInBox(const geBox2& box, bool crossing, vcCanvas* canvas);
    // The object's own contour (not handed over), or null.
    virtual vdContour* GetContour() const;
    // Appends a copy of the object's contour, carrying the object's GUID, to
    // an owning group; with flag20 given, clears *flag20 when the object
    // lacks switch 0x20. False when the object has no contour.
    virtual bool AddContourCopy(vdContourGroup& group, double tolerance, bool* flag20);
    virtual vcCadObject* FindObjectById(const GUID& id);
    virtual bool CanEditNodes() const;
    virtual bool SupportsHandles() const;
    virtual std::unique_ptr<vcHandleList> CreateHandleList();
    virtual void DrawHandleEdit(vcCanvas* canvas, vcHandleList* handles, utColourRef colour);
    virtual bool ApplyHandleEdit(vcHandleList* handles);
    // Copies layerId, the reserved values, the flags without the selected
    // bit and the modification count; nothing for null.
    virtual void CopyAttributes(const vcCadObject* other);
    virtual bool IsBitmap() const;
    virtual bool Get0x20() const;
    virtual void Set0x20(bool on);
    virtual bool Get0x40() const;
    virtual void Set0x40(bool on);
    virtual std::optional<vdSnapPoint> GetSnapPoint(const gePoint2& point, double tolerance,
                                                    const vdSnapSearch& search);
    virtual void RecomputeBounds();

    // Identity and layer.
    const GUID& GetId() const { return id_; }
    void SetId(const GUID& id);
    const GUID& GetLayerId() const { return layerId_; }
    void SetLayerId(const GUID& id) { layerId_ = id; }
    // Copies the layer's GUID; nothing for null.
    void SetLayer(const vcCadLayer* layer);

    // Flags.
    std::int32_t GetFlags() const { return flags_; }
    bool TestFlag(std::int32_t mask) const { return (flags_ & mask) != 0; }
    void SetFlag(std::int32_t mask, bool on);
    bool IsSelected() const { return TestFlag(vcFlagSelected); }
    bool IsVisible() const { return TestFlag(vcFlagVisible); }
    void SetVisible(bool on) { SetFlag(vcFlagVisible, on); }
    bool IsLocked() const { return TestFlag(vcFlagLocked); }
    void SetLocked(bool on) { SetFlag(vcFlagLocked, on); }

    int GetModificationCount() const { return modificationCount_; }
    void IncrementModificationCount() { ++modificationCount_; }
    int GetEntityIndex() const { return entityIndex_; }
    void SetEntityIndex(int index) { entityIndex_ = index; }
    std::int32_t GetReserved(int i) const { return reserved_[i]; }
    void SetReserved(int i, std::int32_t value) { reserved_[i] = value; }

    // Selects the pen for drawing the object: the canvas's selection colour
    // and style when selected (the layer's colour in the selection style
    // when that colour is kLayerColourSelection), else the layer's colour,
    // solid.
    void SelectDrawPen(vcCanvas* canvas, const vcCadLayer* layer) const;

    // Attributes. Getters without an attribute list give the default and
    // create nothing; with a list, create adds a missing entry holding the
    // default. Setters create the list on first use.
    bool HasAttributes() const { return attributes_ != nullptr; }
    const utParameterList* Attributes() const { return attributes_.get(); }
    bool HasAttribute(const QString& name, utParameterType type) const;
    double GetAttributeDouble(const QString& name, double defaultValue, bool create);
    int GetAttributeInt(const QString& name, int defaultValue, bool create);
    bool GetAttributeBool(const QString& name, bool defaultValue, bool create);
    QString GetAttributeString(const QString& name, const QString& defaultValue, bool create);
    GUID GetAttributeGuid(const QString& name, const GUID& defaultValue, bool create);
    void SetAttributeDouble(const QString& name, double value);
    void SetAttributeInt(const QString& name, int value);
    void SetAttributeBool(const QString& name, bool value);
    void SetAttributeString(const QString& name, const QString& value);
    void SetAttributeGuid(const QString& name, const GUID& value);
    // The slot that holds the attribute list, null until the list is
    // needed: the script interface's ParameterList works on it directly.
    std::unique_ptr<utParameterList>& AttributeSlot() { return attributes_; }

    // A count that moves whenever the box or the flags of any object
    // change: what is kept of objects for drawing (a layer's draw index)
    // stays true while it keeps its value.
    static std::uint64_t DrawingRevision();

protected:
    // The cached box the kinds fill in RecomputeBounds.
    const geBox2& Bounds() const { return bounds_; }
    void SetBounds(const geBox2& box) const;
    // The box grown by `box`, as geBox2::Merge grows it.
    void MergeBounds(const geBox2& box) const;

private:
    friend class vcCadObjectList;

    utParameterList& AttributeList();
    // Tells the list that finds the object by id.
    void IdChangedFrom(const GUID& old);

    mutable geBox2 bounds_;

    GUID id_;
    GUID layerId_;
    std::int32_t reserved_[3] = {0, 0, 0};
    std::int32_t flags_ = kNewObjectFlags;
    std::int32_t modificationCount_ = 0;
    std::int32_t entityIndex_ = -1;
    std::unique_ptr<utParameterList> attributes_;
    // The list that links the object and finds it by id (its layer's), or
    // null; set and cleared by that list.
    vcCadObjectList* idLookup_ = nullptr;
};
