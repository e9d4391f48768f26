#pragma once
// The drawing stream of a project older than the document section: the
// bytes of a whole drawing file of the drawing engine of its day, a DWG or
// a DXF drawing. It is read by the readers an imported DWG or DXF file
// goes through, so such a project opens with the drawing an import of the
// same file would give.
//
// CONTRACT
// - The kind is told by the first bytes alone: a DWG version mark, the
//   binary DXF sentinel, or DXF text whose first pair (after comments) is
//   group code 0 with SECTION. Anything else is not a drawing this program
//   reads (the caller refuses it).
// - A DWG goes to the converter through a private temporary file that is
//   gone when ReadOldProjectDrawing returns; a missing node or package, or
//   a drawing the converter refuses, comes back as a line saying why.
// - Nothing of the document is touched: the result is a drawing, read in
//   the options' target units, or the reason there is none.

#include "import/CadDwgConverter.h"
#include "import/CadDxfReader.h"

#include <QByteArray>

namespace dz::project {

enum class OldDrawingKind { dwg, dxf, unknown };

OldDrawingKind KindOfOldDrawing(const QByteArray& bytes);

// `bytes` is of kind dwg or dxf.
CadDxfReadResult ReadOldProjectDrawing(const QByteArray& bytes, OldDrawingKind kind, const CadDxfReadOptions& options,
                                       const CadDwgConverterOptions& converter);

} // namespace dz::project
