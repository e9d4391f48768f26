#pragma once
// Reads what the DWG converter wrote (outside data: another program's
// output, which a damaged drawing, a cut-short run or another version of
// the converter may have made). The stream must open with the converter's
// five comments, in this order: its format ("DZ-DWG 3"), the count of
// entities the library could not give ("others N"), of records left out
// because a field or the check word of theirs was damaged ("damaged N"),
// of dimensions left out because the conversion could not tell their block
// ("dimension-blocks N") and of objects the drawing's object map lists
// that could not be read ("lost N"); and be DXF text that the DXF reader accepts
// (CadDxfScan checks every pair and the end marker). The drawing that comes
// back is the DXF reader's, with those counted among what was left out,
// each on its own line. A block of a DWG drawing always has a name: an
// insert that names none is one whose block the conversion could not read,
// and is counted as such, not as an insert of a block the drawing lacks.

#include "import/CadDxfReader.h"
#include "platform/Export.h"

#include <QByteArray>

namespace dz::import {

// The format line the converter writes; another means another converter.
inline constexpr char kDwgStreamFormat[] = "DZ-DWG 3";
// The counts that follow it, each a comment "<name> N", in this order.
inline constexpr const char* kDwgStreamCounts[] = {"others", "damaged", "dimension-blocks", "lost"};
// More entities left out than this is no count a drawing can hold.
inline constexpr int kMaxOtherCount = 100000000;

DZ_EXPORT CadDxfReadResult ReadDwgConverterOutput(const QByteArray& bytes, const CadDxfReadOptions& options = {});

} // namespace dz::import
