#pragma once
// Internal to the DXF reader: the proxy graphics an entity carries (the
// drawing its program made of it, for readers that do not know the
// entity): a binary stream of commands, each with its size and type. The
// commands that draw in the plane are taken: circles and arcs (by centre
// or by three points), polylines, polygons (closed) and texts (8-bit and
// UTF-16); model transforms pushed and popped move what follows.
// Attribute commands (colour, layer, line type, fill) and every other
// command are passed over by their size.
//
// CONTRACT
// - Sizes are checked against the bytes left: a command that claims more
//   than there is ends the stream, and what came before it stays.
// - Points are finite or the command is passed over.

#include "import/CadDxfDrawn.h"

#include <QByteArray>

namespace cad_detail {

// The graphics bytes from the entity's pairs: the binary chunks (310)
// after the graphics size (92, or 160 for a larger one) and before the
// entity data's size (93).
QByteArray ProxyGraphicsBytes(const DxfPairs& pairs);

DxfDrawn DrawProxyGraphics(const QByteArray& bytes, double tolerance);

} // namespace cad_detail
