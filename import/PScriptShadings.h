#pragma once
// Smooth shadings: colour gradients, no vectors. The converter has no
// answer for them; a prolog the converter includes before the drawing
// paints them as nothing instead and reports each, so that the drawing's
// vectors come in and the import says what it left out.
//
// CONTRACT
// - The prolog redefines shfill in userdict: it takes its shading
//   dictionary, paints nothing and prints kShadingReport, alone on a line,
//   on the interpreter's standard output.
// - It wraps fill, eofill and stroke in userdict: a shape painted while
//   the colour is a shading pattern (PatternType 2) prints
//   kShadedPaintReport, alone on a line, and is painted as before (its
//   outline comes in; its gradient does not). rectfill goes through fill.
// - The PDF rewriter (pdftops) paints a PDF's smooth shadings of types 1
//   to 3 (sh, and fills with a shading pattern, which it clips) with
//   procedures of its own procset (funcSH, axialSH, radialSH) that fill
//   up to 256 strips each. The prolog defines dz.pdfshadings, which wraps
//   them in the procset's dictionary: each outermost call prints
//   kShadingReport and fills nothing. kPdfShadingHook is the line that
//   calls it; WriteWithPdfShadingHook copies the rewriter's output with
//   that line after its first "%%EndProlog" line (where the procset has
//   been defined and nothing drawn yet). A file without such a line is
//   copied as it is.

#include "platform/Export.h"

#include <QByteArray>

class QIODevice;

namespace dz::import {

inline constexpr char kShadingReport[] = "dz-shading";
inline constexpr char kShadedPaintReport[] = "dz-shaded-paint";
inline constexpr char kPdfShadingHook[] = "/dz.pdfshadings where { pop dz.pdfshadings } if";

// The PostScript the converter includes before the drawing.
DZ_EXPORT QByteArray ShadingProlog();

// False when a read or a write fails.
DZ_EXPORT bool WriteWithPdfShadingHook(QIODevice& in, QIODevice& out);

} // namespace dz::import
