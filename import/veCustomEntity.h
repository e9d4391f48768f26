#pragma once
// The prototype of one of the program's own entity types inside a drawing
// (custom entities: a type id and a block of data that only the program
// understands). One prototype per type lives in the registry; to handle an
// entity, the prototype loads the entity's data and works on that copy. On
// the program's working paths the prototypes serve the import, which reads
// the contour records of contour entities (veContour); their geometric
// operations are what a drawing would ask of them.
//
// CONTRACT
// - Every data block begins with the common 24-byte header: int32 size of
//   the block, int32 flags (bit 0 set when made), a GUID. LoadData takes an
//   entity's data only when it holds at least that header and its size
//   field equals its length; otherwise the prototype holds no data and the
//   operations that need data do nothing.
// - Loading data of the size already held reuses the held block.
// - Operations change the prototype's copy, never the drawing's entity
//   (except the filled state, which the drawing keeps with the entity).

#include "geometry/gePoint3.h"
#include "import/CadEngineBinding.h"
#include "platform/Export.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

struct CadEntity;
class CadDrawing;

// One property as a property list shows it: id, name, value text and kind
// (1 number, 2 switch, 4 text).
struct DZ_EXPORT veCustomProperty {
    int id = 0;
    QString name;
    QString value;
    int kind = 0;

    friend bool operator==(const veCustomProperty&, const veCustomProperty&) = default;
};

class DZ_EXPORT veCustomEntity {
public:
    static constexpr int kHeaderSize = 24;

    veCustomEntity(int typeId, const QString& name, const QString& shortName, int cursorId);
    virtual ~veCustomEntity();
    veCustomEntity(const veCustomEntity&) = delete;
    veCustomEntity& operator=(const veCustomEntity&) = delete;

    int TypeId() const { return typeId_; }
    const QString& ShortName() const { return shortName_; }
    // The program's cursor resource of the type; 0 for none.
    int CursorId() const { return cursorId_; }
    // The block the type's prototype holds of its own.
    const QByteArray& PrototypeData() const { return prototypeData_; }
    // The entity data last loaded; empty when none is held.
    const QByteArray& Data() const { return data_; }
    bool HasData() const { return !data_.isEmpty(); }

    // Takes a copy of the entity's custom data; false (no data held) when
    // the entity holds none or its block breaks the contract above.
    virtual bool LoadData(CadDrawing& drawing, CadEntity& entity);
    // The same from an engine entity (CadEngine): a held block of the size
    // the engine gives is reused, one of another size replaced. The entity
    // is remembered for the state the engine keeps with it (filled).
    bool LoadData(CadHandle drawing, CadHandle entity);
    // Forgets the entity whose data was loaded.
    virtual void SetDrawing(CadDrawing* drawing);
    // Run after each change of an entity.
    virtual void DataChanged() {}
    virtual int GetReserved() const { return 0; }
    // The command that draws a new entity of this type on the engine's
    // command line, and its rubber band; null for none.
    virtual CadCommandProc GetCommandProc() const { return nullptr; }
    virtual CadDragProc GetDragProc() const { return nullptr; }
    virtual const QString& GetName() const { return name_; }
    virtual std::vector<veCustomProperty> GetProps() const { return {}; }
    // The echoed value of a property taken; nothing for a property not
    // taken.
    virtual std::optional<QString> PutProp(int id, const QString& text) { return std::nullopt; }
    // False when the type gives no extents.
    virtual bool GetExtents(gePoint3& minimum, gePoint3& maximum) const { return false; }
    virtual int NumGrips() const { return 0; }
    virtual gePoint3 GetGrip(int index) const { return {0.0, 0.0, 0.0}; }
    virtual void MoveGrip(int index, double dx, double dy, double dz) {}
    virtual void Move(double dx, double dy, double dz) {}
    // Angle in radians, counter-clockwise about the base point.
    virtual void Rotate(const gePoint3& base, double angle) {}
    virtual void Scale(const gePoint3& base, double factorX, double factorY, double factorZ) {}
    // In the line through the two points.
    virtual void Mirror(const gePoint3& a, const gePoint3& b) {}
    // The outline as a chain of points; empty when the type draws nothing.
    virtual std::vector<gePoint3> Display() const { return {}; }
    virtual bool OnMouseDown(const gePoint3& point) { return false; }
    // The engine's paint event while the entity is the one selected.
    virtual void OnPaint(CadHandle drawing, void* device, int flag) {}
    // The cursor moved while the entity is the one selected; true when
    // the entity took the event.
    virtual bool OnMouseMove(int keys, int pixelX, int pixelY, const gePoint3& point, bool underCursor)
    {
        return false;
    }

protected:
    QByteArray& MutableData() { return data_; }
    void SetPrototypeData(QByteArray data) { prototypeData_ = std::move(data); }
    CadEntity* Entity() const { return entity_; }
    // The engine entity whose data was loaded; 0 for none.
    CadHandle EngineEntity() const { return engineEntity_; }
    // A new block of that size with the common header made (flags bit 0,
    // a new GUID) and the rest zero.
    static QByteArray NewBlock(int size);

private:
    int typeId_;
    QString name_;
    QString shortName_;
    int cursorId_;
    QByteArray data_;
    QByteArray prototypeData_;
    CadDrawing* drawing_ = nullptr;
    CadEntity* entity_ = nullptr;
    CadHandle engineEntity_ = 0;
};
