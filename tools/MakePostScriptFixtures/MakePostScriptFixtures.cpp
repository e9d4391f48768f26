// Writes the drawings the PostScript import is tested on, committed under
// tests/data/postscript/:
//   curve.eps          one Bezier curve, its bounding box tight around its
//                      stroke
//   dos-curve.eps      the same curve behind a DOS EPS header, with a
//                      stand-in preview after the PostScript section
//   filled.eps         a triangle filled without a closepath
//   helvetica.eps      the text "Ho" in Helvetica
//   two-pages.ps       a path on each of two pages, no bounding box
//   three-pages.pdf    a path on each of three 200 x 100 pt pages; the third
//                      is both filled and stroked
//   exported.eps,      a square and a curve of a millimetre drawing in the
//   exported.ai        program's EPS, and in an Illustrator 3 file that
//                      names the procsets it needs (as other programs' files
//                      do), both with a box that holds the strokes
//   transparent.pdf    a page with two half-transparent shapes, two plain
//                      ones and a small picture
//   image-gray.eps,    a filled triangle beside one picture: image with
//   image-dict.eps,    five operands, image with a dictionary, imagemask,
//   imagemask.eps,     colorimage from one source and from a source per
//   colorimage.eps,    colour
//   colorimage-sources.eps
//   form-twice.eps     the triangle and a form holding a picture, painted
//                      twice
//   pattern.eps        the triangle, two squares filled with a pattern
//                      whose cell is a mask and one with a pattern whose
//                      cell is a picture
//   pattern.pdf        a line and two squares filled with a pattern whose
//                      cell is a picture
//   picture-writings.eps  the triangle and six pictures written as other
//                      programs write them (procedures over several lines,
//                      bind, binary, hex and ASCII85 data, readstring)
//   picture-only.eps   one picture and nothing else
//   bitmap-font.eps,   text in a font of type 3 whose letters are bitmaps
//   bitmap-font.pdf    (imagemask; dvips's way in the EPS: nine characters
//                      by four show operators, and a picture beside them;
//                      four characters in the PDF), and a line
//   names.eps          two lines and a text in colours and a font whose
//                      names hold the words of pictures and paths, one of
//                      them over several lines
//   memory-bomb.eps    a few bytes that ask for 2.6 GB of strings, and a
//                      line
//   missing-font.eps   texts in a font no machine has (twice), in
//                      Helvetica (once handed to selectfont as a font) and
//                      in a font the file defines
//   missing-font.pdf   texts in a font no machine has and in Helvetica,
//                      neither embedded
//   shading.eps        a line and two smooth shadings (shfill), one of
//                      them in a form
//   shading.pdf        a line, an axial shading in a clip, a radial one and
//                      a rectangle filled with a shading pattern
//   shaded-paint.eps   a line and three shapes painted with a shading
//                      pattern (fill, rectfill, stroke)
//   dots.eps           a line and two dots stroked with round caps (paths
//                      of no length)
//
// Usage: MakePostScriptFixtures <output folder>
//
// Every file is written here from its text; numbers use the "C" form.

#include "tools/MakePostScriptFixtures/PostScriptFixtures.h"

#include <fstream>
#include <iostream>

namespace {

bool Write(const std::string& folder, const std::string& name, const std::string& bytes)
{
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "Usage: MakePostScriptFixtures <output folder>\n";
        return 2;
    }
    bool ok = true;
    for (const PostScriptFixture& fixture : PostScriptFixtures())
        ok = Write(argv[1], fixture.name, fixture.bytes) && ok;
    if (!ok) {
        std::cerr << "Could not write into " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
