// Fuzz target: installed outline font files as the text engine reads them
// through FreeType and HarfBuzz: its own metrics, the exact glyph outlines
// and the kerning. The input is the font file; a text is written in it as
// it is, emboldened and slanted, and must store and read back to the same
// bytes.
//
// Seeds: the program writes no font files, so the target lays out small
// TrueType files itself: a face whose letters are a triangle of lines and
// a ring of quadratic curves with a hole, with and without an OS/2 table,
// a 'kern' table and a GPOS table of pair adjustments.

#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "text/txtBlock.h"
#include "text/txtChar.h"
#include "text/txtFontConfig.h"
#include "text/txtTtfFont.h"

#include <QtEndian>

#include <map>
#include <string>
#include <vector>

namespace {

class BigEndian {
public:
    BigEndian& u8(int v)
    {
        bytes_.append(static_cast<char>(v));
        return *this;
    }
    BigEndian& u16(int v)
    {
        return u8((v >> 8) & 0xFF).u8(v & 0xFF);
    }
    BigEndian& u32(std::uint32_t v)
    {
        return u16(static_cast<int>(v >> 16)).u16(static_cast<int>(v & 0xFFFF));
    }
    BigEndian& bytes(const QByteArray& b)
    {
        bytes_.append(b);
        return *this;
    }
    void Align()
    {
        while (bytes_.size() % 4 != 0)
            bytes_.append('\0');
    }
    const QByteArray& Data() const { return bytes_; }

private:
    QByteArray bytes_;
};

struct Point {
    int x;
    int y;
    bool on;
};

// A simple glyph: contours of points, coordinates written as deltas.
QByteArray Glyph(const std::vector<std::vector<Point>>& contours)
{
    if (contours.empty())
        return {};
    int xMin = 32767, yMin = 32767, xMax = -32768, yMax = -32768;
    for (const auto& c : contours) {
        for (const Point& p : c) {
            xMin = std::min(xMin, p.x);
            yMin = std::min(yMin, p.y);
            xMax = std::max(xMax, p.x);
            yMax = std::max(yMax, p.y);
        }
    }
    BigEndian g;
    g.u16(static_cast<int>(contours.size())).u16(xMin).u16(yMin).u16(xMax).u16(yMax);
    int end = -1;
    for (const auto& c : contours) {
        end += static_cast<int>(c.size());
        g.u16(end);
    }
    g.u16(0);  // no instructions
    for (const auto& c : contours) {
        for (const Point& p : c)
            g.u8(p.on ? 1 : 0);
    }
    int last = 0;
    for (const auto& c : contours) {
        for (const Point& p : c) {
            g.u16(p.x - last);
            last = p.x;
        }
    }
    last = 0;
    for (const auto& c : contours) {
        for (const Point& p : c) {
            g.u16(p.y - last);
            last = p.y;
        }
    }
    QByteArray data = g.Data();
    if (data.size() % 2)
        data.append('\0');
    return data;
}

// A GPOS table whose 'kern' feature (default script) moves 'O' 80 units
// closer after 'A' and 'A' 40 closer after 'O': one pair adjustment
// lookup, format 1.
QByteArray GposTable()
{
    BigEndian gpos;
    gpos.u16(1).u16(0).u16(10).u16(30).u16(44);
    // Script list: DFLT, its default language system using feature 0.
    gpos.u16(1).bytes("DFLT").u16(8);
    gpos.u16(4).u16(0);
    gpos.u16(0).u16(0xFFFF).u16(1).u16(0);
    // Feature list: 'kern', lookup 0.
    gpos.u16(1).bytes("kern").u16(8);
    gpos.u16(0).u16(1).u16(0);
    // Lookup list: one pair adjustment lookup.
    gpos.u16(1).u16(4);
    gpos.u16(2).u16(0).u16(1).u16(8);
    // Pair adjustment, format 1: coverage of glyphs 1 and 2, the x advance
    // of the first glyph.
    gpos.u16(1).u16(14).u16(0x0004).u16(0).u16(2).u16(22).u16(28);
    gpos.u16(1).u16(2).u16(1).u16(2);
    gpos.u16(1).u16(2).u16(-80 & 0xFFFF);
    gpos.u16(1).u16(1).u16(-40 & 0xFFFF);
    return gpos.Data();
}

// A TrueType file of four glyphs: .notdef, 'A' (lines), 'O' (quadratic
// curves around a hole) and the space.
QByteArray TrueTypeFile(bool withOs2, bool withKerning, bool withGpos = false)
{
    const int advances[] = {500, 700, 800, 250};
    const QByteArray glyphs[] = {
        Glyph({}),
        Glyph({{{50, 0, true}, {350, 700, true}, {650, 0, true}}}),
        Glyph({{{400, 0, false}, {750, 0, false}, {750, 700, false}, {400, 700, false}, {50, 700, false},
                {50, 0, false}},
               {{400, 150, false}, {200, 150, false}, {200, 550, false}, {400, 550, false}, {601, 551, false},
                {601, 151, false}}}),
        Glyph({}),
    };
    std::map<std::string, QByteArray> tables;
    BigEndian glyf;
    BigEndian loca;
    for (const QByteArray& g : glyphs) {
        loca.u16(static_cast<int>(glyf.Data().size() / 2));
        glyf.bytes(g);
    }
    loca.u16(static_cast<int>(glyf.Data().size() / 2));
    tables["glyf"] = glyf.Data();
    tables["loca"] = loca.Data();
    BigEndian head;
    head.u32(0x00010000).u32(0x00010000).u32(0).u32(0x5F0F3CF5).u16(0).u16(1000);
    head.u32(0).u32(0).u32(0).u32(0);
    head.u16(0).u16(0).u16(750).u16(700).u16(0).u16(8).u16(2).u16(0).u16(0);
    tables["head"] = head.Data();
    BigEndian hhea;
    hhea.u32(0x00010000).u16(800).u16(-200 & 0xFFFF).u16(0).u16(800).u16(0).u16(0).u16(750);
    hhea.u16(1).u16(0).u16(0).u16(0).u16(0).u16(0).u16(0).u16(0).u16(4);
    tables["hhea"] = hhea.Data();
    BigEndian maxp;
    maxp.u32(0x00010000).u16(4).u16(16).u16(2).u16(0).u16(0).u16(2).u16(0).u16(0).u16(0).u16(0).u16(0).u16(0)
        .u16(0).u16(0);
    tables["maxp"] = maxp.Data();
    BigEndian hmtx;
    for (int advance : advances)
        hmtx.u16(advance).u16(50);
    tables["hmtx"] = hmtx.Data();
    // cmap format 4: ' ' -> 3, 'A' -> 1, 'O' -> 2, and the closing segment.
    const int starts[] = {' ', 'A', 'O', 0xFFFF};
    const int deltas[] = {3 - ' ', 1 - 'A', 2 - 'O', 1};
    BigEndian sub;
    sub.u16(4).u16(16 + 4 * 8).u16(0).u16(8).u16(8).u16(2).u16(0);
    for (int s : starts)
        sub.u16(s);
    sub.u16(0);
    for (int s : starts)
        sub.u16(s);
    for (int d : deltas)
        sub.u16(d & 0xFFFF);
    for (int i = 0; i < 4; ++i)
        sub.u16(0);
    BigEndian cmap;
    cmap.u16(0).u16(1).u16(3).u16(1).u32(12).bytes(sub.Data());
    tables["cmap"] = cmap.Data();
    BigEndian name;
    name.u16(0).u16(0).u16(6);
    tables["name"] = name.Data();
    BigEndian post;
    post.u32(0x00030000).u32(0).u16(0).u16(0).u32(0).u32(0).u32(0).u32(0).u32(0);
    tables["post"] = post.Data();
    if (withOs2) {
        BigEndian os2;
        os2.u16(1).u16(500).u16(400).u16(5).u16(0);
        for (int i = 0; i < 10; ++i)
            os2.u16(0);
        for (int i = 0; i < 10; ++i)
            os2.u8(0);
        for (int i = 0; i < 4; ++i)
            os2.u32(0);
        os2.u32(0).u16(0).u16(32).u16(0xFFFF).u16(700).u16(-200 & 0xFFFF).u16(100).u16(800).u16(200);
        os2.u32(1).u32(0);
        tables["OS/2"] = os2.Data();
    }
    if (withKerning) {
        BigEndian kern;
        kern.u16(0).u16(1).u16(0).u16(14 + 2 * 6).u16(1).u16(2).u16(12).u16(1).u16(0);
        kern.u16(1).u16(1).u16(-60 & 0xFFFF).u16(1).u16(2).u16(-30 & 0xFFFF);
        tables["kern"] = kern.Data();
    }
    if (withGpos)
        tables["GPOS"] = GposTable();
    BigEndian file;
    const int count = static_cast<int>(tables.size());
    file.u32(0x00010000).u16(count).u16(64).u16(3).u16(count * 16 - 64);
    std::uint32_t offset = 12 + 16 * count;
    std::vector<QByteArray> bodies;
    for (const auto& [tag, body] : tables) {
        file.bytes(QByteArray::fromStdString(tag)).u32(0).u32(offset).u32(static_cast<std::uint32_t>(body.size()));
        offset += static_cast<std::uint32_t>((body.size() + 3) / 4 * 4);
        bodies.push_back(body);
    }
    for (const QByteArray& body : bodies) {
        file.bytes(body);
        file.Align();
    }
    return file.Data();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    txtFaceMatch face;
    face.family = QStringLiteral("Fuzz");
    face.file = WriteScratchFile(InputBytes(data, size), "face.ttf");
    for (int style = 0; style < 3; ++style) {
        face.embolden = style == 1;
        face.hasMatrix = style == 2;
        face.xy = style == 2 ? 0.2 : 0.0;
        txtTtfFont font(face, 10.0);
        if (font.LoadFailed())
            return 0;
        font.GetDescriptor();
        const txtBlock block(QStringLiteral("AOA O\nOA"), font, gePoint2{0, 0}, geVector2{1, 0}, false);
        block.GetBoundingBox();
        RequireStableRoundTrip(block);
    }
    return 0;
}

std::vector<FuzzSeed> FuzzSeeds()
{
    return {{"seed-face", TrueTypeFile(true, true)},
            {"seed-plain-face", TrueTypeFile(false, false)},
            {"seed-gpos-face", TrueTypeFile(true, false, true)}};
}
