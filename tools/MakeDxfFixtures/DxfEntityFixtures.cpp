/*
 * Builds small DXF drawings in memory, each around certain kinds of entity or around extreme,
 * repeated or degenerate numbers, and returns them with their file names. A Frame collects group
 * code and value pairs strictly in call order: Start writes the header and tables and leaves the
 * blocks section open, Block and EndBlock fill it, Entities switches to the entities section, and
 * End closes the file. Nothing checks the result, so handles, block names and counts written as
 * literals have to agree by hand. Proxy graphics are the one binary part, assembled from sized
 * commands and stored as hex text.
 */
#include "DxfEntityFixtures.h"

#include "FixturePairs.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>

namespace dxffixtures {
namespace {

// A DXF 2000 file's frame: a header in millimetres, the layer, style,
// dimension style and block record tables (block records with the
// handles given), the blocks the body adds, then the entities.
struct Frame {
    // All methods append here, and fixtures also write to it directly to continue the entity begun
    // last. An entity has no end mark of its own; it lasts until the next group 0.
    Pairs p;

    // name, handle
    void Start(std::initializer_list<std::pair<const char*, const char*>> blockRecords, double arrowSize = 2.5)
    {
        // $HANDSEED is the next free handle, in hexadecimal. FFFF lies above the handles the
        // fixtures use, the highest being 200.
        p(0, "SECTION")(2, "HEADER")(9, "$ACADVER")(1, "AC1015")(9, "$INSUNITS")(70, "4")(9, "$HANDSEED")(5, "FFFF");
        p(0, "ENDSEC");
        p(0, "SECTION")(2, "TABLES");
        // The frame itself takes handles 1, 2, 3, A, 10, 11, 1B, 1C, 1D, 1F, 20, 21 and 27. A
        // fixture must keep clear of them, which is why its blocks start at 80 and its entities at
        // 100.
        p(0, "TABLE")(2, "LAYER")(5, "2")(100, "AcDbSymbolTable")(70, "1");
        p(0, "LAYER")(5, "10")(100, "AcDbSymbolTableRecord")(100, "AcDbLayerTableRecord")(2, "0")(70, "0")(62, "7")(
            6, "Continuous");
        p(0, "ENDTAB");
        p(0, "TABLE")(2, "STYLE")(5, "3")(100, "AcDbSymbolTable")(70, "1");
        // Height 0 means the style fixes no height, so each text's own group 40 counts. The
        // multileader in Leaders refers to this style by its handle, 11.
        p(0, "STYLE")(5, "11")(100, "AcDbSymbolTableRecord")(100, "AcDbTextStyleTableRecord")(2, "Standard")(70, "0")(
            40, "0.0")(41, "1.0")(50, "0.0")(71, "0")(42, "2.5")(3, "txt")(4, "");
        p(0, "ENDTAB");
        p(0, "TABLE")(2, "DIMSTYLE")(5, "A")(100, "AcDbSymbolTable")(70, "1")(100, "AcDbDimStyleTable");
        // A dimension style carries its handle in group 105 rather than 5. Groups 41 and 140 are
        // the arrow size and text height that leaders and dimensions take from the style.
        p(0, "DIMSTYLE")(105, "27")(100, "AcDbSymbolTableRecord")(100, "AcDbDimStyleTableRecord")(2, "Standard")(
            70, "0")(40, "1.0")(41, std::to_string(arrowSize).c_str())(140, "2.5")(147, "0.625");
        p(0, "ENDTAB");
        p(0, "TABLE")(2, "BLOCK_RECORD")(5, "1")(100, "AcDbSymbolTable")(70, "0");
        p(0, "BLOCK_RECORD")(5, "1F")(100, "AcDbSymbolTableRecord")(100, "AcDbBlockTableRecord")(2, "*Model_Space");
        p(0, "BLOCK_RECORD")(5, "1B")(100, "AcDbSymbolTableRecord")(100, "AcDbBlockTableRecord")(2, "*Paper_Space");
        for (const auto& [name, handle] : blockRecords)
            p(0, "BLOCK_RECORD")(5, handle)(100, "AcDbSymbolTableRecord")(100, "AcDbBlockTableRecord")(2, name);
        p(0, "ENDTAB")(0, "ENDSEC");
        p(0, "SECTION")(2, "BLOCKS");
        // The two layout blocks come first and stay empty, since model space entities go in the
        // entities section. The blocks section is left open for the fixture's own blocks.
        Block("*Model_Space", "20");
        EndBlock("21");
        Block("*Paper_Space", "1C");
        EndBlock("1D");
    }
    // x and y are the block's base point, the point that lands on the insertion point. The name
    // given must match one passed to Start, which wrote the block record.
    void Block(const char* name, const char* handle, const char* x = "0.0", const char* y = "0.0")
    {
        p(0, "BLOCK")(5, handle)(100, "AcDbEntity")(8, "0")(100, "AcDbBlockBegin")(2, name)(70, "0")(10, x)(20, y)(
            30, "0.0")(3, name);
    }
    // A block that is another drawing: flags 4 (referred to) or 12
    // (overlaid), its path in group 1; what it holds is a stale copy.
    void ExternalBlock(const char* name, const char* handle, const char* flags, const char* path)
    {
        p(0, "BLOCK")(5, handle)(100, "AcDbEntity")(8, "0")(100, "AcDbBlockBegin")(2, name)(70, flags)(10, "0.0")(
            20, "0.0")(30, "0.0")(3, name)(1, path);
    }
    void EndBlock(const char* handle) { p(0, "ENDBLK")(5, handle)(100, "AcDbEntity")(8, "0")(100, "AcDbBlockEnd"); }
    // Closes the blocks section as well, so no block can be added after this call.
    void Entities() { p(0, "ENDSEC")(0, "SECTION")(2, "ENTITIES"); }
    // Begins an entity: its type, handle and layer.
    Pairs& Entity(const char* type, const char* handle, const char* subclass)
    {
        // Returns the pairs so that the caller can chain the entity's own groups. Entities with
        // two subclasses add the second group 100 themselves, between the groups of each.
        return p(0, type)(5, handle)(100, "AcDbEntity")(8, "0")(100, subclass);
    }
    Pairs& Line(const char* handle, const char* x1, const char* y1, const char* x2, const char* y2)
    {
        return Entity("LINE", handle, "AcDbLine")(10, x1)(20, y1)(30, "0.0")(11, x2)(21, y2)(31, "0.0");
    }
    // Closes whichever section is open and ends the file.
    QByteArray End()
    {
        p(0, "ENDSEC");
        return p(0, "EOF").Bytes();
    }
};

QByteArray Point(double x, double y)
{
    return Real(x) + Real(y) + Real(0.0);
}

// One proxy graphics command: its size, its type and its data.
QByteArray Command(int type, const QByteArray& data)
{
    // The size counts its own four bytes and the four of the type, hence the 8. A circle's seven
    // reals, at eight bytes each, give 56 + 8 = 64.
    return Little(static_cast<std::uint64_t>(data.size() + 8), 4) + Little(static_cast<std::uint64_t>(type), 4) + data;
}

} // namespace

// Mixes small shapes with ones that reach very far: a line of 3000000 inside a block that is
// inserted twice, one of 2000000 in the drawing itself, and two entities without end. The small
// lines lie within 10 units, so the far ones alone decide the drawing's extent.
QByteArray Reach()
{
    Frame f;
    f.Start({{"PAR", "80"}});
    f.Block("PAR", "81");
    f.Line("82", "0.0", "0.0", "5.0", "0.0");
    f.Line("83", "0.0", "0.0", "3000000.0", "0.0");
    f.EndBlock("84");
    f.Entities();
    f.Line("100", "0.0", "0.0", "10.0", "0.0");
    f.Line("101", "10.0", "0.0", "10.0", "10.0");
    f.Line("102", "0.0", "0.0", "2000000.0", "5.0");
    f.Line("103", "10.0", "10.0", "0.0", "10.0");
    // The third character of the handle picks the height: 104 goes to y = 20 and 105 to y = 30.
    for (const char* handle : {"104", "105"})
        f.Entity("INSERT", handle, "AcDbBlockReference")(2, "PAR")(10, handle[2] == '4' ? "0.0" : "0.0")(
            20, handle[2] == '4' ? "20.0" : "30.0")(30, "0.0");
    // Groups 11 to 31 hold a direction here, not a second point. The XLINE runs along x both ways;
    // the RAY below starts at the origin and goes up y only.
    f.Entity("XLINE", "106", "AcDbXline")(10, "0.0")(20, "0.0")(30, "0.0")(11, "1.0")(21, "0.0")(31, "0.0");
    f.Entity("RAY", "107", "AcDbRay")(10, "0.0")(20, "0.0")(30, "0.0")(11, "0.0")(21, "1.0")(31, "0.0");
    return f.End();
}

// Covers attributes that are shown, hidden and nested, and definitions inside and outside a block.
// An ATTDEF is only the template; the text to draw comes from the ATTRIB that follows an insert.
QByteArray Attributes()
{
    Frame f;
    f.Start({{"ETQ", "80"}, {"DOBLE", "90"}});
    // A 20 x 10 label with its attribute definition.
    f.Block("ETQ", "81");
    f.Entity("LWPOLYLINE", "82", "AcDbPolyline")(90, "4")(70, "1")(10, "0.0")(20, "0.0")(10, "20.0")(20, "0.0")(
        10, "20.0")(20, "10.0")(10, "0.0")(20, "10.0");
    f.Entity("ATTDEF", "83", "AcDbText")(10, "2.0")(20, "2.0")(30, "0.0")(40, "5.0")(1, "")(100, "AcDbAttributeDefinition")(
        3, "Valor")(2, "VALOR")(70, "0");
    f.EndBlock("84");
    // The label inserted in another block, with its attribute in the
    // block's coordinates.
    f.Block("DOBLE", "91");
    // Group 66 = 1 says that attributes follow, up to a SEQEND. Without the SEQEND a reader can't
    // tell where the insert's list stops.
    f.Entity("INSERT", "92", "AcDbBlockReference")(66, "1")(2, "ETQ")(10, "10.0")(20, "0.0")(30, "0.0");
    f.Entity("ATTRIB", "93", "AcDbText")(10, "12.0")(20, "2.0")(30, "0.0")(40, "5.0")(1, "AB")(
        100, "AcDbAttribute")(2, "VALOR")(70, "0");
    f.p(0, "SEQEND")(5, "94")(100, "AcDbEntity")(8, "0");
    f.EndBlock("95");
    f.Entities();
    f.Entity("INSERT", "100", "AcDbBlockReference")(66, "1")(2, "ETQ")(10, "100.0")(20, "0.0")(30, "0.0");
    // An attribute's position is in the space that holds the insert, not relative to the label:
    // 102 is the insertion x of 100 plus the definition's 2.
    f.Entity("ATTRIB", "101", "AcDbText")(10, "102.0")(20, "2.0")(30, "0.0")(40, "5.0")(1, "A1")(50, "0.0")(
        100, "AcDbAttribute")(2, "VALOR")(70, "0");
    // Flag 70 = 1 makes the attribute invisible, though it has a text and a place like the other.
    f.Entity("ATTRIB", "102", "AcDbText")(10, "102.0")(20, "20.0")(30, "0.0")(40, "5.0")(1, "OCULTO")(
        100, "AcDbAttribute")(2, "OCULTO")(70, "1");
    f.p(0, "SEQEND")(5, "103")(100, "AcDbEntity")(8, "0");
    // The nested attribute has to turn with the block. Its point (12, 2) becomes (-2, 12) after 90
    // degrees and lands on (-2, 112). There is no group 66 because the attribute belongs to the
    // inner insert.
    f.Entity("INSERT", "104", "AcDbBlockReference")(2, "DOBLE")(10, "0.0")(20, "100.0")(30, "0.0")(50, "90.0");
    // A definition that stands in model space, outside any block, with no default text.
    f.Entity("ATTDEF", "105", "AcDbText")(10, "0.0")(20, "50.0")(30, "0.0")(40, "4.0")(1, "")(
        100, "AcDbAttributeDefinition")(3, "Nombre")(2, "NOMBRE")(70, "0");
    return f.End();
}

// Two plain leaders, then two multileaders, one carrying a text and the other a block. The lambdas
// write the parts both multileaders share; they must be called in file order, leader inside the
// context data and tail after it is closed.
QByteArray Leaders()
{
    Frame f;
    f.Start({{"_Oblique", "80"}, {"ETQ", "90"}});
    // The oblique stroke of an arrow block: a unit long, tip at the
    // origin.
    f.Block("_Oblique", "81");
    f.Line("82", "-0.5", "-0.5", "0.5", "0.5");
    f.EndBlock("83");
    f.Block("ETQ", "91");
    f.Entity("LWPOLYLINE", "92", "AcDbPolyline")(90, "4")(70, "1")(10, "0.0")(20, "0.0")(10, "8.0")(20, "0.0")(
        10, "8.0")(20, "4.0")(10, "0.0")(20, "4.0");
    f.EndBlock("93");
    f.Entities();
    // Straight path (72 = 0) with an arrow (71 = 1). Group 76 must equal the number of points that
    // follow, here 3.
    f.Entity("LEADER", "100", "AcDbLeader")(3, "Standard")(71, "1")(72, "0")(73, "3")(74, "0")(75, "0")(40, "0.0")(
        41, "0.0")(76, "3")(10, "0.0")(20, "0.0")(30, "0.0")(10, "10.0")(20, "10.0")(30, "0.0")(10, "20.0")(
        20, "10.0")(30, "0.0");
    // The same entity as a spline (72 = 1) through four points and without an arrow (71 = 0).
    f.Entity("LEADER", "101", "AcDbLeader")(3, "Standard")(71, "0")(72, "1")(73, "3")(74, "0")(75, "0")(40, "0.0")(
        41, "0.0")(76, "4")(10, "30.0")(20, "0.0")(30, "0.0")(10, "35.0")(20, "8.0")(30, "0.0")(10, "45.0")(
        20, "5.0")(30, "0.0")(10, "50.0")(20, "12.0")(30, "0.0");
    // The multileaders' shared fields after their context data.
    const auto tail = [&](const char* arrow, const char* content) {
        // The arrow is the handle of a block record, written only when given; otherwise the leader
        // keeps the default arrow. The content is 2 for a text and 1 for a block, and must agree
        // with the flags in the context data.
        f.p(340, "0")(90, "0")(170, "1")(91, "-1056964608")(171, "-2")(290, "1")(291, "1")(41, "2.0")(42, "3.0");
        if (*arrow)
            f.p(342, arrow);
        f.p(172, content)(173, "1")(95, "1")(174, "1")(175, "0")(92, "-1056964608")(292, "0")(93, "-1056964608")(
            10, "1.0")(20, "1.0")(30, "1.0")(43, "0.0")(176, "0")(293, "0")(294, "0")(178, "0")(179, "1")(45, "1.0");
    };
    const auto leader = [&](const char* landingX, const char* landingY, const char* vertexX, const char* vertexY) {
        // The opening strings and the closing braces nest: the leader holds one leader line, and
        // that line holds the vertex at the arrow's tip. The landing point is the other end, from
        // which a dogleg of length 2 runs along x.
        f.p(302, "LEADER{")(290, "1")(291, "1")(10, landingX)(20, landingY)(30, "0.0")(11, "1.0")(21, "0.0")(
            31, "0.0")(90, "0")(40, "2.0")(304, "LEADER_LINE{")(10, vertexX)(20, vertexY)(30, "0.0")(91, "0")(
            305, "}")(271, "0")(303, "}");
    };
    // The numbers build on each other: the landing at x = 70 plus the dogleg of 2 gives the base
    // at 72, and the gap of 1 puts the text at 73. Its top is 20 + 2.5 / 2 = 21.25, so the line of
    // text is centred on the landing.
    f.Entity("MULTILEADER", "102", "AcDbMLeader")(270, "2")(300, "CONTEXT_DATA{")(40, "1.0")(10, "72.0")(20, "20.0")(
        30, "0.0")(41, "2.5")(140, "3.0")(145, "1.0")(174, "1")(175, "1")(176, "0")(177, "0")(290, "1")(304, "Nota")(
        11, "0.0")(21, "0.0")(31, "1.0")(340, "11")(12, "73.0")(22, "21.25")(32, "0.0")(13, "1.0")(23, "0.0")(
        33, "0.0")(42, "0.0")(43, "0.0")(44, "0.0")(45, "1.0")(170, "1")(90, "-1056964608")(171, "1")(172, "5")(
        91, "-1056964608")(141, "0.0")(92, "0")(291, "0")(292, "0")(173, "0")(293, "0")(142, "0.0")(143, "0.0")(
        294, "0")(295, "0")(296, "0")(110, "60.0")(120, "0.0")(130, "0.0")(111, "1.0")(121, "0.0")(131, "0.0")(
        112, "0.0")(122, "1.0")(132, "0.0")(297, "0");
    leader("70.0", "20.0", "60.0", "0.0");
    f.p(272, "9")(273, "9")(301, "}");
    tail("", "2");
    // Here 290 = 0 and 296 = 1: no text but a block, ETQ, by its record handle 90. The block is 4
    // high, so y = 18 centres it on the landing at y = 20.
    f.Entity("MULTILEADER", "103", "AcDbMLeader")(270, "2")(300, "CONTEXT_DATA{")(40, "1.0")(10, "100.0")(20, "20.0")(
        30, "0.0")(41, "2.5")(140, "3.0")(145, "1.0")(174, "1")(175, "1")(176, "0")(177, "0")(290, "0")(296, "1")(
        341, "90")(14, "0.0")(24, "0.0")(34, "1.0")(15, "102.0")(25, "18.0")(35, "0.0")(16, "1.0")(26, "1.0")(
        36, "1.0")(46, "0.0")(93, "-1056964608");
    // A 4 x 4 matrix written row by row. The fourth and eighth values are the shift, 102 and 18,
    // and repeat the block position given just above; change both together.
    for (const char* v : {"1.0", "0.0", "0.0", "102.0", "0.0", "1.0", "0.0", "18.0", "0.0", "0.0", "1.0", "0.0", "0.0",
                          "0.0", "0.0", "1.0"})
        f.p(47, v);
    f.p(110, "90.0")(120, "0.0")(130, "0.0")(111, "1.0")(121, "0.0")(131, "0.0")(112, "0.0")(122, "1.0")(132, "0.0")(
        297, "0");
    leader("100.0", "20.0", "90.0", "0.0");
    f.p(272, "9")(273, "9")(301, "}");
    // Handle 80 is the record of _Oblique, so this leader ends in a stroke instead of the default
    // arrow.
    tail("80", "1");
    f.p(344, "90");
    return f.End();
}

// A hatch of two line families around an island, and a solid triangle. Path, edge, vertex, family
// and dash counts all precede their data, and a reader relies on them to find where the next part
// begins.
QByteArray HatchPattern()
{
    Frame f;
    f.Start({});
    f.Entities();
    f.Entity("HATCH", "100", "AcDbHatch")(10, "0.0")(20, "0.0")(30, "0.0")(210, "0.0")(220, "0.0")(230, "1.0")(
        2, "MIXTO")(70, "0")(71, "0")(91, "2");
    // The outer rectangle, external; the island of two half circles.
    f.p(92, "3")(72, "0")(73, "1")(93, "4");
    for (const auto& [x, y] : {std::pair{"0.0", "0.0"}, {"40.0", "0.0"}, {"40.0", "30.0"}, {"0.0", "30.0"}})
        f.p(10, x)(20, y);
    f.p(97, "0");
    // This path lacks the polyline bit (2), so it is given as edges, two of them, and not as
    // vertices.
    f.p(92, "16")(93, "2");
    // The halves run 0 to 180 and 180 to 360 degrees and meet at x = 25.3 and x = 15.3, so
    // together they close the circle. It lies wholly within the 40 x 30 rectangle.
    f.p(72, "2")(10, "20.3")(20, "15.1")(40, "5.0")(50, "0.0")(51, "180.0")(73, "1");
    f.p(72, "2")(10, "20.3")(20, "15.1")(40, "5.0")(50, "180.0")(51, "360.0")(73, "1");
    f.p(97, "0");
    f.p(75, "0")(76, "1")(52, "0.0")(41, "1.0")(77, "0")(78, "2");
    // Unbroken lines at 45 degrees. The step (-2.1213, 2.1213) is at right angles to them and 3
    // long, as 3 * cos 45 is 2.1213.
    f.p(53, "45.0")(43, "0.0")(44, "0.0")(45, "-2.1213203435596424")(46, "2.1213203435596424")(79, "0");
    // Level dashed lines from (0.5, 0.25): each row lies 4 above the last and is shifted by 1. The
    // two dash lengths mean 2 drawn and 1 left out.
    f.p(53, "0.0")(43, "0.5")(44, "0.25")(45, "1.0")(46, "4.0")(79, "2")(49, "2.0")(49, "-1.0");
    f.p(98, "0");
    f.Entity("HATCH", "101", "AcDbHatch")(10, "0.0")(20, "0.0")(30, "0.0")(210, "0.0")(220, "0.0")(230, "1.0")(
        2, "SOLID")(70, "1")(71, "0")(91, "1");
    f.p(92, "3")(72, "0")(73, "1")(93, "3");
    for (const auto& [x, y] : {std::pair{"50.0", "0.0"}, {"70.0", "0.0"}, {"60.0", "15.0"}})
        f.p(10, x)(20, y);
    f.p(97, "0")(75, "0")(76, "1")(98, "0");
    return f.End();
}

// One open and one closed multiline, with the style they need. The style's flags, 1042, are 1024 +
// 16 + 2: round end cap, square start cap and miters shown. Its offsets of 0.5 and -0.5 times the
// entities' scale of 2 give the elements at 1 and -1.
QByteArray MultiLines()
{
    Frame f;
    f.Start({});
    f.Entities();
    // Two elements 1 either side of the middle; the vertices' miters halve
    // the turns.
    const auto vertex = [&](const char* x, const char* y, const char* dx, const char* dy, const char* mx,
                            const char* my, double miter) {
        // Writes the vertex, the direction of the segment leaving it and the direction of the
        // miter, then for each element its distance along that miter. The two elements lie on
        // opposite sides, hence the plus and minus.
        f.p(11, x)(21, y)(31, "0.0")(12, dx)(22, dy)(32, "0.0")(13, mx)(23, my)(33, "0.0");
        for (double offset : {miter, -miter})
            f.p(74, "2")(41, std::to_string(offset).c_str())(41, "0.0")(75, "0");
    };
    f.Entity("MLINE", "100", "AcDbMline")(2, "DOBLE")(340, "200")(40, "2.0")(70, "1")(71, "1")(72, "3")(73, "2")(
        10, "0.0")(20, "0.0")(30, "0.0")(210, "0.0")(220, "0.0")(230, "1.0");
    vertex("0.0", "0.0", "1.0", "0.0", "0.0", "1.0", 1.0);
    // At a right angle the miter points halfway between the two segments' normals, and the
    // distance along it grows to 1 / cos 45 = 1.4142, which keeps the elements 1 away from the
    // middle line.
    vertex("20.0", "0.0", "0.0", "1.0", "-0.7071067811865476", "0.7071067811865476", 1.4142135623730951);
    vertex("20.0", "20.0", "0.0", "1.0", "-1.0", "0.0", 1.0);
    // Group 71 is 3 here, 1 for having vertices plus 2 for closed, so a third segment returns from
    // (50, 20) to (40, 0).
    f.Entity("MLINE", "101", "AcDbMline")(2, "DOBLE")(340, "200")(40, "2.0")(70, "1")(71, "3")(72, "3")(73, "2")(
        10, "40.0")(20, "0.0")(30, "0.0")(210, "0.0")(220, "0.0")(230, "1.0");
    vertex("40.0", "0.0", "1.0", "0.0", "0.0", "1.0", 1.0);
    vertex("60.0", "0.0", "-0.4472135954999579", "0.8944271909999159", "-0.8506508083520399", "0.5257311121191336",
           1.7013016167040798);
    vertex("50.0", "20.0", "-0.4472135954999579", "-0.8944271909999159", "0.0", "-1.0", 1.0);
    // The style lives in an objects section after the entities, so the entities are closed here by
    // hand, and the last two statements write what End would.
    f.p(0, "ENDSEC");
    f.p(0, "SECTION")(2, "OBJECTS");
    // A reader finds the style from the root dictionary C through 17 to 200. The multilines name
    // handle 200 as well, so a changed handle has to change in all these places.
    f.p(0, "DICTIONARY")(5, "C")(100, "AcDbDictionary")(281, "1")(3, "ACAD_MLINESTYLE")(350, "17");
    f.p(0, "DICTIONARY")(5, "17")(330, "C")(100, "AcDbDictionary")(281, "1")(3, "DOBLE")(350, "200");
    // Square start caps, round end caps, miters shown.
    f.p(0, "MLINESTYLE")(5, "200")(330, "17")(100, "AcDbMlineStyle")(2, "DOBLE")(70, "1042")(3, "")(62, "256")(
        51, "90.0")(52, "90.0")(71, "2")(49, "0.5")(62, "256")(6, "BYLAYER")(49, "-0.5")(62, "256")(6, "BYLAYER");
    f.p(0, "ENDSEC");
    return f.p(0, "EOF").Bytes();
}

// Faces that are warped, triangular and partly hidden, a polyline in space and a polygon mesh,
// with varying heights so that a reader that drops z gives visibly different results.
QByteArray Faces()
{
    Frame f;
    f.Start({});
    f.Entities();
    f.Entity("3DFACE", "100", "AcDbFace")(10, "0.0")(20, "0.0")(30, "0.0")(11, "10.0")(21, "0.0")(31, "5.0")(
        12, "12.0")(22, "8.0")(32, "5.0")(13, "-2.0")(23, "10.0")(33, "0.0");
    // The fourth corner repeats the third, which is how a face with three corners is written.
    f.Entity("3DFACE", "101", "AcDbFace")(10, "20.0")(20, "0.0")(30, "0.0")(11, "30.0")(21, "0.0")(31, "0.0")(
        12, "25.0")(22, "9.0")(32, "3.0")(13, "25.0")(23, "9.0")(33, "3.0");
    // The second edge, from corner 2 to corner 3, is hidden.
    f.Entity("3DFACE", "102", "AcDbFace")(10, "40.0")(20, "0.0")(30, "0.0")(11, "50.0")(21, "0.0")(31, "0.0")(
        12, "50.0")(22, "10.0")(32, "0.0")(13, "40.0")(23, "10.0")(33, "0.0")(70, "2");
    f.Entity("POLYLINE", "103", "AcDb3dPolyline")(66, "1")(10, "0.0")(20, "0.0")(30, "0.0")(70, "8");
    // The vertices take handles 104 to 107, counted in hexadecimal. The SEQEND's 110 leaves room,
    // but more vertices would run into it in the end.
    int handle = 0x104;
    for (const auto& [x, y, z] : {std::tuple{"0.0", "20.0", "0.0"}, {"10.0", "25.0", "7.0"}, {"20.0", "20.0", "-3.0"},
                                  {"30.0", "30.0", "1.0"}}) {
        // The string is kept in a variable because the call below takes its raw pointer.
        const std::string h = QByteArray::number(handle++, 16).toUpper().toStdString();
        f.p(0, "VERTEX")(5, h.c_str())(100, "AcDbEntity")(8, "0")(100, "AcDbVertex")(100, "AcDb3dPolylineVertex")(
            10, x)(20, y)(30, z)(70, "32");
    }
    f.p(0, "SEQEND")(5, "110")(100, "AcDbEntity")(8, "0");
    // A polygon mesh of 2 x 3 vertices, closed in its second direction.
    f.Entity("POLYLINE", "120", "AcDbPolygonMesh")(66, "1")(10, "0.0")(20, "0.0")(30, "0.0")(70, "48")(71, "2")(
        72, "3");
    // The vertices come row by row: the first three are one row, the next three the other. The
    // mesh's flags, 48, are 16 for a mesh plus 32 for closed along the three, so each row joins
    // its last vertex to its first.
    handle = 0x121;
    for (const auto& [x, y, z] : {std::tuple{"60.0", "0.0", "0.0"}, {"65.0", "8.0", "2.0"}, {"70.0", "0.0", "1.0"},
                                  {"60.0", "20.0", "0.0"}, {"65.0", "28.0", "2.0"}, {"72.0", "20.0", "1.0"}}) {
        const std::string h = QByteArray::number(handle++, 16).toUpper().toStdString();
        f.p(0, "VERTEX")(5, h.c_str())(100, "AcDbEntity")(8, "0")(100, "AcDbVertex")(100, "AcDbPolygonMeshVertex")(
            10, x)(20, y)(30, z)(70, "64");
    }
    f.p(0, "SEQEND")(5, "130")(100, "AcDbEntity")(8, "0");
    return f.End();
}

// Two entities whose text is mostly control codes. The doubled backslashes are C++ escapes; the
// file holds single ones.
QByteArray Frames()
{
    Frame f;
    f.Start({});
    f.Entities();
    // %%v parts the cells of the tolerance frame, ^J starts its second row and %%c is the diameter
    // sign. The letters in braces are symbols of the gdt font, not text.
    f.Entity("TOLERANCE", "100", "AcDbFcf")(3, "Standard")(10, "0.0")(20, "0.0")(30, "0.0")(
        1, "{\\Fgdt;j}%%v%%c0.1{\\Fgdt;m}%%vA%%v%%v^JB")(11, "1.0")(21, "0.0")(31, "0.0");
    // The braces limit the double height to CD, while the width of 0.5 has no braces and stays in
    // force after GH. \P starts a new line, \S stacks 3 over 4, and width 0 in group 41 means the
    // text doesn't wrap.
    f.Entity("MTEXT", "101", "AcDbMText")(10, "0.0")(20, "50.0")(30, "0.0")(40, "5.0")(41, "0.0")(71, "1")(
        1, "AB{\\H2x;CD}\\PEF\\W0.5;GH\\P\\fSerif|i1;IJ %%d\\S3/4;");
    return f.End();
}

// Three entities whose shape comes from elsewhere: the helix from its spline, the arc dimension
// and the table from anonymous blocks that they name in group 2.
QByteArray HelixAndTables()
{
    Frame f;
    f.Start({{"*D1", "80"}, {"*T1", "90"}});
    // The arc dimension's block: its arc, extension lines and arrows in
    // world coordinates; the table's two cells about its insertion point.
    f.Block("*D1", "81");
    f.Entity("ARC", "82", "AcDbCircle")(10, "50.0")(20, "0.0")(30, "0.0")(40, "12.0")(100, "AcDbArc")(50, "0.0")(
        51, "90.0");
    // The extension lines run from 10 to 13 away from the centre (50, 0), one along x and one
    // along y, so they cross the ends of the arc at 12.
    f.Line("83", "60.0", "0.0", "63.0", "0.0");
    f.Line("84", "50.0", "10.0", "50.0", "13.0");
    f.EndBlock("85");
    f.Block("*T1", "91");
    // The grid is 30 x 8 with a divider at 15. That agrees with the table entity's one row of 8
    // and two columns of 15.
    f.Line("92", "0.0", "0.0", "30.0", "0.0");
    f.Line("93", "0.0", "-8.0", "30.0", "-8.0");
    f.Line("94", "0.0", "0.0", "0.0", "-8.0");
    f.Line("95", "15.0", "0.0", "15.0", "-8.0");
    f.Line("96", "30.0", "0.0", "30.0", "-8.0");
    f.EndBlock("97");
    f.Entities();
    // Two turns of radius 10 rising 5 a turn, as a cubic spline of its
    // control points (as the file gives them).
    f.Entity("HELIX", "100", "AcDbSpline")(210, "0.0")(220, "0.0")(230, "1.0")(70, "0")(71, "3")(72, "12")(73, "8")(
        74, "0");
    // 12 knots = 8 control points + degree 3 + 1, as groups 72 and 73 announce. Adding a point
    // needs another knot and both counts changed.
    for (const char* k : {"0.0", "0.0", "0.0", "0.0", "0.25", "0.5", "0.75", "1.0", "1.0", "1.0", "1.0", "1.0"})
        f.p(40, k);
    for (const auto& [x, y, z] : {std::tuple{"10.0", "0.0", "0.0"}, {"10.0", "8.0", "0.5"}, {"-6.0", "12.0", "1.5"},
                                  {"-12.0", "-4.0", "3.0"}, {"4.0", "-12.0", "5.0"}, {"12.0", "4.0", "7.0"},
                                  {"4.0", "10.0", "8.5"}, {"-2.0", "10.0", "10.0"}})
        f.p(10, x)(20, y)(30, z);
    // The helix's own data follow the spline's: radius 10, 2 turns and 5 per turn. That makes a
    // rise of 10, the z of the last control point.
    f.p(100, "AcDbHelix")(90, "29")(91, "63")(10, "0.0")(20, "0.0")(30, "0.0")(11, "10.0")(21, "0.0")(31, "0.0")(
        12, "0.0")(22, "0.0")(32, "1.0")(40, "10.0")(41, "2.0")(42, "5.0")(290, "1")(280, "1");
    // Type 37 is 5, an angle by three points, plus 32, a block used by this dimension only.
    f.Entity("ARC_DIMENSION", "101", "AcDbDimension")(2, "*D1")(10, "50.0")(20, "0.0")(30, "0.0")(11, "60.0")(
        21, "10.0")(31, "0.0")(70, "37")(100, "AcDbArcDimension")(13, "62.0")(23, "0.0")(33, "0.0")(14, "50.0")(
        24, "12.0")(34, "0.0")(15, "50.0")(25, "0.0")(35, "0.0");
    // The block is named twice, as *T1 and by its record handle 90; both must point to the same
    // block.
    f.Entity("ACAD_TABLE", "102", "AcDbBlockReference")(2, "*T1")(10, "100.0")(20, "50.0")(30, "0.0")(
        100, "AcDbTable")(280, "0")(342, "0")(343, "90")(11, "1.0")(21, "0.0")(31, "0.0")(90, "1")(91, "1")(
        92, "2")(93, "0")(94, "0")(95, "0")(96, "0")(141, "8.0")(142, "15.0")(142, "15.0");
    return f.End();
}

// An entity of an unknown class that carries its picture as drawing commands, followed by one
// without a picture.
QByteArray Proxy()
{
    // A polyline of three points, a circle about (10, 10) of radius 3, a
    // quarter arc about (20, 0) of radius 5 from its start along x, a
    // triangle, and a text.
    QByteArray commands;
    // Polylines and polygons state their number of points first. The normal (0, 0, 1) in the
    // commands that follow puts the circle, arc and text in the plan.
    commands += Command(6, Little(3, 4) + Point(0, 0) + Point(5, 5) + Point(10, 0));
    commands += Command(2, Point(10, 10) + Real(3) + Real(0) + Real(0) + Real(1));
    commands += Command(4, Point(20, 0) + Real(5) + Real(0) + Real(0) + Real(1) + Point(1, 0) +
                               Real(1.5707963267948966) + Little(0, 4));
    commands += Command(7, Little(3, 4) + Point(30, 0) + Point(40, 0) + Point(35, 6));
    // The length of 8 is passed because the constructor would otherwise stop at the first zero
    // byte. The text and its end mark take 5 bytes, padded to a multiple of 4.
    commands += Command(10, Point(0, 20) + Real(0) + Real(0) + Real(1) + Point(1, 0) + Real(2.5) +
                                Real(1) + Real(0) + QByteArray("Hola\0\0\0\0", 8));
    // The stream's size includes its own 8 bytes of header. The 5 is the number of commands and
    // must follow any command added or removed above.
    const QByteArray graphics = Little(static_cast<std::uint64_t>(commands.size() + 8), 4) + Little(5, 4) + commands;
    Frame f;
    f.Start({});
    f.Entities();
    // Group 92 counts bytes, half the number of hex digits written below.
    f.Entity("ACAD_PROXY_ENTITY", "100", "AcDbProxyEntity")(90, "498")(91, "500")(
        92, std::to_string(graphics.size()).c_str());
    const QByteArray hex = graphics.toHex().toUpper();
    // Splits the hex into lines of at most 254 digits, 127 bytes each. The length is even, so no
    // byte is torn between two lines.
    for (qsizetype at = 0; at < hex.size(); at += 254)
        f.p(310, hex.mid(at, 254).constData());
    f.p(93, "0")(94, "0");
    // No group 92 and no data here, so a reader has nothing to draw for this one.
    f.Entity("ACAD_PROXY_ENTITY", "101", "AcDbProxyEntity")(90, "498")(91, "500")(93, "0")(94, "0");
    return f.End();
}

// Entities in a mirrored plane or under older and rarer type names, and one insert that can't be
// resolved.
QByteArray PlanesAndOldKinds()
{
    Frame f;
    f.Start({{"ETQ", "80"}, {"*T1", "90"}, {"*D1", "A0"}});
    f.Block("ETQ", "81");
    f.Line("82", "0.0", "0.0", "20.0", "0.0");
    f.EndBlock("83");
    f.Block("*T1", "91");
    f.Line("92", "0.0", "0.0", "30.0", "0.0");
    f.EndBlock("93");
    f.Block("*D1", "A1");
    f.Line("A2", "0.0", "0.0", "8.0", "6.0");
    f.EndBlock("A3");
    f.Entities();
    f.Entity("INSERT", "100", "AcDbBlockReference")(66, "1")(2, "ETQ")(10, "100.0")(20, "0.0")(30, "0.0")(50, "30.0");
    // The normal (0, 0, -1) turns the entity's x axis round, so x = -102 means 102 in the drawing,
    // next to the insert at 100. The y of 2 keeps its sign.
    f.Entity("ATTRIB", "101", "AcDbText")(10, "-102.0")(20, "2.0")(30, "0.0")(40, "5.0")(1, "AB")(210, "0.0")(
        220, "0.0")(230, "-1.0")(100, "AcDbAttribute")(2, "VALOR")(70, "0");
    f.p(0, "SEQEND")(5, "102")(100, "AcDbEntity")(8, "0");
    // The table's direction is about (-2, 1): not of unit length, and pointing some 153.4 degrees
    // from x. Only its angle may count, or the table would grow by a factor of 2.24.
    f.Entity("ACAD_TABLE", "103", "AcDbBlockReference")(2, "*T1")(10, "100.0")(20, "50.0")(30, "0.0")(
        100, "AcDbTable")(280, "0")(11, "-2.0000000000091607")(21, "1.0")(31, "8.658207398223617e-304")(90, "22")(
        91, "1")(92, "1")(141, "8.0")(142, "30.0");
    f.Entity("3DLINE", "104", "AcDbLine")(10, "5.0")(20, "9.0")(30, "0.0")(11, "6.0")(21, "10.0")(31, "1.0");
    f.Entity("LARGE_RADIAL_DIMENSION", "105", "AcDbDimension")(2, "*D1")(10, "0.0")(20, "0.0")(30, "0.0")(
        70, "9")(100, "AcDbRadialDimensionLarge");
    // No block or block record here is called FALTA, so the insert refers to nothing.
    f.Entity("INSERT", "106", "AcDbBlockReference")(2, "FALTA")(10, "0.0")(20, "0.0")(30, "0.0");
    return f.End();
}

// Blocks that stand for other drawings. PLANTA is attached and inserted twice, so one path serves
// two places; FACHADA is overlaid and holds nothing at all.
QByteArray ExternalReferences()
{
    Frame f;
    f.Start({{"PLANTA", "80"}, {"FACHADA", "90"}});
    // The file holds single backslashes, a relative path in the Windows manner.
    f.ExternalBlock("PLANTA", "81", "4", "..\\comun\\planta-baja.dwg");
    f.Line("82", "0.0", "0.0", "40.0", "0.0");
    f.EndBlock("83");
    f.ExternalBlock("FACHADA", "91", "12", "fachada.dwg");
    f.EndBlock("92");
    f.Entities();
    f.Line("100", "0.0", "0.0", "10.0", "0.0");
    f.Entity("INSERT", "101", "AcDbBlockReference")(2, "PLANTA")(10, "0.0")(20, "0.0")(30, "0.0");
    f.Entity("INSERT", "102", "AcDbBlockReference")(2, "PLANTA")(10, "100.0")(20, "0.0")(30, "0.0");
    // An array of 2 columns and 3 rows, 10 apart: six copies, with insertion points from (0, 50)
    // to (10, 70).
    f.Entity("INSERT", "103", "AcDbBlockReference")(2, "FACHADA")(10, "0.0")(20, "50.0")(30, "0.0")(70, "2")(
        71, "3")(44, "10.0")(45, "10.0");
    return f.End();
}

// The block's contents lie near x = -2000000 and the inserts bring them back close to the origin,
// so neither block nor insertion point may be judged far away on its own.
QByteArray FarInserts()
{
    Frame f;
    f.Start({{"VUELTA", "80"}});
    f.Block("VUELTA", "81");
    // The first insert adds 2000000, which puts this line at x = 10 to 20 and the arc's centre at
    // 50. The line from the origin goes the other way and ends up at 2000000.
    f.Line("82", "-1999990.0", "0.0", "-1999980.0", "0.0");
    f.Entity("ARC", "83", "AcDbCircle")(10, "-1999950.0")(20, "0.0")(30, "0.0")(40, "5.0")(100, "AcDbArc")(
        50, "0.0")(51, "180.0");
    f.Line("84", "0.0", "0.0", "10.0", "0.0");
    f.EndBlock("85");
    f.Entities();
    f.Entity("INSERT", "100", "AcDbBlockReference")(2, "VUELTA")(10, "2000000.0")(20, "0.0")(30, "0.0");
    // Turned by 90 degrees, x becomes y: the same line runs from (0, 10) to (0, 20) and the arc is
    // centred on (0, 50).
    f.Entity("INSERT", "101", "AcDbBlockReference")(2, "VUELTA")(10, "0.0")(20, "2000000.0")(30, "0.0")(
        50, "90.0");
    return f.End();
}

// Numbers that a double can hold but that overflow or vanish in the next calculation, such as
// degrees to radians or a scale times a length.
QByteArray EdgeNumbers()
{
    Frame f;
    f.Start({{"MARCA", "80"}, {"BASE", "90"}});
    f.Block("MARCA", "81");
    f.Line("82", "0.0", "0.0", "10.0", "0.0");
    f.Line("83", "10.0", "0.0", "10.0", "5.0");
    f.EndBlock("84");
    // With the base point at (5, 5) the line starts exactly on the insertion point and reaches 10
    // to its right.
    f.Block("BASE", "91", "5.0", "5.0");
    f.Line("92", "5.0", "5.0", "15.0", "5.0");
    f.EndBlock("93");
    f.Entities();
    // 1e308 degrees is finite, but multiplied by pi before the division by 180 it passes the
    // largest double, about 1.8e308, and becomes infinite.
    f.Entity("TEXT", "100", "AcDbText")(10, "0.0")(20, "0.0")(30, "0.0")(40, "2.5")(1, "GIRO")(50, "1e308")(
        100, "AcDbText");
    f.Entity("MTEXT", "101", "AcDbMText")(10, "0.0")(20, "20.0")(30, "0.0")(40, "2.5")(41, "0.0")(71, "1")(
        1, "GIRO")(50, "-1e308");
    // This angle stays just inside: 5.7e307 times pi is about 1.79e308. The attribute's angle of
    // 1e308 doesn't.
    f.Entity("INSERT", "102", "AcDbBlockReference")(66, "1")(2, "MARCA")(10, "50.0")(20, "0.0")(30, "0.0")(
        50, "5.7e307");
    f.Entity("ATTRIB", "103", "AcDbText")(10, "50.0")(20, "10.0")(30, "0.0")(40, "2.5")(1, "AB")(50, "1e308")(
        100, "AcDbAttribute")(2, "VALOR")(70, "0");
    f.p(0, "SEQEND")(5, "104")(100, "AcDbEntity")(8, "0");
    f.Entity("ARC", "105", "AcDbCircle")(10, "80.0")(20, "0.0")(30, "0.0")(40, "5.0")(100, "AcDbArc")(50, "1e308")(
        51, "90.0");
    // The block's line is 10 long from its base point, so a scale of 1e308 along x overflows.
    f.Entity("INSERT", "106", "AcDbBlockReference")(2, "BASE")(10, "0.0")(20, "40.0")(30, "0.0")(41, "1e308")(
        42, "1.0");
    // The radius isn't zero, but its square underflows to zero.
    f.Entity("CIRCLE", "107", "AcDbCircle")(10, "100.0")(20, "0.0")(30, "0.0")(40, "1e-300");
    // The end angle is a subnormal number just above 0, so start and end differ while the sweep is
    // practically nothing.
    f.Entity("ARC", "108", "AcDbCircle")(10, "120.0")(20, "0.0")(30, "0.0")(40, "5.0")(100, "AcDbArc")(50, "0.0")(
        51, "1e-320");
    // A text without height, followed by a line whose ends coincide.
    f.Entity("TEXT", "109", "AcDbText")(10, "0.0")(20, "60.0")(30, "0.0")(40, "0.0")(1, "BAJA")(100, "AcDbText");
    f.Line("10A", "5.0", "70.0", "5.0", "70.0");
    return f.End();
}

// Shapes that collapse to a point or have nothing to draw. In the second 3DFACE the flags 15 = 1 +
// 2 + 4 + 8 hide all four edges, so unlike the others it is empty on purpose.
QByteArray Degenerates()
{
    Frame f;
    f.Start({{"PUNTO", "80"}});
    f.Block("PUNTO", "81");
    // All four corners are equal. As it sits in a block that is inserted twice, the same collapsed
    // shape turns up at two places.
    f.Entity("SOLID", "82", "AcDbTrace")(10, "1.0")(20, "1.0")(30, "0.0")(11, "1.0")(21, "1.0")(31, "0.0")(
        12, "1.0")(22, "1.0")(32, "0.0")(13, "1.0")(23, "1.0")(33, "0.0");
    f.EndBlock("83");
    f.Entities();
    f.Entity("INSERT", "100", "AcDbBlockReference")(2, "PUNTO")(10, "0.0")(20, "0.0")(30, "0.0");
    f.Entity("INSERT", "101", "AcDbBlockReference")(2, "PUNTO")(10, "5.0")(20, "0.0")(30, "0.0");
    // The major axis is (0, 0), so the ellipse has neither size nor direction, and the ratio of
    // 0.5 has nothing to act on.
    f.Entity("ELLIPSE", "102", "AcDbEllipse")(10, "20.0")(20, "20.0")(30, "0.0")(11, "0.0")(21, "0.0")(31, "0.0")(
        40, "0.5")(41, "0.0")(42, "6.283185307179586");
    f.Entity("TRACE", "103", "AcDbTrace")(10, "3.0")(20, "3.0")(30, "0.0")(11, "3.0")(21, "3.0")(31, "0.0")(
        12, "3.0")(22, "3.0")(32, "0.0")(13, "3.0")(23, "3.0")(33, "0.0");
    f.Entity("3DFACE", "104", "AcDbFace")(10, "4.0")(20, "4.0")(30, "0.0")(11, "4.0")(21, "4.0")(31, "0.0")(
        12, "4.0")(22, "4.0")(32, "0.0")(13, "4.0")(23, "4.0")(33, "0.0");
    // Every edge hidden: nothing to draw, as its file wants.
    f.Entity("3DFACE", "105", "AcDbFace")(10, "0.0")(20, "0.0")(30, "0.0")(11, "9.0")(21, "0.0")(31, "0.0")(
        12, "9.0")(22, "9.0")(32, "0.0")(13, "0.0")(23, "9.0")(33, "0.0")(70, "15");
    // A solid hatch with no boundary path (91 = 0).
    f.Entity("HATCH", "106", "AcDbHatch")(10, "0.0")(20, "0.0")(30, "0.0")(210, "0.0")(220, "0.0")(230, "1.0")(
        2, "SOLID")(70, "1")(71, "0")(91, "0")(75, "0")(76, "1")(98, "0");
    // A family of lines without spacing over a square.
    f.Entity("HATCH", "107", "AcDbHatch")(10, "0.0")(20, "0.0")(30, "0.0")(210, "0.0")(220, "0.0")(230, "1.0")(
        2, "PEGADO")(70, "0")(71, "0")(91, "1")(92, "3")(72, "0")(73, "1")(93, "4");
    for (const auto& [x, y] : {std::pair{"30.0", "0.0"}, {"40.0", "0.0"}, {"40.0", "10.0"}, {"30.0", "10.0"}})
        f.p(10, x)(20, y);
    f.p(97, "0")(75, "0")(76, "1")(52, "0.0")(41, "1.0")(77, "0")(78, "1");
    // The step (2, 2) runs along the 45 degree lines themselves, so the distance between
    // neighbours is 0 and stepping never crosses the square. A loop that fills by spacing would
    // not end.
    f.p(53, "45.0")(43, "0.0")(44, "0.0")(45, "2.0")(46, "2.0")(79, "0")(98, "0");
    // Nothing to write: not counted.
    f.Entity("MTEXT", "108", "AcDbMText")(10, "0.0")(20, "50.0")(30, "0.0")(40, "2.5")(41, "0.0")(71, "1")(1, "");
    // A leader with a single vertex has no segment to draw.
    f.Entity("LEADER", "109", "AcDbLeader")(3, "Standard")(71, "0")(72, "0")(73, "3")(74, "0")(75, "0")(40, "0.0")(
        41, "0.0")(76, "1")(10, "6.0")(20, "6.0")(30, "0.0");
    // A bulge belongs to the vertex written before it, so 1e308 bends the only segment, from x =
    // 50 to 60.
    f.Entity("LWPOLYLINE", "10A", "AcDbPolyline")(90, "2")(70, "0")(10, "50.0")(20, "0.0")(42, "1e308")(10, "60.0")(
        20, "0.0");
    // An ordinary line among the broken shapes, which should come through whatever happens to
    // them.
    f.Line("10B", "0.0", "-10.0", "10.0", "-10.0");
    return f.End();
}

// Vertices that repeat, each before a bulge, an edge or a curve: every
// entity draws with its segment of no length left out.
QByteArray RepeatedVertices()
{
    Frame f;
    f.Start({});
    f.Entities();
    // The first segment has no length, and the bulge of 0.5 belongs to the second vertex. What
    // remains is an arc from 0 to 10 that turns through 4 * atan(0.5), about 106 degrees.
    f.Entity("LWPOLYLINE", "100", "AcDbPolyline")(90, "3")(70, "0")(10, "0.0")(20, "0.0")(10, "0.0")(20, "0.0")(
        42, "0.5")(10, "10.0")(20, "0.0");
    // The first two points differ by 1e-12, so a test for exact equality misses them. The bulge of
    // 1 sits on the segment between the two equal points at x = 10 and must go with it, not pass
    // to the next segment.
    f.Entity("LWPOLYLINE", "101", "AcDbPolyline")(90, "5")(70, "1")(10, "0.0")(20, "20.0")(10, "1e-12")(20, "20.0")(
        42, "-0.5")(10, "10.0")(20, "20.0")(42, "1.0")(10, "10.0")(20, "20.0")(10, "10.0")(20, "30.0");
    f.Entity("POLYLINE", "102", "AcDb2dPolyline")(66, "1")(10, "0.0")(20, "0.0")(30, "0.0")(70, "0");
    // The same repeat in the older form, where each vertex is an entity: the arc from 20 to 30 is
    // all that has length.
    for (const auto& [handle, x, bulge] : {std::tuple{"110", "20.0", "0.0"}, {"111", "20.0", "0.5"}, {"112", "30.0", "0.0"}})
        f.Entity("VERTEX", handle, "AcDbVertex")(100, "AcDb2dVertex")(10, x)(20, "0.0")(30, "0.0")(42, bulge)(70, "0");
    f.p(0, "SEQEND")(5, "103")(100, "AcDbEntity")(8, "0");
    f.Entity("HATCH", "104", "AcDbHatch")(10, "0.0")(20, "0.0")(30, "0.0")(210, "0.0")(220, "0.0")(230, "1.0")(
        2, "SOLID")(70, "1")(71, "0")(91, "2")(92, "3")(72, "1")(73, "1")(93, "4");
    // Four vertices, two at each end: one arc from 40 to 50 and the straight way back are left as
    // the boundary.
    for (const auto& [x, bulge] : {std::pair{"40.0", "0.0"}, {"40.0", "0.5"}, {"50.0", "0.0"}, {"50.0", "0.0"}})
        f.p(10, x)(20, "0.0")(42, bulge);
    f.p(97, "0")(92, "1")(93, "3");
    // This path is given as edges. The first is a line of no length; the next line and the half
    // circle, which runs from x = 50 back to 40, close the shape without it.
    f.p(72, "1")(10, "40.0")(20, "20.0")(11, "40.0")(21, "20.0");
    f.p(72, "1")(10, "40.0")(20, "20.0")(11, "50.0")(21, "20.0");
    f.p(72, "2")(10, "45.0")(20, "20.0")(40, "5.0")(50, "0.0")(51, "180.0")(73, "1");
    f.p(97, "0")(75, "0")(76, "1")(98, "0");
    // The first two vertices are equal, so the arrow can't take its direction from the first
    // segment; the first one with length goes from (60, 0) to (65, 5).
    f.Entity("LEADER", "105", "AcDbLeader")(3, "Standard")(71, "1")(72, "0")(73, "3")(74, "0")(75, "0")(40, "0.0")(
        41, "0.0")(76, "5");
    for (const auto& [x, y] : {std::pair{"60.0", "0.0"}, {"60.0", "0.0"}, {"65.0", "5.0"}, {"65.0", "5.0"},
                               {"70.0", "0.0"}})
        f.p(10, x)(20, y)(30, "0.0");
    return f.End();
}

// Numbers outside the range their field means: a text of no width, inserts
// scaled to nothing, an array of no columns, hatch edges of no shape, a
// line along z, a spline that makes no curve, ellipse ratios beyond 1 and
// below 0, knots whose spread overflows.
QByteArray NumbersOutOfRange()
{
    Frame f;
    f.Start({{"ESE", "80"}});
    f.Block("ESE", "81");
    f.Line("82", "0.0", "0.0", "10.0", "0.0");
    f.Line("83", "10.0", "0.0", "10.0", "5.0");
    f.EndBlock("84");
    f.Entities();
    // Width factors below use. The reciprocal of 1e-320 overflows, while that of 1e-12 in the next
    // text is still finite, so the two can fail in different ways.
    f.Entity("TEXT", "100", "AcDbText")(10, "0.0")(20, "0.0")(30, "0.0")(40, "2.5")(1, "ESTRECHO")(41, "1e-320")(
        100, "AcDbText");
    f.Entity("TEXT", "101", "AcDbText")(10, "0.0")(20, "10.0")(30, "0.0")(40, "2.5")(1, "ESTRECHO")(41, "1e-12")(
        100, "AcDbText");
    // Three inserts with an x scale of exactly 0, then a subnormal one, then a merely tiny one.
    // Only the first is caught by a comparison with zero.
    f.Entity("INSERT", "102", "AcDbBlockReference")(2, "ESE")(10, "20.0")(20, "0.0")(30, "0.0")(41, "0.0");
    f.Entity("INSERT", "103", "AcDbBlockReference")(2, "ESE")(10, "20.0")(20, "10.0")(30, "0.0")(41, "1e-320");
    f.Entity("INSERT", "104", "AcDbBlockReference")(2, "ESE")(10, "20.0")(20, "20.0")(30, "0.0")(41, "1e-12");
    // No columns but two rows; the insert after it has -3 columns and one row. A plain product of
    // the counts would give 0 and -3 copies.
    f.Entity("INSERT", "105", "AcDbBlockReference")(100, "AcDbMInsertBlock")(2, "ESE")(10, "40.0")(20, "0.0")(
        30, "0.0")(70, "0")(71, "2")(44, "20.0")(45, "10.0");
    f.Entity("INSERT", "106", "AcDbBlockReference")(100, "AcDbMInsertBlock")(2, "ESE")(10, "40.0")(20, "40.0")(
        30, "0.0")(70, "-3")(71, "1")(44, "20.0")(45, "10.0");
    // The boundary announces six edges: three arcs, an ellipse arc, a spline and a line. A reader
    // that skips a bad edge must still read its groups, or the rest is taken for something else.
    f.Entity("HATCH", "107", "AcDbHatch")(10, "0.0")(20, "0.0")(30, "0.0")(210, "0.0")(220, "0.0")(230, "1.0")(
        2, "SOLID")(70, "1")(71, "0")(91, "1")(92, "1")(93, "6");
    // The arcs share the centre (65, 0) and have radius 0, -5 and 1e-320.
    f.p(72, "2")(10, "65.0")(20, "0.0")(40, "0.0")(50, "180.0")(51, "360.0")(73, "1");
    f.p(72, "2")(10, "65.0")(20, "0.0")(40, "-5.0")(50, "180.0")(51, "360.0")(73, "1");
    f.p(72, "2")(10, "65.0")(20, "0.0")(40, "1e-320")(50, "180.0")(51, "360.0")(73, "1");
    // An ellipse edge with half its long axis as (5, 0) and a negative ratio, -0.5.
    f.p(72, "3")(10, "65.0")(20, "0.0")(11, "5.0")(21, "0.0")(40, "-0.5")(50, "180.0")(51, "360.0")(73, "1");
    f.p(72, "4")(94, "3")(73, "0")(74, "0")(95, "8")(96, "4");
    // Each knot is finite, but the last minus the first is 2e308, which overflows to infinity.
    // There are 8 of them: 4 control points + degree 3 + 1.
    for (const char* knot : {"-1e308", "-1e308", "-1e308", "-1e308", "1e308", "1e308", "1e308", "1e308"})
        f.p(40, knot);
    for (const auto& [x, y] : {std::pair{"60.0", "0.0"}, {"62.0", "-6.0"}, {"68.0", "-6.0"}, {"70.0", "0.0"}})
        f.p(10, x)(20, y);
    // Runs from the spline's last control point back to its first, which closes the boundary.
    f.p(72, "1")(10, "70.0")(20, "0.0")(11, "60.0")(21, "0.0");
    f.p(97, "0")(75, "0")(76, "1")(98, "0");
    // Both ends share x and y, so seen from above this line is a point although it is 7 long.
    f.Entity("LINE", "108", "AcDbLine")(10, "80.0")(20, "0.0")(30, "0.0")(11, "80.0")(21, "0.0")(31, "7.0");
    // All four knots are 1, so the parameter range is empty and the curve has no length of
    // parameter to draw over.
    f.Entity("SPLINE", "109", "AcDbSpline")(70, "8")(71, "1")(72, "4")(73, "2")(40, "1.0")(40, "1.0")(40, "1.0")(
        40, "1.0")(10, "0.0")(20, "50.0")(30, "0.0")(10, "5.0")(20, "55.0")(30, "0.0");
    // The same overflowing knots as in the hatch edge, here on a spline entity of its own.
    f.Entity("SPLINE", "10A", "AcDbSpline")(70, "8")(71, "3")(72, "8")(73, "4");
    for (const char* knot : {"-1e308", "-1e308", "-1e308", "-1e308", "1e308", "1e308", "1e308", "1e308"})
        f.p(40, knot);
    for (const auto& [x, y] : {std::pair{"90.0", "0.0"}, {"92.0", "-6.0"}, {"98.0", "-6.0"}, {"100.0", "0.0"}})
        f.p(10, x)(20, y)(30, "0.0");
    // A ratio of 3 makes the second half axis 30, longer than the major one of 10. The next
    // ellipse has -5, which also turns the quarter arc to the other side.
    f.Entity("ELLIPSE", "10B", "AcDbEllipse")(10, "120.0")(20, "0.0")(30, "0.0")(11, "10.0")(21, "0.0")(31, "0.0")(
        40, "3.0")(41, "0.0")(42, "1.5707963267948966");
    f.Entity("ELLIPSE", "10C", "AcDbEllipse")(10, "140.0")(20, "0.0")(30, "0.0")(11, "10.0")(21, "0.0")(31, "0.0")(
        40, "-5.0")(41, "0.0")(42, "1.5707963267948966");
    return f.End();
}

// Builds the drawings afresh on each call and returns them in this fixed order. A new fixture is
// only handed out once it has an entry here, and its file name must be unlike the others.
std::vector<std::pair<QString, QByteArray>> EntityFixtures()
{
    return {{QStringLiteral("reach.dxf"), Reach()},
            {QStringLiteral("attributes.dxf"), Attributes()},
            {QStringLiteral("leaders.dxf"), Leaders()},
            {QStringLiteral("hatchpattern.dxf"), HatchPattern()},
            {QStringLiteral("multilines.dxf"), MultiLines()},
            {QStringLiteral("faces.dxf"), Faces()},
            {QStringLiteral("frames.dxf"), Frames()},
            {QStringLiteral("helix.dxf"), HelixAndTables()},
            {QStringLiteral("planes.dxf"), PlanesAndOldKinds()},
            {QStringLiteral("proxy.dxf"), Proxy()},
            {QStringLiteral("xrefs.dxf"), ExternalReferences()},
            {QStringLiteral("farinserts.dxf"), FarInserts()},
            {QStringLiteral("edgenumbers.dxf"), EdgeNumbers()},
            {QStringLiteral("degenerates.dxf"), Degenerates()},
            {QStringLiteral("repeats.dxf"), RepeatedVertices()},
            {QStringLiteral("outofrange.dxf"), NumbersOutOfRange()}};
}

} // namespace dxffixtures
