#pragma once
// Writes a drawing's layers and polylines as a DXF 2000 file through the
// DXF library's writer (DL_Dxf over DL_WriterA): LWPOLYLINE entities with
// the bulge of each vertex's segment, the header variables $MEASUREMENT
// (1 millimetres, 0 inches) and $INSUNITS (4 millimetres, 1 inches).
//
// CONTRACT
// - The file is written to a temporary file beside the target, read back
//   with our own reader and compared with what was meant (every polyline,
//   every vertex), and only then renamed over the target: a failed or
//   cut-short write keeps the old file.
// - Only polyline entities are written; layers keep their names (in the
//   Windows-1252 code page of the version) and colour indices.
// - Numbers are written with a decimal point whatever the user's locale.

#include "import/CadDrawing.h"
#include "platform/Export.h"

#include <QString>

struct DZ_EXPORT CadDxfWriteResult {
    bool ok = false;
    // Why the file was not written, for the user.
    QString reason;
};

DZ_EXPORT CadDxfWriteResult WriteDxfFile(const CadDrawing& drawing, const QString& path, bool metric);
