#pragma once
// The prototype of the rectangle entity (11001 "Rectangle"): a 72-byte
// block holding, after the common header, the centre (x, y, z), width,
// height and the rotation about the centre in radians. Made with width and
// height 1 at the origin. Its properties, grips and geometric operations
// are those a property list and grip editing would use; its outline is
// the four corners turned about the centre.

#include "import/veCustomEntity.h"

class DZ_EXPORT veCustomRectangle : public veCustomEntity {
public:
    static constexpr int kBlockSize = 72;
    // One radian in degrees, as the property list converts.
    static constexpr double kDegreesPerRadian = 57.295779513;

    veCustomRectangle(int typeId, const QString& name, const QString& shortName, int cursorId);

    // The fields of the loaded data (zero without data).
    gePoint3 Centre() const;
    double Width() const { return Field(48); }
    double Height() const { return Field(56); }
    double Rotation() const { return Field(64); }

    std::vector<veCustomProperty> GetProps() const override;
    std::optional<QString> PutProp(int id, const QString& text) override;
    // The centre as both corners.
    bool GetExtents(gePoint3& minimum, gePoint3& maximum) const override;
    int NumGrips() const override { return 5; }
    gePoint3 GetGrip(int index) const override;
    void MoveGrip(int index, double dx, double dy, double dz) override;
    void Move(double dx, double dy, double dz) override;
    void Rotate(const gePoint3& base, double angle) override;
    void Scale(const gePoint3& base, double factorX, double factorY, double factorZ) override;
    void Mirror(const gePoint3& a, const gePoint3& b) override;
    std::vector<gePoint3> Display() const override;
    // RectangleCommand and RectangleDragProc.
    CadCommandProc GetCommandProc() const override;
    CadDragProc GetDragProc() const override;

private:
    double Field(int offset) const;
    void SetField(int offset, double value);
    void SetCentre(const gePoint3& centre);
};

// The "Command" (11003) and "CUSTOM_DRAW" (11004) types: command entries of
// a CAD window's command line (the program opens none of its own). Their
// prototype data is the common header alone; they have no data of their
// own.
class DZ_EXPORT veCustomCAD_CMD : public veCustomEntity {
public:
    veCustomCAD_CMD(int typeId, const QString& name, const QString& shortName, int cursorId);
    // CommandLoop.
    CadCommandProc GetCommandProc() const override;
};

class DZ_EXPORT veCustomDrawEntity : public veCustomEntity {
public:
    veCustomDrawEntity(int typeId, const QString& name, const QString& shortName, int cursorId);
    // DrawEntityCommand, with no rubber band.
    CadCommandProc GetCommandProc() const override;
    CadDragProc GetDragProc() const override;
};
