#pragma once
// DXF test drawings of the entity kinds drawn beyond lines, curves, texts
// and blocks, written pair by pair by hand (no DXF library): each file
// holds one family, with the tables and objects its entities refer to.
// MakeDxfFixtures writes them beside the others (DxfFixtures.h).

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace dxffixtures {

// reach.dxf: three lines near the origin and one that ends 2 000 000 units
// out, a block of one near and one far line inserted twice, an XLINE and
// a RAY.
QByteArray Reach();
// attributes.dxf: a block with a square and an attribute definition,
// inserted with a visible and an invisible attribute; the same insert
// inside another block, turned a quarter by its insert; an attribute
// definition in the drawing.
QByteArray Attributes();
// leaders.dxf: a LEADER of three vertices with the closed filled arrow of
// its dimension style, a spline LEADER without an arrow, and MULTILEADERs
// with MTEXT content and with block content and a tick arrow block.
QByteArray Leaders();
// hatchpattern.dxf: a rectangle with a round island hatched by two line
// families (continuous at 45 degrees, dashed at 0 degrees) and a solid
// hatch of a triangle.
QByteArray HatchPattern();
// multilines.dxf: a multiline style with square start caps, round end caps
// and miters; an open multiline of three vertices and a closed one.
QByteArray MultiLines();
// faces.dxf: a 3D face of four corners at several heights, a triangle, a
// face with a hidden edge, a 3D polyline, and a polygon mesh of 2 x 3
// vertices closed in its second direction.
QByteArray Faces();
// frames.dxf: a TOLERANCE of two rows under a dimension style, and MTEXT
// with inline changes of height, width, font and a stacked fraction.
QByteArray Frames();
// helix.dxf: a HELIX (its spline data), an ARC_DIMENSION with its block,
// and an ACAD_TABLE with its block at its insertion point.
QByteArray HelixAndTables();
// planes.dxf: an insert pointing up whose attribute points down, a table
// whose direction is no unit vector, an old 3DLINE, a jogged radius
// dimension with its block, and an insert of a block the file lacks.
QByteArray PlanesAndOldKinds();
// proxy.dxf: an ACAD_PROXY_ENTITY whose graphics draw a polyline, a
// circle, an arc, a polygon and a text; a proxy without graphics.
QByteArray Proxy();

// xrefs.dxf: a line, two inserts of a block that is an external
// reference to "..\comun\planta-baja.dwg" (holding a stale line) and one
// insert of two columns and three rows of an overlay of "fachada.dwg".
QByteArray ExternalReferences();
// farinserts.dxf: a block whose first line and arc lie some 2 000 000
// units left of its base point and whose last line lies at it, inserted
// 2 000 000 units right of the origin and 2 000 000 units up turned a
// quarter: the first line and the arc come back near the origin.
QByteArray FarInserts();
// edgenumbers.dxf: numbers at the edges of what a double holds: a TEXT, an
// MTEXT and an attribute turned 1e308 or -1e308 degrees, an insert turned
// 5.7e307 degrees, an arc starting at 1e308 degrees, an insert scaled 1e308
// in x of a block whose base point is off the origin, a circle of radius
// 1e-300, an arc sweeping 1e-320 degrees, a text of height 0 and a line
// of no length.
QByteArray EdgeNumbers();
// degenerates.dxf: entities whose data leave nothing to draw: a block of a
// solid of one point inserted twice, an ellipse of no axis, a trace and a
// 3D face of one point, a solid hatch without a boundary, a leader of one
// vertex; a hatch whose pattern family has no spacing, a polyline whose
// bulge of 1e308 puts its arc beyond any reach; beside them a 3D face with
// every edge hidden and an empty MTEXT, which draw nothing as their file
// wants, and a line.
QByteArray Degenerates();

std::vector<std::pair<QString, QByteArray>> EntityFixtures();

} // namespace dxffixtures
