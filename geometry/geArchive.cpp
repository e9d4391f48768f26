/*
 * Moves points and matrices to or from an archive, each function serving both directions, so the
 * two branches must keep the same order and size.
 */
#include "geometry/geArchive.h"

#include "platform/CArchive.h"

void dz::geometry::SerializePoint2(gePoint2& point, CArchive& ar)
{
    if (ar.IsStoring())
        ar << point.x << point.y;
    else
        ar >> point.x >> point.y;
}

void dz::geometry::SerializePoint3(gePoint3& point, CArchive& ar)
{
    // The three packed doubles move as one block: a drawing's spans hold
    // most of a project's bytes.
    if (ar.IsStoring()) {
        const double xyz[3] = {point.x, point.y, point.z};
        ar.Write(xyz, sizeof xyz);
    } else {
        double xyz[3];
        ar.Read(xyz, sizeof xyz);
        // Assigned only after Read returns, so an exception leaves the point unchanged.
        point = {xyz[0], xyz[1], xyz[2]};
    }
}

void dz::geometry::SerializeMatrixBlock(geMatrix3& matrix, CArchive& ar)
{
    double block[9];
    if (ar.IsStoring()) {
        // Row 1, column 2 goes to index 5; loading regroups the block in the same threes.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                block[r * 3 + c] = matrix.At(r, c);
        ar.Write(block, sizeof block);
    } else {
        ar.Read(block, sizeof block);
        matrix = geMatrix3({block[0], block[1], block[2]}, {block[3], block[4], block[5]},
                           {block[6], block[7], block[8]});
    }
}
