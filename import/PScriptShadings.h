#pragma once
// Smooth shadings painted with shfill: colour gradients, no vectors. The
// converter has no answer for them and stops the whole conversion; a
// prolog the converter includes before the drawing paints them as nothing
// instead and reports each, so that the drawing's vectors come in and the
// import says what it left out.
//
// CONTRACT
// - The prolog redefines shfill in userdict: it takes its shading
//   dictionary, paints nothing and prints kShadingReport, alone on a line,
//   on the interpreter's standard output.

#include "platform/Export.h"

#include <QByteArray>

namespace dz::import {

inline constexpr char kShadingReport[] = "dz-shading";

// The PostScript the converter includes before the drawing.
DZ_EXPORT QByteArray ShadingProlog();

} // namespace dz::import
