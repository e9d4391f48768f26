#include "tools/MakePostScriptFixtures/PostScriptFixtures.h"

#include <cstdio>

namespace {

std::string Fixed(double value, int decimals)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}


std::string Lines(const std::vector<std::string>& lines, const char* end)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + end;
    return text;
}

const std::vector<std::string> kCurve = {
    "%!PS-Adobe-3.0 EPSF-3.0",
    // Tight around what the stroke covers: the curve's box and half the
    // line width of 1.
    "%%BoundingBox: 99.5 99.5 300.5 175.5",
    "%%EndComments",
    "newpath",
    "100 100 moveto",
    "150 200 250 200 300 100 curveto",
    "stroke",
    "showpage",
    "%%EOF",
};

std::string DosEps()
{
    const std::string postscript = Lines(kCurve, "\n");
    static const char kPreview[] = "II*\0stand-in preview, not a picture";
    const std::string preview(kPreview, sizeof kPreview - 1);
    const unsigned header = 30;
    auto word = [](unsigned value) {
        std::string bytes;
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
        return bytes;
    };
    std::string bytes = "\xC5\xD0\xD3\xC6";
    bytes += word(header) + word(static_cast<unsigned>(postscript.size()));
    bytes += word(0) + word(0);
    bytes += word(header + static_cast<unsigned>(postscript.size())) + word(static_cast<unsigned>(preview.size()));
    bytes += "\xFF\xFF";
    return bytes + postscript + preview;
}

// A PDF object that is a stream of the given content.
std::string Stream(const std::string& content)
{
    return "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream";
}

// A PDF of pages with one content stream each and the resources given,
// and the objects `more` after the pages' (numbered from 3 + 2 x pages),
// offsets counted here.
std::string Pdf(const std::vector<std::string>& contents, const std::string& resources = "",
                const std::vector<std::string>& more = {})
{
    std::vector<std::string> objects;
    std::string kids;
    const int pages = static_cast<int>(contents.size());
    for (int i = 0; i < pages; ++i)
        kids += (i ? " " : "") + std::to_string(3 + 2 * i) + " 0 R";
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
    for (int i = 0; i < pages; ++i) {
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources << " + (resources.empty() ? "" : resources + " ") + ">> /Contents " +
                          std::to_string(4 + 2 * i) + " 0 R >>");
        objects.push_back(Stream(contents[i]));
    }
    objects.insert(objects.end(), more.begin(), more.end());
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

// The exported drawing, in millimetres: a 25.4 mm square and a curve.
struct Point {
    double x, y;
};
const std::vector<Point> kSquare = {{10, 10}, {35.4, 10}, {35.4, 35.4}, {10, 35.4}, {10, 10}};
const Point kCurveStart{12, 12}, kCurveC1{15, 20}, kCurveC2{25, 20}, kCurveEnd{30, 12};
constexpr double kPointsPerMillimetre = 72.0 / 25.4;

std::string Xy(const Point& p)
{
    return Fixed(p.x * kPointsPerMillimetre, 6) + " " + Fixed(p.y * kPointsPerMillimetre, 6);
}

std::vector<std::string> ExportedPaths(bool ai)
{
    std::vector<std::string> lines;
    lines.push_back(Xy(kSquare[0]) + (ai ? " m" : " moveto"));
    for (std::size_t i = 1; i < kSquare.size(); ++i)
        lines.push_back(Xy(kSquare[i]) + (ai ? " L" : " lineto"));
    lines.push_back(ai ? "S" : "stroke");
    lines.push_back(Xy(kCurveStart) + (ai ? " m" : " moveto"));
    lines.push_back(Xy(kCurveC1) + " " + Xy(kCurveC2) + " " + Xy(kCurveEnd) + (ai ? " c" : " curveto"));
    lines.push_back(ai ? "S" : "stroke");
    return lines;
}

// The paths' box grown by half the line width of one point.
std::string ExportedBox()
{
    const double lo = 10 * kPointsPerMillimetre - 0.5;
    const double hi = 35.4 * kPointsPerMillimetre + 0.5;
    return Fixed(lo, 8) + " " + Fixed(lo, 8) + " " + Fixed(hi, 8) + " " + Fixed(hi, 8);
}

const char* const kDate = "Monday, January 01, 2024";

std::string ExportedEps()
{
    std::vector<std::string> lines = {"%!PS-Adobe-3.0 EPSF-3.0",
                                      "%%BoundingBox: " + ExportedBox(),
                                      "%%Creator: Kerfex Pro",
                                      "%%Title: Exported data from Kerfex Pro",
                                      std::string("%%CreationDate: ") + kDate,
                                      "%%EndComments",
                                      "%%BeginSetup",
                                      "%%EndSetup",
                                      "%%BeginProlog",
                                      "%%EndProlog",
                                      ""};
    for (const std::string& line : ExportedPaths(false))
        lines.push_back(line);
    return Lines(lines, "\r\n");
}

std::string ExportedAi()
{
    std::vector<std::string> lines = {"%!PS-Adobe-3.0",
                                      "%%Creator: Adobe Illustrator(TM) 3.2",
                                      "%%Title: Exported data from Kerfex Pro",
                                      std::string("%%CreationDate: ") + kDate,
                                      "%%BoundingBox: " + ExportedBox(),
                                      "%%DocumentProcessColors: Black",
                                      "%%DocumentNeededResources: procset Adobe_packedarray 2.0 0",
                                      "%%+ procset Adobe_cshow 1.1 0",
                                      "%%+ procset Adobe_customcolor 1.0 0",
                                      "%%+ procset Adobe_Illustrator_AI3 1.0 1",
                                      "%AI3_ColorUsage: Color",
                                      "%AI3_DocumentPreview: None",
                                      "%%PageOrigin:0 0",
                                      "%%EndComments",
                                      "%%BeginProlog",
                                      "%%IncludeResource: procset Adobe_packedarray 2.0 0",
                                      "Adobe_packedarray /initialize get exec",
                                      "%%IncludeResource: procset Adobe_cshow 1.1 0",
                                      "%%IncludeResource: procset Adobe_customcolor 1.0 0",
                                      "%%IncludeResource: procset Adobe_Illustrator_AI3 1.0 1",
                                      "%%EndProlog",
                                      "%%BeginSetup",
                                      "Adobe_cshow /initialize get exec",
                                      "Adobe_customcolor /initialize get exec",
                                      "Adobe_Illustrator_AI3 /initialize get exec",
                                      "%%EndSetup",
                                      "0 A",
                                      "0 R",
                                      "0 0 0 1 K",
                                      "0 J 0 j 1 w 4 M []0 d"};
    for (const std::string& line : ExportedPaths(true))
        lines.push_back(line);
    for (const char* line : {"%%PageTrailer", "gsave annotatepage grestore showpage", "%%Trailer",
                             "Adobe_Illustrator_AI3 /terminate get exec", "Adobe_customcolor /terminate get exec",
                             "Adobe_cshow /terminate get exec", "Adobe_packedarray /terminate get exec", "%%EOF"})
        lines.push_back(line);
    return Lines(lines, "\r\n");
}

// A drawing of pictures beside a filled triangle from (10, 10), the vector
// the import keeps; the box's corner is the triangle's, so nothing moves.
std::string PictureEps(const std::vector<std::string>& body)
{
    std::vector<std::string> lines = {"%!PS-Adobe-3.0 EPSF-3.0", "%%BoundingBox: 10 10 200 200", "%%EndComments",
                                      "newpath 10 10 moveto 60 10 lineto 60 40 lineto closepath fill"};
    lines.insert(lines.end(), body.begin(), body.end());
    lines.push_back("showpage");
    lines.push_back("%%EOF");
    return Lines(lines, "\n");
}

// The same operators written as other programs write them: a procedure
// over several lines, bound, its operands one a line and its data after
// the call; binary data read with readstring; ASCII85 data through a
// filter, as the data source itself and read by a procedure; a mask whose
// data is a string; a CMYK picture whose hex data runs over lines.
std::string PictureWritingsEps()
{
    // Four bytes of binary data, among them a line end, a "%" and a "(".
    const std::string binary("\x00\n%(", 4);
    return PictureEps({"/row 2 string def",
                       "/drawpicture {",
                       "  gsave 80 80 translate 20 20 scale",
                       "  2",
                       "  2 8",
                       "  [2 0 0 2 0 0]",
                       "  { currentfile row",
                       "    readhexstring pop }",
                       "  image",
                       "  grestore",
                       "} bind def",
                       "drawpicture",
                       "00ff",
                       "80c0",
                       "gsave 110 80 translate 20 20 scale",
                       "/bytes 4 string def",
                       "2 2 8 [2 0 0 2 0 0] { currentfile bytes readstring pop } image",
                       binary,
                       "grestore",
                       "gsave 140 80 translate 20 20 scale",
                       "2 2 8 [2 0 0 2 0 0] currentfile /ASCII85Decode filter image",
                       "!<7Sb~>",
                       "grestore",
                       "/decoded currentfile /ASCII85Decode filter def",
                       "gsave 170 80 translate 20 20 scale",
                       "2 2 8 [2 0 0 2 0 0] { decoded bytes readstring pop } image",
                       "!<7Sb~>",
                       "grestore",
                       "gsave 80 140 translate 20 20 scale",
                       "8 2 false [8 0 0 2 0 0] <a55a> imagemask",
                       "grestore",
                       "gsave 110 140 translate 20 10 scale",
                       "/cmyk 8 string def",
                       "2 1 8 [2 0 0 1 0 0] { currentfile cmyk readhexstring pop } false 4 colorimage",
                       "ff000000",
                       "00ff0000",
                       "grestore"});
}

// A font of type 3 whose letters A and B are bitmaps drawn with
// imagemask, each inside a save and restore of its glyph procedure as
// dvips writes its bitmap fonts; nine characters of text shown in it by
// show, ashow, xyshow and glyphshow; a picture drawn while the font is set
// (a picture, not text); and a line, the one vector.
std::string BitmapFontEps()
{
    return Lines({"%!PS-Adobe-3.0 EPSF-3.0", "%%BoundingBox: 10 10 200 100", "%%EndComments",
                  "/BitFont 8 dict def",
                  "BitFont begin",
                  "/FontType 3 def /FontMatrix [1 0 0 1 0 0] def /FontBBox [0 0 1 1] def",
                  "/Encoding 256 array def 0 1 255 { Encoding exch /.notdef put } for",
                  "Encoding 65 /A put Encoding 66 /B put",
                  "/Glyphs 3 dict def Glyphs /A <a55a> put Glyphs /B <5aa5> put Glyphs /.notdef <0000> put",
                  "/BuildGlyph { save 3 1 roll 1 0 0 0 1 1 setcachedevice",
                  "  exch /Glyphs get exch get 8 2 true [8 0 0 2 0 0] 5 -1 roll imagemask restore } bind def",
                  "/BuildChar { 1 index /Encoding get exch get 1 index /BuildGlyph get exec } bind def",
                  "end",
                  "/Bits BitFont definefont pop /Bits findfont 20 scalefont setfont",
                  "10 10 moveto (ABAB) show",
                  "10 30 moveto 1 0 (AB) ashow",
                  "10 50 moveto (AB) [20 0 20 0] xyshow",
                  "10 70 moveto /A glyphshow",
                  "gsave 150 60 translate 20 20 scale 8 2 true [8 0 0 2 0 0] <a55a> imagemask grestore",
                  "newpath 10 90 moveto 100 90 lineto stroke", "showpage", "%%EOF"},
                 "\n");
}

// The same in a PDF: a font of type 3 whose two glyphs are image masks,
// four characters of text in it, and a line.
std::string BitmapFontPdf()
{
    const auto glyph = [](const char* hex) {
        return Stream(std::string("1 0 0 0 1 1 d1 q BI /W 8 /H 2 /IM true /BPC 1 /F /AHx ID ") + hex + "> EI Q");
    };
    return Pdf({"BT /Bits 20 Tf 10 10 Td (ABAB) Tj ET 0 0 0 RG 10 90 m 100 90 l S"}, "/Font << /Bits 5 0 R >>",
               {"<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1 1] /FontMatrix [1 0 0 1 0 0] "
                "/CharProcs << /A 6 0 R /B 7 0 R >> /Encoding << /Type /Encoding /Differences [65 /A /B] >> "
                "/FirstChar 65 /LastChar 66 /Widths [1 1] /Resources << >> >>",
                glyph("a55a"), glyph("5aa5")});
}

// The gradient of the shading drawings: red to blue along the page.
const std::string kGradientFunction = "<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >>";

// A line, and three smooth shadings as a PDF paints them: an axial one
// clipped to a rectangle, a radial one, and a shape filled with a shading
// pattern.
std::string ShadingPdf()
{
    const std::string axial =
        "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 200 0] /Function " + kGradientFunction + " >>";
    const std::string radial =
        "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [150 50 0 150 50 30] /Function " + kGradientFunction + " >>";
    return Pdf({"0 0 0 RG 10 10 m 190 10 l S q 20 20 60 30 re W n /Axial sh Q /Radial sh "
                "/Pattern cs /Gradient scn 20 60 40 30 re f"},
               "/Shading << /Axial 5 0 R /Radial 6 0 R >> /Pattern << /Gradient 7 0 R >>",
               {axial, radial, "<< /PatternType 2 /Shading 5 0 R >>"});
}

// A line, and two squares filled with a coloured tiling pattern whose cell
// is a picture of 2 x 2 pixels.
std::string PatternPdf()
{
    const std::string cell = "q 10 0 0 10 0 0 cm BI /W 2 /H 2 /CS /G /BPC 8 /F /AHx ID 00ff80c0> EI Q";
    return Pdf({"0 0 0 RG 10 10 m 190 10 l S /Pattern cs /Tiles scn 20 20 40 40 re f 80 20 40 40 re f"},
               "/Pattern << /Tiles 5 0 R >>",
               {"<< /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 "
                "/Resources << >> /Length " +
                std::to_string(cell.size()) + " >>\nstream\n" + cell + "\nendstream"});
}

// Text in a font no machine has and in Helvetica, neither embedded.
std::string MissingFontPdf()
{
    return Pdf({"BT /Missing 20 Tf 10 10 Td (Ho) Tj ET BT /Helvetica 20 Tf 10 50 Td (Ho) Tj ET"},
               "/Font << /Missing 5 0 R /Helvetica 6 0 R >>",
               {"<< /Type /Font /Subtype /Type1 /BaseFont /Dz-Inexistente /Encoding /WinAnsiEncoding >>",
                "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"});
}

// Colours and a font whose names hold the words of pictures and of paths,
// one of them over several lines, and no picture: two lines and the text
// "Hi" in that font.
std::string NamesEps()
{
    return Lines({"%!PS-Adobe-3.0 EPSF-3.0", "%%BoundingBox: 10 10 100 60", "%%EndComments",
                  "[/Separation (x\\) image \\() /DeviceGray {}] setcolorspace 1 setcolor",
                  "newpath 10 10 moveto 100 10 lineto stroke",
                  "[/Separation (a\\nimagemask\\n 50 50 lineto\\nb) /DeviceGray {}] setcolorspace 1 setcolor",
                  "newpath 10 20 moveto 100 20 lineto stroke",
                  "/Helvetica findfont dup length dict copy dup /FontName (f\\) colorimage \\() cvn put",
                  "(f\\) colorimage \\() cvn exch definefont pop",
                  "(f\\) colorimage \\() cvn findfont 12 scalefont setfont 10 50 moveto (Hi) show", "showpage",
                  "%%EOF"},
                 "\n");
}

} // namespace

std::vector<PostScriptFixture> PostScriptFixtures()
{
    return {
        {"curve.eps", Lines(kCurve, "\n")},
        {"dos-curve.eps", DosEps()},
        {"filled.eps", Lines({"%!PS-Adobe-3.0 EPSF-3.0", "%%BoundingBox: 10 10 50 50", "%%EndComments",
                              "newpath 10 10 moveto 50 10 lineto 50 50 lineto fill", "showpage", "%%EOF"},
                             "\n")},
        {"helvetica.eps", Lines({"%!PS-Adobe-3.0 EPSF-3.0", "%%BoundingBox: 0 0 200 100", "%%EndComments",
                                 "/Helvetica findfont 72 scalefont setfont", "20 20 moveto (Ho) show", "showpage",
                                 "%%EOF"},
                                "\n")},
        {"two-pages.ps", Lines({"%!PS-Adobe-3.0", "%%Pages: 2", "%%EndComments", "%%Page: 1 1",
                                "newpath 10 20 moveto 110 20 lineto 110 70 lineto stroke", "showpage", "%%Page: 2 2",
                                "newpath 30 40 moveto 60.5 90.25 lineto stroke", "showpage", "%%EOF"},
                               "\n")},
        {"three-pages.pdf",
         Pdf({"10 10 m 90 10 l 90 60 l h S", "20 20 m 40 80 60 80 80 20 c S", "30 30 m 70 30 l 70 70 l b"})},
        {"exported.eps", ExportedEps()},
        {"exported.ai", ExportedAi()},
        // Half-transparent: a rectangle and a circle of four curves; plain:
        // a polyline and a triangle; and a picture of 2 x 2 pixels.
        {"transparent.pdf",
         Pdf({"q /Half gs 0 0 1 rg 10 10 60 30 re f\n"
              "130 50 m 130 63.8 118.8 75 105 75 c 91.2 75 80 63.8 80 50 c 80 36.2 91.2 25 105 25 c "
              "118.8 25 130 36.2 130 50 c f Q\n"
              "0 0 0 RG 1 w 140 10 m 180 10 l 180 40 l S\n20 60 m 40 90 l 60 60 l h S\n"
              "q 30 0 0 20 150 60 cm BI /W 2 /H 2 /CS /RGB /BPC 8 /F /AHx ID ff000000ff000000ffffff00> EI Q"},
             "/ExtGState << /Half << /ca 0.5 /CA 0.5 >> >>")},
        {"image-gray.eps", PictureEps({"gsave 80 80 translate 40 40 scale", "/row 2 string def",
                                       "2 2 8 [2 0 0 2 0 0] { currentfile row readhexstring pop } image", "00ff80c0",
                                       "grestore"})},
        {"image-dict.eps",
         PictureEps({"gsave 80 80 translate 40 40 scale", "/DeviceGray setcolorspace",
                     "<< /ImageType 1 /Width 2 /Height 2 /BitsPerComponent 8 /ImageMatrix [2 0 0 2 0 0]",
                     "   /Decode [0 1] /DataSource currentfile /ASCIIHexDecode filter >> image", "00ff80c0>",
                     "grestore"})},
        {"imagemask.eps", PictureEps({"gsave 80 80 translate 40 40 scale 0 0 1 setrgbcolor",
                                      "8 2 true [8 0 0 2 0 0] { <a55a> } imagemask", "grestore"})},
        {"colorimage.eps",
         PictureEps({"gsave 80 80 translate 40 20 scale", "/rgb 6 string def",
                     "2 1 8 [2 0 0 1 0 0] { currentfile rgb readhexstring pop } false 3 colorimage", "ff000000ff00",
                     "grestore"})},
        {"colorimage-sources.eps",
         PictureEps({"gsave 80 80 translate 40 20 scale",
                     "2 1 8 [2 0 0 1 0 0] { <ff00> } { <00ff> } { <0000> } true 3 colorimage", "grestore"})},
        // One picture in a form painted at two places.
        {"form-twice.eps",
         PictureEps({"/Picture << /FormType 1 /BBox [0 0 1 1] /Matrix [1 0 0 1 0 0]",
                     "  /PaintProc { pop 2 2 8 [2 0 0 2 0 0] { <00ff80c0> } image } >> def",
                     "gsave 80 80 translate 40 40 scale Picture execform grestore",
                     "gsave 140 80 translate 40 40 scale Picture execform grestore"})},
        // An uncoloured pattern whose cell is a mask fills two squares; a
        // coloured pattern whose cell is a picture fills a third.
        {"pattern.eps",
         PictureEps({"/Dots << /PatternType 1 /PaintType 2 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10",
                     "  /PaintProc { pop 10 10 scale 8 2 true [8 0 0 2 0 0] { <a55a> } imagemask } >>",
                     "  matrix makepattern def",
                     "/Tiles << /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10",
                     "  /PaintProc { pop 10 10 scale 2 2 8 [2 0 0 2 0 0] { <00ff80c0> } image } >>",
                     "  matrix makepattern def",
                     "[/Pattern /DeviceGray] setcolorspace 0 Dots setcolor",
                     "newpath 80 80 moveto 120 80 lineto 120 120 lineto 80 120 lineto closepath fill",
                     "newpath 140 80 moveto 180 80 lineto 180 120 lineto 140 120 lineto closepath fill",
                     "/Pattern setcolorspace Tiles setcolor",
                     "newpath 80 140 moveto 120 140 lineto 120 180 lineto 80 180 lineto closepath fill"})},
        {"picture-writings.eps", PictureWritingsEps()},
        // A picture and nothing else.
        {"picture-only.eps",
         Lines({"%!PS-Adobe-3.0 EPSF-3.0", "%%BoundingBox: 80 80 120 120", "%%EndComments",
                "gsave 80 80 translate 40 40 scale", "/row 2 string def",
                "2 2 8 [2 0 0 2 0 0] { currentfile row readhexstring pop } image", "00ff80c0", "grestore", "showpage",
                "%%EOF"},
               "\n")},
        {"bitmap-font.eps", BitmapFontEps()},
        {"bitmap-font.pdf", BitmapFontPdf()},
        {"names.eps", NamesEps()},
        // A text in a font no machine has, twice, one in Helvetica (of the
        // program's font folder), one in a font the file defines and one in
        // Helvetica handed to selectfont as a font.
        {"missing-font.eps",
         Lines({"%!PS-Adobe-3.0 EPSF-3.0", "%%BoundingBox: 0 0 200 100", "%%EndComments",
                "/Dz-Inexistente findfont 20 scalefont setfont 10 10 moveto (Ho) show",
                "/Dz-Inexistente 20 selectfont 60 10 moveto (la) show",
                "/Helvetica findfont 20 scalefont setfont 10 50 moveto (Ho) show",
                "/Propia /Helvetica findfont definefont pop /Propia 20 selectfont 60 50 moveto (la) show",
                "/Helvetica findfont 20 selectfont 110 50 moveto (Ho) show", "showpage", "%%EOF"},
               "\n")},
        {"missing-font.pdf", MissingFontPdf()},
        // A line beside two smooth shadings: a gradient along the page and
        // one inside a form.
        {"shading.eps",
         Lines({"%!PS-Adobe-3.0 EPSF-3.0", "%%BoundingBox: 0 0 200 100", "%%EndComments",
                "newpath 10 10 moveto 190 10 lineto stroke",
                "/degradado << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 200 0] /Extend [true true]",
                "  /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >> def",
                "gsave 20 20 moveto 180 20 lineto 180 90 lineto closepath clip degradado shfill grestore",
                "<< /FormType 1 /BBox [0 0 50 50] /Matrix [1 0 0 1 0 0] /PaintProc { pop degradado shfill } >>",
                "execform", "showpage", "%%EOF"},
               "\n")},
        {"shading.pdf", ShadingPdf()},
        // A line, and three shapes painted with a shading pattern: a
        // triangle filled, a rectangle filled with rectfill and a polyline
        // stroked.
        {"shaded-paint.eps",
         Lines({"%!PS-Adobe-3.0 EPSF-3.0", "%%BoundingBox: 0 0 200 100", "%%EndComments",
                "newpath 10 10 moveto 190 10 lineto stroke",
                "/Gradient << /PatternType 2 /Shading << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 200 0]",
                "  /Function " + kGradientFunction + " >> >> matrix makepattern def",
                "/Pattern setcolorspace Gradient setcolor",
                "newpath 20 20 moveto 80 20 lineto 50 90 lineto closepath fill", "100 20 30 30 rectfill",
                "4 setlinewidth newpath 140 20 moveto 160 90 lineto 180 20 lineto stroke", "showpage", "%%EOF"},
               "\n")},
        {"pattern.pdf", PatternPdf()},
        // A line, and two dots stroked with round caps: a path to the point
        // it starts at, and a moveto closed at once.
        {"dots.eps", Lines({"%!PS-Adobe-3.0 EPSF-3.0", "%%BoundingBox: 0 0 100 100", "%%EndComments",
                            "newpath 10 10 moveto 90 10 lineto stroke", "1 setlinecap 4 setlinewidth",
                            "newpath 50 50 moveto 50 50 lineto stroke", "newpath 70 50 moveto closepath stroke",
                            "showpage", "%%EOF"},
                           "\n")},
        // A few bytes that ask the interpreter for 2.6 GB: 40 000 strings of
        // 64 KB.
        {"memory-bomb.eps", Lines({"%!PS-Adobe-3.0 EPSF-3.0", "%%BoundingBox: 0 0 100 100",
                                   "/A 40000 array def 0 1 39999 { A exch 65535 string put } for",
                                   "newpath 10 10 moveto 90 90 lineto stroke", "showpage", "%%EOF"},
                                  "\n")},
    };
}

std::vector<PostScriptFixture> ConverterOutputSamples()
{
    const std::string prolog = "%!PS-Adobe-3.0\n%%Creator: pstoedit\n%%BeginProlog\n/setPageSize { pop pop } def\n"
                               "%%EndProlog\n%%Page: 1 1\n";
    const std::string style = " 0 setlinecap\n 10.0 setmiterlimit\n [ ] 0.0 setdash\n 1.0 setlinewidth\n"
                              " 0.0 0.0 0.0 1.0 setcmykcolor\n() p2esetcolorname\n";
    return {
        {"two-pages", prolog + "% 1                   pathnumber\n% strokedpath\n 612 792 setPageSize\n" + style +
                          "newpath\n 10.0 20.0 moveto\n 110.0 20.0 lineto\n 110.0 70.0 lineto\nstroke\nshowpage\n"
                          "%%Page: 1 1\n% 2                   pathnumber\n% strokedpath\n" + style +
                          "newpath\n 30.0 40.0 moveto\n 60.5 90.25 lineto\nstroke\nshowpage\n%%Trailer\n"},
        {"fill-and-stroke", prolog + "% filledpath\n 200 100 setPageSize\nnewpath\n 30.0 30.0 moveto\n 70.0 30.0 lineto\n"
                                     " 70.0 70.0 lineto\nfill\n% strokedpath\nnewpath\n 30.0 30.0 moveto\n"
                                     " 70.0 30.0 lineto\n 70.0 70.0 lineto\n closepath\nstroke\n showpage\nshowpage\n"},
        {"letters", prolog + "% eofilledpath\nnewpath\n 91.5638 58.7912 moveto\n"
                             " 80.9101 58.7912 74.5754 51.2345 74.5754 38.568 curveto\n"
                             " 74.5754 25.8295 80.9101 18.3447 91.6357 18.3447 curveto\n closepath\n"
                             " 91.6357 53.2497 moveto\n 98.4023 53.2497 102.434 47.7081 102.434 38.352 curveto\n"
                             " closepath\n 122.656 500.0 moveto\neofill\nshowpage\n"},
        {"bad-line", prolog + "% strokedpath\nnewpath\n 0 0 moveto\n 4 4 lineto\n closepath\n 9 9 lineto\nstroke\n"},
        {"pictures", prolog + "%Warning: Level 2 version of image and imagemask not supported for this backend\n"
                              "% strokedpath\nnewpath\n 0 0 moveto\n 4 4 lineto\nstroke\n"
                              "%Warning: Level 2 version of image and imagemask not supported for this backend\n"
                              "showpage\n"},
        // Names of colours and of a font that hold the words of pictures and
        // paths, written as the converter writes them: unescaped, one of them
        // over lines of its own inside an open path.
        {"names", prolog + "% strokedpath\n 612 792 setPageSize\n(x) image () p2esetcolorname\nnewpath\n"
                           " 10.0 10.0 moveto\n 100.0 10.0 lineto\nstroke\n% strokedpath\n"
                           "(a\nimagemask\n 50.0 50.0 lineto\nb) p2esetcolorname\nnewpath\n 10.0 20.0 moveto\n"
                           " 100.0 20.0 lineto\nstroke\n(f) colorimage () cvn /Helvetica pstoedit.newfont\nshowpage\n"},
        {"passed-on-pictures",
         prolog + "% filledpath\n 612 792 setPageSize\nnewpath\n 10.0 10.0 moveto\n 60.0 10.0 lineto\n"
                  " 60.0 40.0 lineto\n closepath\nfill\ngsave %{\n" + style +
                  "gsave\n 2\n 2\n 8\n[  20.0 0.0 0.0 20.0 80.0 80.0]  concat [ 1 0 0 1 0 0 ] \n"
                  "{ currentfile imagestring readhexstring pop }\nimage\n00FF\n80C0\ngrestore\ngrestore %}\n"
                  "gsave\n 8\n 2\n true\n[  5.0 0.0 0.0 20.0 80.0 80.0]  concat [ 1 0 0 1 0 0 ] \n"
                  "{ currentfile imagestring readhexstring pop }\nimagemask\nA55A\ngrestore\n"
                  "gsave\n 2\n 1\n 8\n[  20.0 0.0 0.0 20.0 80.0 80.0]  concat [ 1 0 0 1 0 0 ] \n"
                  "{ currentfile imagestring readhexstring pop }\n false\n 3\ncolorimage\nFF000000FF00\n"
                  "grestore\n showpage\n%%Trailer\n"},
        // A line, then dots stroked with round caps as the converter writes
        // a "moveto lineto" to the same point.
        {"dots", prolog + "% strokedpath\n 612 792 setPageSize\n" + style +
                     "newpath\n 10.0 10.0 moveto\n 100.0 10.0 lineto\nstroke\n% strokedpath\n 1 setlinecap\n"
                     " 5.0 setlinewidth\nnewpath\n 50.0 50.0 moveto\n 50.0 50.0 lineto\n 60.0 50.0 moveto\n"
                     " closepath\nstroke\nshowpage\n"},
    };
}
