#pragma once
// Writes a drawing's layers and polylines as a DXF 2000 file of our own
// making: the header (with $INSUNITS 4 or 1 and $MEASUREMENT 1 or 0 for
// millimetres or inches), the tables, the two layout blocks, LWPOLYLINE
// entities with the bulge of each vertex's segment and their closed flag,
// and the objects that tie the layouts to their blocks. Every table entry,
// block, entity and object has its own handle and names its owner's, so
// that outside readers find nothing to repair.
//
// CONTRACT
// - The file is written to a temporary file beside the target, read back
//   with our own reader and compared with what was meant (every polyline,
//   every vertex, the closed flags), and only then renamed over the target:
//   a failed or cut-short write keeps the old file.
// - Only polyline entities are written. Layers keep their order, names and
//   colours (the index, and the exact colour besides it when the layer has
//   one); a name the format does not allow has its forbidden characters
//   replaced by "_" (and a number added when that repeats a name). Layer
//   "0" is always there.
// - Numbers are written with a decimal point whatever the user's locale.

#include "import/CadDrawing.h"
#include "platform/Export.h"

#include <QString>

struct DZ_EXPORT CadDxfWriteResult {
    bool ok = false;
    // Why the file was not written, for the user.
    QString reason;
};

namespace dz::import {

DZ_EXPORT CadDxfWriteResult WriteDxfFile(const CadDrawing& drawing, const QString& path, bool metric);

// The file's bytes as WriteDxfFile writes them.
DZ_EXPORT QByteArray DxfFileBytes(const CadDrawing& drawing, bool metric);

// The layer name as the file writes it.
DZ_EXPORT QString DxfLayerName(const QString& name);

} // namespace dz::import
