#pragma once
// The PostScript import's test drawings and samples of the converter's
// output, written here from their text (numbers in the "C" form): the
// fixtures tool writes the drawings into tests/data/postscript/, and the
// fuzz targets of the header scan and of the output reader take both as
// their seeds.

#include <string>
#include <vector>

struct PostScriptFixture {
    std::string name;
    std::string bytes;
};

// curve.eps, dos-curve.eps, filled.eps, helvetica.eps, two-pages.ps,
// three-pages.pdf, exported.eps, exported.ai, transparent.pdf, the
// drawings of pictures, patterns, bitmap fonts, names, missing fonts,
// shadings and dots, and a file that asks for more memory than a job may
// use (see MakePostScriptFixtures).
std::vector<PostScriptFixture> PostScriptFixtures();
// Output of the converter's "ps" driver as the reader takes it: two pages,
// a filled path stroked again, letter outlines, a line the reader refuses,
// the warnings that stand for pictures, names of colours and fonts holding
// the words of pictures and paths, and the pictures the converter passes
// on (image, imagemask, colorimage).
std::vector<PostScriptFixture> ConverterOutputSamples();
