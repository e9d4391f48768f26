#pragma once
// Stored forms of points and matrices, used by spans, contours, drawing
// objects and text: plain little-endian doubles with no count or version.
// The direction follows the archive (loading reads, storing writes); the
// archive's exceptions pass to the caller. Values are not checked here:
// readers that need finite values check them.

#include "geometry/geMatrix3.h"
#include "platform/Export.h"

class CArchive;

namespace dz::geometry {

// x, y: 16 bytes.
DZ_EXPORT void SerializePoint2(gePoint2& point, CArchive& ar);
// x, y, z: 24 bytes.
DZ_EXPORT void SerializePoint3(gePoint3& point, CArchive& ar);
// The nine elements row after row as one block: 72 bytes.
DZ_EXPORT void SerializeMatrixBlock(geMatrix3& matrix, CArchive& ar);

} // namespace dz::geometry
