#pragma once
// A named, coloured, switchable container of drawing objects: every object
// lies on exactly one layer, which owns it. The layer manager keeps the
// layers in display order; a layer tells the manager's monitors when its
// switches change.
//
// CONTRACT
// - Objects are added as std::unique_ptr and stamped with the layer's GUID;
//   removing one hands it back the same way.
// - DeleteAllObjects does not consult the selection: callers first take the
//   layer's objects out of it.
// - An ordinary layer is neither a bitmap layer nor a system layer.
//
// IMPLEMENTATION DETAILS
// Stored form, version 4: int32 version, id (16), name (string), int32
// colour, int32 reserved, byte locked, byte snap, int32 object count, the
// objects through the archive's object writer, byte visible (version 2 on),
// byte bitmapLayer (3 on), byte systemLayer (4 on). Null objects read are
// dropped.

#include "cad/vcCadObjectList.h"
#include "cad/vcLayerDrawIndex.h"
#include "platform/CObject.h"
#include "platform/Export.h"
#include "platform/Guid.h"
#include "util/ScaleColour.h"

#include <QString>

#include <memory>

class vcCadLayerManager;
class vcCadObject;
class vcCanvas;
struct vCursorHitRequest;

class DZ_EXPORT vcCadLayer : public CObject {
    DECLARE_SERIAL(vcCadLayer)
public:
    using Position = vcCadObjectList::Position;

    vcCadLayer();
    explicit vcCadLayer(const QString& name);
    // A system layer with the given GUID.
    vcCadLayer(const QString& name, const GUID& id);
    ~vcCadLayer() override;
    vcCadLayer(const vcCadLayer&) = delete;
    vcCadLayer& operator=(const vcCadLayer&) = delete;

    void Serialize(CArchive& ar) override;

    // The manager the layer was added to (kept after removal).
    vcCadLayerManager* GetManager() const { return manager_; }
    void SetManager(vcCadLayerManager* manager) { manager_ = manager; }
    // Tells the manager's monitors that the layer changed.
    void NotifyChanged();

    const GUID& GetId() const { return id_; }
    const QString& GetName() const { return name_; }
    utColourRef GetColour() const { return colour_; }
    std::int32_t GetReserved() const { return reserved_; }
    bool IsVisible() const { return visible_; }
    bool IsLocked() const { return locked_; }
    bool GetSnap() const { return snap_; }
    bool IsBitmapLayer() const { return bitmapLayer_; }
    bool IsSystemLayer() const { return systemLayer_; }
    bool IsOrdinary() const { return !bitmapLayer_ && !systemLayer_; }

    // Setters that tell the monitors. An empty name is ignored.
    void SetName(const QString& name);
    void SetColour(utColourRef colour);
    // Each value clamped to [0, 1] (NaN counts as 0), times 255, truncated.
    void SetColour(double red, double green, double blue);
    void SetVisible(bool visible);
    void SetLocked(bool locked);
    // Set once when the layer is made; not told.
    void SetBitmapLayer(bool on) { bitmapLayer_ = on; }
    void SetSnap(bool on) { snap_ = on; }

    // Objects.
    const vcCadObjectList& Objects() const { return objects_; }
    int Count() const { return objects_.Count(); }
    bool IsEmpty() const { return objects_.IsEmpty(); }
    vcCadObject* GetLastObject() const { return objects_.GetTail(); }
    // Appends and stamps; false for null (which stays with the caller).
    bool AddObject(std::unique_ptr<vcCadObject>&& object);
    // Unlinks without deleting; null when the object is not on the layer.
    std::unique_ptr<vcCadObject> RemoveObject(const vcCadObject* object);
    std::unique_ptr<vcCadObject> RemoveAt(Position position);
    // end() of Objects() when none.
    Position FindObjectPos(const GUID& id);
    vcCadObject* FindObjectById(const GUID& id) const;
    // The object with the id, searching inside groups too.
    vcCadObject* FindObjectByIdDeep(const GUID& id) const;
    // The first object whose entity index is set and equals the value.
    Position FindPosByEntityIndex(int index);
    // Moves every object to the target, stamped; false for null.
    bool MoveObjectsTo(vcCadLayer* target);
    // False when no object with the GUID is on this layer.
    bool MoveObject(const GUID& id, vcCadLayer* target);
    void DeleteAllObjects();

    // Nothing while hidden; else the objects whose selected state equals
    // the pass, bitmaps only in the unselected pass.
    void DrawObjects(vcCanvas* canvas, bool selectedPass);
    // The first visible object that reports a hit.
    bool HitTest(vCursorHitRequest& request);

private:
    vcCadLayerManager* manager_ = nullptr;
    GUID id_;
    QString name_;
    // Found by id: undo, redo and every command that finds objects by id
    // ask once per object.
    vcCadObjectList objects_{vcCadObjectList::Ownership::owning, vcCadObjectList::Lookup::byId};
    // Forgotten on every change of objects_.
    dz::cad::vcLayerDrawIndex drawIndex_;
    utColourRef colour_ = 0;
    std::int32_t reserved_ = 0;
    bool visible_ = true;
    bool locked_ = false;
    bool snap_ = true;
    bool bitmapLayer_ = false;
    bool systemLayer_ = false;
};
