/*
 * Builds small DXF test drawings in memory and returns each as a QByteArray, paired with its file
 * name by All(). The drawings other than the binary two start from a fresh Pairs, append group
 * code and value pairs in file order (header, tables, blocks, entities) and finish with
 * End().Bytes(), so no state passes from one drawing to another. The binary two bypass Pairs and
 * join raw bytes behind a fixed sentinel. Counts of vertices, knots, edges and table records are
 * mostly typed by hand beside the data, so a change to a list has to be carried into its count.
 */
#include "DxfFixtures.h"

#include "FixturePairs.h"

#include <cstdint>
#include <cstring>

namespace dxffixtures {

// A bulge is the tangent of a quarter of the arc's sweep and belongs to the segment that starts at
// its vertex; positive runs counterclockwise. Over the chords of 10 here, 0.5 gives about 106
// degrees at radius 6.25, -1.0 a clockwise half circle of radius 5, and 3.0 about 286 degrees at
// radius 8.33, so the last arc is larger than a half circle.
QByteArray Bulges()
{
    Pairs p;
    p.Header().LayerTable({{"0", "7", "0"}}).Entities();
    p.Polyline("0", "0", {{"0.0", "0.0", "0.5"}, {"10.0", "0.0", "-1.0"}, {"20.0", "0.0", "3.0"},
                          {"20.0", "10.0", ""}, {"30.0", "10.0", ""}});
    return p.End().Bytes();
}

// Two squares flagged closed whose fifth vertex almost repeats the first, 0.0001 away in one and
// 0.00015 in the other. A reader that merges near-equal end points with a tolerance between those
// two gaps treats the squares differently, so the small digits matter.
QByteArray Closing()
{
    Pairs p;
    p.Header().LayerTable({{"0", "7", "0"}}).Entities();
    p.Polyline("0", "1", {{"0.0", "0.0", ""}, {"10.0", "0.0", ""}, {"10.0", "10.0", ""}, {"0.0", "10.0", ""},
                          {"0.0001", "0.0", ""}});
    p.Polyline("0", "1", {{"20.0", "0.0", ""}, {"30.0", "0.0", ""}, {"30.0", "10.0", ""}, {"20.0", "10.0", ""},
                          {"20.00015", "0.0", ""}});
    return p.End().Bytes();
}

// ARC angles are in degrees, counterclockwise about the extrusion direction. The first arc runs
// from (10, 5) to (5, 10). With the extrusion (0, 0, -1) the entity's own x axis points to world
// -x, so the same numbers land at (-10, 5) to (-5, 10), swept clockwise when seen from above.
QByteArray Arcs()
{
    Pairs p;
    p.Header().LayerTable({{"0", "7", "0"}}).Entities();
    p(0, "ARC")(8, "0")(10, "5.0")(20, "5.0")(30, "0.0")(40, "5.0")(50, "0.0")(51, "90.0");
    p.Circle("0", "20.0", "5.0", "2.5");
    // The same quarter arc seen from below: mirrored in x.
    p(0, "ARC")(8, "0")(10, "5.0")(20, "5.0")(30, "0.0")(40, "5.0")(210, "0.0")(220, "0.0")(230, "-1.0")(50, "0.0")(
        51, "90.0");
    p.Line("0", "30.0", "0.0", "40.0", "0.0");
    return p.End().Bytes();
}

QByteArray Splines()
{
    Pairs p;
    p.Header().LayerTable({{"0", "7", "0"}}).Entities();
    // Group 72 announces the knots and 73 the control points, and knots must equal points + degree
    // + 1: here 5 + 3 + 1 = 9. The end knots are repeated degree + 1 times, which makes the curve
    // start and end exactly on its outer control points.
    p(0, "SPLINE")(8, "0")(100, "AcDbSpline")(70, "8")(71, "3")(72, "9")(73, "5")(74, "0");
    for (const char* k : {"0.0", "0.0", "0.0", "0.0", "1.0", "2.0", "2.0", "2.0", "2.0"})
        p(40, k);
    for (const auto& [x, y] : {std::pair{"0.0", "0.0"}, {"0.0", "10.0"}, {"10.0", "10.0"}, {"20.0", "10.0"},
                               {"20.0", "0.0"}})
        p(10, x)(20, y)(30, "0.0");
    // With degree 2, three points and no inner knot this is a single parabola arc: 3 + 2 + 1 = 6
    // knots. Its top is at (36, 4.5), half the height of the middle control point.
    p(0, "SPLINE")(8, "0")(100, "AcDbSpline")(70, "8")(71, "2")(72, "6")(73, "3")(74, "0");
    for (const char* k : {"0.0", "0.0", "0.0", "1.0", "1.0", "1.0"})
        p(40, k);
    for (const auto& [x, y] : {std::pair{"30.0", "0.0"}, {"36.0", "9.0"}, {"42.0", "0.0"}})
        p(10, x)(20, y)(30, "0.0");
    return p.End().Bytes();
}

// Groups 11, 21 and 31 give the end of the major axis relative to the centre, and 40 the ratio of
// minor to major. The first ellipse has half axes 20 and 10. Groups 41 and 42 are parameters in
// radians, not degrees as in an ARC. In the second the major axis points up, so parameters 0 to pi
// run from (100, 80) through (92.5, 50) to (100, 20).
QByteArray Ellipse()
{
    Pairs p;
    p.Header().LayerTable({{"0", "7", "0"}}).Entities();
    p(0, "ELLIPSE")(8, "0")(10, "50.0")(20, "50.0")(30, "0.0")(11, "20.0")(21, "0.0")(31, "0.0")(40, "0.5")(41, "0.0")(
        42, "6.283185307179586");
    // Tilted, upper half.
    p(0, "ELLIPSE")(8, "0")(10, "100.0")(20, "50.0")(30, "0.0")(11, "0.0")(21, "30.0")(31, "0.0")(40, "0.25")(
        41, "0.0")(42, "3.141592653589793");
    return p.End().Bytes();
}

// Nested, scaled, turned, mirrored and repeated inserts of one small shape. The block contents lie
// on layer 0, which by DXF convention takes on the layer of the insert, so they appear as Piezas.
QByteArray Inserts()
{
    Pairs p;
    p.Header().LayerTable({{"0", "7", "0"}, {"Piezas", "3", "0"}});
    p(0, "SECTION")(2, "BLOCKS");
    // A half circle and a line.
    p(0, "BLOCK")(8, "0")(2, "LEAF")(70, "0")(10, "0.0")(20, "0.0")(30, "0.0");
    p.Polyline("0", "0", {{"0.0", "0.0", "1.0"}, {"10.0", "0.0", ""}, {"10.0", "5.0", ""}});
    p(0, "ENDBLK")(8, "0");
    // LEAF turned a quarter and doubled, and LEAF as it is.
    p(0, "BLOCK")(8, "0")(2, "PAIR")(70, "0")(10, "0.0")(20, "0.0")(30, "0.0");
    // Scale applies before rotation: the end of the half circle at (10, 0) becomes (20, 0) and
    // then (0, 20). Through the mirrored insert of PAIR at x = 100 it ends up at (100, 20), and
    // the arc's direction is reversed.
    p.Insert("0", "LEAF", "0.0", "0.0", {{41, "2.0"}, {42, "2.0"}, {50, "90.0"}});
    // The lower case is deliberate data: DXF block names are compared without regard to case, so
    // this must resolve to LEAF.
    p.Insert("0", "leaf", "30.0", "0.0");
    p(0, "ENDBLK")(8, "0");
    p(0, "ENDSEC");
    p.Entities();
    // PAIR mirrored in x at (100, 0).
    p.Insert("Piezas", "PAIR", "100.0", "0.0", {{41, "-1.0"}, {42, "1.0"}});
    // LEAF in two columns 20 apart.
    p.Insert("Piezas", "LEAF", "0.0", "100.0", {{70, "2"}, {71, "1"}, {44, "20.0"}, {45, "0.0"}});
    return p.End().Bytes();
}

// Each layer row holds name, colour and flags. A negative colour switches a layer off while
// keeping its colour number, flag 1 freezes it and flag 4 locks it; a locked layer is still
// visible. The lines sit at heights 0, 10, 20 and 30, so a result shows which layers were kept.
QByteArray Layers()
{
    Pairs p;
    p.Header().LayerTable({{"0", "7", "0"},
                           {"Blanca", "7", "0"},
                           {"Oculta", "-3", "0"},
                           {"Congelada", "5", "1"},
                           {"Bloqueada", "1", "4"}});
    p.Entities();
    p.Line("Blanca", "0.0", "0.0", "10.0", "0.0");
    p.Line("Oculta", "0.0", "10.0", "10.0", "10.0");
    p.Line("Congelada", "0.0", "20.0", "10.0", "20.0");
    p.Line("Bloqueada", "0.0", "30.0", "10.0", "30.0");
    return p.End().Bytes();
}

// A full sign that mixes the entity kinds of the smaller drawings. The bulge 0.41421356 is the
// tangent of 22.5 degrees, a quarter circle: in the border it turns (190, 0) into (200, 10) at
// radius 10. The last border vertex carries a bulge too, so the polyline has to stay closed for
// the fourth corner to exist.
QByteArray Sign()
{
    Pairs p;
    p.Header().LayerTable({{"0", "7", "0"}, {"Borde", "1", "0"}, {"Letras", "5", "0"}, {"Adornos", "3", "0"}});
    p(0, "SECTION")(2, "BLOCKS");
    // A five-pointed star around the base point, ten vertices alternating between tips and
    // notches. It lies on layer 0, so both inserts draw it as part of Adornos.
    p(0, "BLOCK")(8, "0")(2, "ESTRELLA")(70, "0")(10, "0.0")(20, "0.0")(30, "0.0");
    p.Polyline("0", "1", {{"0.0", "8.0", ""}, {"1.8", "2.5", ""}, {"7.6", "2.5", ""}, {"2.9", "-1.0", ""},
                          {"4.7", "-6.5", ""}, {"0.0", "-3.1", ""}, {"-4.7", "-6.5", ""}, {"-2.9", "-1.0", ""},
                          {"-7.6", "2.5", ""}, {"-1.8", "2.5", ""}});
    p(0, "ENDBLK")(8, "0");
    p(0, "ENDSEC");
    p.Entities();
    // A 200 x 100 border with rounded corners of radius 10.
    p.Polyline("Borde", "1", {{"10.0", "0.0", ""}, {"190.0", "0.0", "0.41421356237309503"}, {"200.0", "10.0", ""},
                              {"200.0", "90.0", "0.41421356237309503"}, {"190.0", "100.0", ""},
                              {"10.0", "100.0", "0.41421356237309503"}, {"0.0", "90.0", ""},
                              {"0.0", "10.0", "0.41421356237309503"}});
    // D: a stem and a bow.
    p.Polyline("Letras", "1", {{"40.0", "20.0", ""}, {"65.0", "20.0", "0.41421356237309503"}, {"85.0", "40.0", ""},
                               {"85.0", "60.0", "0.41421356237309503"}, {"65.0", "80.0", ""}, {"40.0", "80.0", ""}});
    // The hole of the D, a separate closed outline. Its corners have radius 12 against 20 outside,
    // which keeps the stroke 10 wide at the stem and at the straight parts of the bow.
    p.Polyline("Letras", "1", {{"50.0", "30.0", ""}, {"63.0", "30.0", "0.41421356237309503"}, {"75.0", "42.0", ""},
                               {"75.0", "58.0", "0.41421356237309503"}, {"63.0", "70.0", ""}, {"50.0", "70.0", ""}});
    // Z.
    p.Polyline("Letras", "1", {{"100.0", "80.0", ""}, {"150.0", "80.0", ""}, {"150.0", "70.0", ""},
                               {"113.0", "30.0", ""}, {"150.0", "30.0", ""}, {"150.0", "20.0", ""},
                               {"100.0", "20.0", ""}, {"100.0", "30.0", ""}, {"137.0", "70.0", ""},
                               {"100.0", "70.0", ""}});
    p.Circle("Adornos", "20.0", "50.0", "6.0");
    p.Circle("Adornos", "180.0", "50.0", "6.0");
    // A wave under the letters.
    p(0, "SPLINE")(8, "Adornos")(100, "AcDbSpline")(70, "8")(71, "3")(72, "10")(73, "6")(74, "0");
    for (const char* k : {"0.0", "0.0", "0.0", "0.0", "1.0", "2.0", "3.0", "3.0", "3.0", "3.0"})
        p(40, k);
    for (const auto& [x, y] : {std::pair{"40.0", "10.0"}, {"60.0", "16.0"}, {"80.0", "4.0"}, {"100.0", "16.0"},
                               {"120.0", "4.0"}, {"150.0", "10.0"}})
        p(10, x)(20, y)(30, "0.0");
    p(0, "ELLIPSE")(8, "Adornos")(10, "170.0")(20, "88.0")(30, "0.0")(11, "12.0")(21, "0.0")(31, "0.0")(40, "0.4")(
        41, "0.0")(42, "6.283185307179586");
    p.Insert("Adornos", "ESTRELLA", "170.0", "15.0");
    // 36 degrees is half the 72 degrees between two tips, so this star stands upside down compared
    // with the other, at 0.8 of its size.
    p.Insert("Adornos", "ESTRELLA", "30.0", "88.0", {{50, "36.0"}, {41, "0.8"}, {42, "0.8"}});
    p(0, "TEXT")(8, "Letras")(10, "60.0")(20, "88.0")(30, "0.0")(40, "5.0")(1, "Dravon Zentaro");
    return p.End().Bytes();
}

// The header gets an empty variable list, in contrast to Inches(), which passes $INSUNITS and
// $MEASUREMENT. The square of side 10 therefore comes without a unit from here.
QByteArray Unitless()
{
    Pairs p;
    p.BareHeader({}).LayerTable({{"0", "7", "0"}}).Entities();
    p.Polyline("0", "1", {{"0.0", "0.0", ""}, {"10.0", "0.0", ""}, {"10.0", "10.0", ""}, {"0.0", "10.0", ""}});
    return p.End().Bytes();
}

// Splines given only by the points they pass through: the knot and control point counts are 0, and
// a reader has to work out the curve itself from the fit points in groups 11, 21 and 31.
QByteArray FitSplines()
{
    using Points = std::initializer_list<std::pair<const char*, const char*>>;
    Pairs p;
    p.Header().LayerTable({{"0", "7", "0"}}).Entities();
    // Tangents as x, y of the start and of the end; none when empty.
    const auto spline = [&](Points points, std::initializer_list<const char*> tangents) {
        // The number of fit points is taken from the list, so it can't drift from the data. The
        // string made by std::to_string lives until the end of this chained statement, which is
        // why its pointer is used here and not stored.
        p(0, "SPLINE")(100, "AcDbEntity")(8, "0")(100, "AcDbSpline")(70, "8")(71, "3")(72, "0")(73, "0")(
            74, std::to_string(points.size()).c_str())(42, "0.0000000001")(43, "0.0000000001")(44, "0.0000000001");
        // Tangents are written only when exactly four numbers are given; a list of another length
        // is dropped without a message. Groups 12 and 22 take the start direction, 13 and 23 the
        // end direction.
        if (tangents.size() == 4) {
            const auto t = tangents.begin();
            p(12, t[0])(22, t[1])(32, "0.0")(13, t[2])(23, t[3])(33, "0.0");
        }
        for (const auto& [x, y] : points)
            p(11, x)(21, y)(31, "0.0");
    };
    // Unevenly spaced points of a wave, without tangents and with them.
    const Points wave = {{"0.0", "0.0"},    {"12.0", "18.0"}, {"20.0", "4.0"},
                         {"41.0", "-10.0"}, {"55.0", "12.0"}, {"70.0", "0.0"}};
    spline(wave, {});
    // The same points as above, but leaving straight up and arriving along (1, -1), so differences
    // between the two curves come from the tangents alone.
    spline(wave, {"0.0", "1.0", "1.0", "-1.0"});
    // Three points, tangents given.
    spline({{"0.0", "40.0"}, {"25.0", "60.0"}, {"50.0", "40.0"}}, {"1.0", "0.0", "1.0", "0.0"});
    return p.End().Bytes();
}

// Texts, hatches, a point and a dimension, with the tables they refer to by name. Styles, layers
// and the block *D1 have to keep the same spelling in the table, in the block section and in the
// entities.
QByteArray Annotations()
{
    Pairs p;
    p.Header();
    // Every record with its subclass markers, as DXF 2000 files have them.
    p(0, "SECTION")(2, "TABLES");
    p(0, "TABLE")(2, "LAYER")(70, "4");
    for (const auto& [name, colour] : {std::pair{"0", "7"}, {"Rotulos", "1"}, {"Rayados", "3"}, {"Defpoints", "7"}})
        p(0, "LAYER")(100, "AcDbSymbolTableRecord")(100, "AcDbLayerTableRecord")(2, name)(70, "0")(62, colour)(
            6, "Continuous");
    p(0, "ENDTAB");
    p(0, "TABLE")(2, "STYLE")(70, "2");
    // A fixed height of 0.0 leaves the height to each text; 42 only records the last height used.
    // The next style names an outline font file and adds its family name as extended data, which
    // has to follow the ordinary groups of the record.
    p(0, "STYLE")(100, "AcDbSymbolTableRecord")(100, "AcDbTextStyleTableRecord")(2, "Standard")(70, "0")(40, "0.0")(
        41, "1.0")(50, "0.0")(71, "0")(42, "2.5")(3, "txt")(4, "");
    p(0, "STYLE")(100, "AcDbSymbolTableRecord")(100, "AcDbTextStyleTableRecord")(2, "Sans")(70, "0")(40, "0.0")(
        41, "1.0")(50, "0.0")(71, "0")(42, "2.5")(3, "DejaVuSans.ttf")(4, "")(1001, "ACAD")(1000, "DejaVu Sans")(
        1071, "34");
    p(0, "ENDTAB");
    p(0, "TABLE")(2, "BLOCK_RECORD")(70, "3");
    for (const char* name : {"*Model_Space", "*Paper_Space", "*D1"})
        p(0, "BLOCK_RECORD")(100, "AcDbSymbolTableRecord")(100, "AcDbBlockTableRecord")(2, name);
    p(0, "ENDTAB")(0, "ENDSEC");
    const auto line = [&](const char* layer, const char* x1, const char* y1, const char* x2, const char* y2) {
        p(0, "LINE")(100, "AcDbEntity")(8, layer)(100, "AcDbLine")(10, x1)(20, y1)(30, "0.0")(11, x2)(21, y2)(31,
                                                                                                         "0.0");
    };
    // Takes exactly eight numbers, x and y of four corners, since the loop reads up to index 7.
    // Corner i goes to groups 10 + i, 20 + i and 30 + i. The callers repeat the third corner as
    // the fourth, which makes the shape a triangle.
    const auto solid = [&](std::initializer_list<const char*> xy) {
        p(0, "SOLID")(100, "AcDbEntity")(8, "0")(100, "AcDbTrace");
        const auto v = xy.begin();
        for (int i = 0; i < 4; ++i)
            p(10 + i, v[2 * i])(20 + i, v[2 * i + 1])(30 + i, "0.0");
    };
    const auto point = [&](const char* layer, const char* x, const char* y) {
        p(0, "POINT")(100, "AcDbEntity")(8, layer)(100, "AcDbPoint")(10, x)(20, y)(30, "0.0");
    };
    // The block of a dimension 30 long: its line and extension lines, two
    // arrowheads, its text and three definition points.
    p(0, "SECTION")(2, "BLOCKS");
    for (const char* name : {"*Model_Space", "*Paper_Space"})
        p(0, "BLOCK")(100, "AcDbEntity")(8, "0")(100, "AcDbBlockBegin")(2, name)(70, "0")(10, "0.0")(20, "0.0")(
            30, "0.0")(3, name)(0, "ENDBLK")(100, "AcDbEntity")(8, "0")(100, "AcDbBlockEnd");
    // Flag 1 marks an anonymous block, one generated for an entity instead of named by a user. The
    // DIMENSION at the end of the drawing finds its picture through this name.
    p(0, "BLOCK")(100, "AcDbEntity")(8, "0")(100, "AcDbBlockBegin")(2, "*D1")(70, "1")(10, "0.0")(20, "0.0")(
        30, "0.0")(3, "*D1");
    line("0", "0.0", "-10.0", "30.0", "-10.0");
    line("0", "0.0", "-1.0", "0.0", "-11.0");
    line("0", "30.0", "-1.0", "30.0", "-11.0");
    solid({"0.0", "-10.0", "2.5", "-9.5", "2.5", "-10.5", "2.5", "-10.5"});
    solid({"30.0", "-10.0", "27.5", "-9.5", "27.5", "-10.5", "27.5", "-10.5"});
    // Attachment 8 is bottom centre, so the text stands on (15, -9), one unit above the dimension
    // line at -10.
    p(0, "MTEXT")(100, "AcDbEntity")(8, "0")(100, "AcDbMText")(10, "15.0")(20, "-9.0")(30, "0.0")(40, "2.5")(71,
                                                                                                        "8")(
        1, "30");
    for (const char* x : {"0.0", "30.0", "30.0"})
        point("Defpoints", x, "-10.0");
    p(0, "ENDBLK")(100, "AcDbEntity")(8, "0")(100, "AcDbBlockEnd");
    p(0, "ENDSEC");
    p.Entities();
    // Left on the baseline; centred and turned a quarter; a block of two
    // lines hanging from its top left corner.
    p(0, "TEXT")(100, "AcDbEntity")(8, "Rotulos")(100, "AcDbText")(10, "0.0")(20, "0.0")(30, "0.0")(40, "10.0")(
        1, "AB")(100, "AcDbText");
    // With a horizontal alignment in group 72 the point in 11 and 21 places the text, not the one
    // in 10 and 20: it is centred on x = 50, not 49. The code %%c stands for the diameter sign.
    p(0, "TEXT")(100, "AcDbEntity")(8, "Rotulos")(100, "AcDbText")(10, "49.0")(20, "0.0")(30, "0.0")(40, "10.0")(
        1, "%%c")(50, "90.0")(7, "Sans")(72, "1")(11, "50.0")(21, "0.0")(31, "0.0")(100, "AcDbText");
    // Long MTEXT is split into pieces: group 3 holds the earlier ones and group 1 the last, and a
    // reader joins them in that order. Here the break falls right after the \P that starts a new
    // line, so losing the group 3 piece would lose the whole first line.
    p(0, "MTEXT")(100, "AcDbEntity")(8, "Rotulos")(100, "AcDbMText")(10, "0.0")(20, "50.0")(30, "0.0")(40, "5.0")(
        71, "1")(3, "{\\fArial|b1;Uno}\\P")(1, "Dos \\S1/2;")(7, "Sans");
    // A square with one bulged side; a circle of two arc edges; a D of a
    // line and a clockwise arc.
    p(0, "HATCH")(100, "AcDbEntity")(8, "Rayados")(100, "AcDbHatch")(10, "0.0")(20, "0.0")(30, "0.0")(210, "0.0")(
        220, "0.0")(230, "1.0")(2, "SOLID")(70, "1")(71, "0")(91, "3");
    // Loop flags 3 are external (1) plus polyline (2). In such a loop 72 says that bulges follow
    // and 73 that it is closed; in the edge loops below, 72 is the edge type instead. The bulge
    // 0.5 on the side from (20, 0) to (20, 20) pushes it out by 5, to x = 25.
    p(92, "3")(72, "1")(73, "1")(93, "4");
    for (const auto& [x, y, b] : {std::tuple{"0.0", "0.0", "0.0"}, {"20.0", "0.0", "0.5"}, {"20.0", "20.0", "0.0"},
                                  {"0.0", "20.0", "0.0"}})
        p(10, x)(20, y)(42, b);
    p(97, "0");
    p(92, "1")(93, "2");
    // Two half circles of radius 3 about (10, 10), inside the square. Edge type 2 is an arc, and
    // 73 = 1 means counterclockwise.
    p(72, "2")(10, "10.0")(20, "10.0")(40, "3.0")(50, "0.0")(51, "180.0")(73, "1");
    p(72, "2")(10, "10.0")(20, "10.0")(40, "3.0")(50, "180.0")(51, "360.0")(73, "1");
    p(97, "0");
    p(92, "1")(93, "2");
    p(72, "1")(10, "30.0")(20, "0.0")(11, "30.0")(21, "10.0");
    // With 73 = 0 the angles count clockwise, so 270 is the point (30, 10), where the line edge
    // ends, and 90 is (30, 0), where it began. The arc passes (35, 5) and closes the D.
    p(72, "2")(10, "30.0")(20, "5.0")(40, "5.0")(50, "270.0")(51, "90.0")(73, "0");
    p(97, "0");
    p(75, "1")(76, "1")(98, "0");
    point("Rayados", "40.0", "40.0");
    // The measured points (0, 0) and (30, 0) lie 30 apart, matching the text and lines fixed in
    // *D1. The block isn't derived from these numbers, so both have to be changed together.
    p(0, "DIMENSION")(100, "AcDbEntity")(8, "Rotulos")(100, "AcDbDimension")(2, "*D1")(10, "0.0")(20, "-10.0")(
        30, "0.0")(11, "15.0")(21, "-9.0")(31, "0.0")(70, "32")(100, "AcDbAlignedDimension")(13, "0.0")(23, "0.0")(
        33, "0.0")(14, "30.0")(24, "0.0")(34, "0.0")(100, "AcDbRotatedDimension");
    return p.End().Bytes();
}

// $INSUNITS 1 declares inches and $MEASUREMENT 0 the imperial setting. A reader that converts to
// millimetres should get a plate of 88.9 x 76.2.
QByteArray Inches()
{
    Pairs p;
    p.BareHeader({{"$INSUNITS", 1}, {"$MEASUREMENT", 0}});
    p(0, "SECTION")(2, "TABLES");
    p(0, "TABLE")(2, "LAYER")(70, "4");
    for (const auto& [name, colour] : {std::pair{"0", "7"}, {"Contorno", "5"}, {"Rotulo", "1"}, {"Relleno", "3"}})
        p(0, "LAYER")(100, "AcDbSymbolTableRecord")(100, "AcDbLayerTableRecord")(2, name)(70, "0")(62, colour)(
            6, "Continuous");
    p(0, "ENDTAB");
    p(0, "TABLE")(2, "STYLE")(70, "2");
    p(0, "STYLE")(100, "AcDbSymbolTableRecord")(100, "AcDbTextStyleTableRecord")(2, "Standard")(70, "0")(40, "0.0")(
        41, "1.0")(50, "0.0")(71, "0")(42, "0.2")(3, "txt")(4, "");
    p(0, "STYLE")(100, "AcDbSymbolTableRecord")(100, "AcDbTextStyleTableRecord")(2, "Sans")(70, "0")(40, "0.0")(
        41, "1.0")(50, "0.0")(71, "0")(42, "0.2")(3, "DejaVuSans.ttf")(4, "");
    p(0, "ENDTAB")(0, "ENDSEC");
    p.Entities();
    // A 3.5 x 3 inch plate.
    p(0, "LWPOLYLINE")(100, "AcDbEntity")(8, "Contorno")(100, "AcDbPolyline")(90, "4")(70, "1");
    for (const auto& [x, y] : {std::pair{"0.0", "0.0"}, {"3.5", "0.0"}, {"3.5", "3.0"}, {"0.0", "3.0"}})
        p(10, x)(20, y);
    // Half-inch capitals in the single-line font, a line of an outline
    // font under them.
    p(0, "TEXT")(100, "AcDbEntity")(8, "Rotulo")(100, "AcDbText")(10, "0.5")(20, "1.8")(30, "0.0")(40, "0.5")(
        1, "DZ")(100, "AcDbText");
    p(0, "MTEXT")(100, "AcDbEntity")(8, "Rotulo")(100, "AcDbMText")(10, "0.5")(20, "1.5")(30, "0.0")(40, "0.3")(
        71, "1")(1, "Letrero")(7, "Sans");
    // A round hatch of radius 0.4.
    p(0, "HATCH")(100, "AcDbEntity")(8, "Relleno")(100, "AcDbHatch")(10, "0.0")(20, "0.0")(30, "0.0")(210, "0.0")(
        220, "0.0")(230, "1.0")(2, "SOLID")(70, "1")(71, "0")(91, "1");
    // One arc edge from 0 to 360 degrees forms the whole loop, unlike the circle of two halves in
    // Annotations(), so its start and end points coincide. It spans x 2.4 to 3.2 and y 0.4 to 1.2,
    // inside the plate.
    p(92, "1")(93, "1")(72, "2")(10, "2.8")(20, "0.8")(40, "0.4")(50, "0.0")(51, "360.0")(73, "1")(97, "0");
    p(75, "1")(76, "1")(98, "0");
    return p.End().Bytes();
}

namespace {

// Binary DXF strings end with a zero byte. It is added as a char because appending the literal
// "\0" would add nothing.
QByteArray Text(const char* text)
{
    return QByteArray(text) + '\0';
}

// Writes a group code in one of two layouts. Wide codes take two bytes each. Narrow codes take one
// byte, and 0xFF announces a two-byte code, so 255 itself must take the long form as well: 8
// becomes 08, while 1001 becomes FF E9 03.
QByteArray Code(int code, bool wide)
{
    if (wide || code < 255)
        return Little(static_cast<std::uint64_t>(code), wide ? 2 : 1);
    return QByteArray(1, '\xFF') + Little(static_cast<std::uint64_t>(code), 2);
}

// The length is given explicitly because the sentinel's last byte is a zero, which a length taken
// from the C string would leave out: 18 characters, CR, LF, 0x1A and 0x00 make 22.
const QByteArray kBinarySentinel("AutoCAD Binary DXF\r\n\x1a\0", 22);

} // namespace

// A line from (1.5, -2) to (10, 4.25) with two-byte codes. Values carry no type or length, so a
// reader must know the size from the code: 290 is followed by a single byte, and a wrong guess
// puts everything after it out of step.
QByteArray BinaryLine()
{
    const auto c = [](int code) { return Code(code, true); };
    return kBinarySentinel + c(0) + Text("SECTION") + c(2) + Text("ENTITIES") + c(0) + Text("LINE") + c(8) +
           Text("Bordes") + c(10) + Real(1.5) + c(20) + Real(-2.0) + c(11) + Real(10.0) + c(21) + Real(4.25) +
           c(290) + Little(1, 1) + c(0) + Text("ENDSEC") + c(0) + Text("EOF");
}

// The same structure with one-byte codes. The extended data codes 1001 and 1070 are above 254 and
// so exercise the 0xFF form; the value of 1070 is a two-byte integer.
QByteArray BinaryArc()
{
    const auto c = [](int code) { return Code(code, false); };
    return kBinarySentinel + c(0) + Text("SECTION") + c(2) + Text("ENTITIES") + c(0) + Text("ARC") + c(8) +
           Text("0") + c(10) + Real(0.0) + c(20) + Real(0.0) + c(40) + Real(5.0) + c(50) + Real(0.0) + c(51) +
           Real(90.0) + c(1001) + Text("APP") + c(1070) + Little(7, 2) + c(0) + Text("ENDSEC") + c(0) + Text("EOF");
}

// Pairs each drawing with its file name and builds them anew on every call. A new drawing must be
// added here to be part of the returned list.
std::vector<std::pair<QString, QByteArray>> All()
{
    return {{QStringLiteral("bulges.dxf"), Bulges()},   {QStringLiteral("closing.dxf"), Closing()},
            {QStringLiteral("arcs.dxf"), Arcs()},       {QStringLiteral("splines.dxf"), Splines()},
            {QStringLiteral("ellipse.dxf"), Ellipse()}, {QStringLiteral("inserts.dxf"), Inserts()},
            {QStringLiteral("layers.dxf"), Layers()},   {QStringLiteral("sign.dxf"), Sign()},
            {QStringLiteral("unitless.dxf"), Unitless()}, {QStringLiteral("fitsplines.dxf"), FitSplines()},
            {QStringLiteral("annotations.dxf"), Annotations()}, {QStringLiteral("inches.dxf"), Inches()},
            {QStringLiteral("binary-line.dxf"), BinaryLine()},  {QStringLiteral("binary-arc.dxf"), BinaryArc()}};
}

} // namespace dxffixtures
