#pragma once
// The sheet of material of a job: its extent in X, Y and Z, where the job's
// XY datum lies on it and whether Z 0 is its top, middle or bottom. The
// application holds the block of the open job; its millimetre flag is the
// units flag of the whole program. Every toolpath height is measured from
// the block's top.
//
// CONTRACT
// - An empty box (every coordinate DBL_MAX) means no material is defined;
//   sizes of an empty block are 0.
// - Sizes, thicknesses and datum points must be finite: the setters refuse
//   anything else and leave the block as it was, and so do the stored-record
//   and profile readers (the archive reader throws, the profile reader
//   reports through the message sink).
// - Y grows upwards: "top" means maximum Y.

#include "geometry/geBox3.h"
#include "geometry/gePoint2.h"
#include "platform/CObject.h"
#include "platform/Export.h"

#include <QString>

class DZ_EXPORT mcMaterialBlock : public CObject {
    DECLARE_SERIAL(mcMaterialBlock)

public:
    // Where the XY datum lies on the sheet.
    enum XYOrigin { kBottomLeft = 0, kBottomRight = 1, kTopRight = 2, kTopLeft = 3, kCentre = 4 };
    // Where Z 0 lies: the top surface, the middle, or the bottom (the bed).
    enum ZOrigin { kTopSurface = 0, kMiddle = 1, kBottom = 2 };

    // The smallest width, height and thickness of a sheet: anything
    // thinner is no sheet (no tool cuts it and no view shows it), a
    // thousandth of a unit.
    static constexpr double kSmallestMaterialSide = 1e-3;

    mcMaterialBlock() = default;

    // Whether a sheet of these sizes can be held, stored and read back:
    // each at least kSmallestMaterialSide and within the drawing's reach.
    static bool IsStorableSize(double width, double height, double thickness);
    // Whether a project can store this block and read it back: undefined,
    // or a sheet of storable sizes within the drawing's reach.
    bool IsStorable() const;

    void Copy(const mcMaterialBlock& other);
    // Empties the box; units and origins stay.
    void Clear();
    bool IsDefined() const { return !box_.IsEmpty(); }

    bool InMM() const { return inMM_; }
    const geBox3& GetBox() const { return box_; }
    int GetXYOrigin() const { return xyOrigin_; }
    int GetZOrigin() const { return zOrigin_; }

    double GetWidth() const { return box_.XLength(); }
    double GetHeight() const { return box_.YLength(); }
    double GetThickness() const { return box_.ZLength(); }
    gePoint3 GetMinPoint() const { return box_.GetMin(); }

    // The Z of the top surface: 0, t/2 or t by the Z origin (0 for an empty
    // block and for an unknown origin).
    double GetTopZ() const;
    // The absolute Z of a height above the top surface.
    double ZAboveTop(double height) const;
    // The absolute Z of a depth below the top surface.
    double DepthToZ(double depth) const { return ZAboveTop(-depth); }
    // The depth of an absolute Z below the top surface.
    double ZToDepth(double z) const;

    // The minimum corner of a width x height sheet whose datum (by the
    // block's XY origin) lies at the point, and the inverse.
    gePoint2 CornerFromDatum(double width, double height, const gePoint2& datum) const;
    gePoint2 DatumFromCorner(double width, double height, const gePoint2& corner) const;
    // The datum point of the block; both coordinates DBL_MAX when empty.
    gePoint2 GetXYOriginPoint() const;

    // False, changing nothing, when a size is not above 0 or a value is not
    // finite, or when the sheet could not be stored (a size below
    // kSmallestMaterialSide, a corner beyond the drawing's reach).
    bool SetBlock(bool inMM, double width, double height, double thickness, int xyOrigin, const gePoint2& datum,
                  int zOrigin);
    // Keeps X and Y and sets the Z range for the thickness; false for an
    // empty block or a thickness that could not be stored.
    bool SetThickness(double thickness);
    void SetZOrigin(int zOrigin);
    // Moves the sheet so that its datum of the new kind lies at the point;
    // false for an empty block.
    bool SetXYOrigin(int xyOrigin, const gePoint2& datum);
    // Switches the units, converting the sizes and corner when asked.
    void SetUnits(bool inMM, bool convert);

    // Profile section keys "InMM", "ZOrigin", "XYOrigin", "MinX" .. "MaxZ";
    // nothing is written for an empty block.
    void SaveToRegistry(const QString& section) const;
    // Reads the section (older origin keys included). Stored coordinates that
    // are not finite are refused with a message; the block stays unchanged
    // and the result is false.
    bool LoadFromRegistry(const QString& section);

    void Serialize(CArchive& ar) override;

private:
    // The Z range of a sheet of that thickness for a Z origin; 0 to 0 for an
    // unknown origin.
    static void ZRange(int zOrigin, double thickness, double& minZ, double& maxZ);

    bool inMM_ = false;
    geBox3 box_;
    int xyOrigin_ = kBottomLeft;
    int zOrigin_ = kTopSurface;
};
