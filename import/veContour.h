#pragma once
// The prototype of the program's contour entities ("Contour" 11002 and
// "LinearContour" 11005), whose data is a whole engine contour record
// (veContourData). Its prototype data is the empty record. The geometric
// operations move every record point and Bezier control point; rotation
// and scaling keep bulges (scaling uses the x factor for x and y, so arcs
// stay circular), mirroring negates them; each resets the record's caches.

#include "import/veContourData.h"
#include "import/veCustomEntity.h"

#include <functional>
#include <memory>

class DZ_EXPORT veContour : public veCustomEntity {
public:
    veContour(int typeId, const QString& name, const QString& shortName, int cursorId);

    // The loaded data as a record; null without data or when the block is
    // no well-formed record.
    std::unique_ptr<veContourData> Record() const;

    // The box of all record points (arc middles and control points
    // included, unset points skipped) at z 0; with no point the minimum
    // stays (999999.99, 999999.99) and the maximum (-999999.99,
    // -999999.99); without a record all zero.
    bool GetExtents(gePoint3& minimum, gePoint3& maximum) const override;
    int NumGrips() const override;
    void Move(double dx, double dy, double dz) override;
    void Rotate(const gePoint3& base, double angle) override;
    void Scale(const gePoint3& base, double factorX, double factorY, double factorZ) override;
    void Mirror(const gePoint3& a, const gePoint3& b) override;
    // A contour cannot be drawn on the engine's command line: its command
    // and its rubber band do nothing.
    CadCommandProc GetCommandProc() const override;
    CadDragProc GetDragProc() const override;
    // A click on a contour entity is taken as handled.
    bool OnMouseDown(const gePoint3& point) override { return true; }

private:
    // Runs the change on the record and stores it back.
    void Change(const std::function<void(veContourData&)>& change);
    // Moves every record point and Bezier control point.
    void MapPoints(const std::function<gePoint3(const gePoint3&)>& map, bool negateBulges);
};
