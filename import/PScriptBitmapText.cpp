#include "import/PScriptBitmapText.h"

#include <charconv>

namespace dz::import {

namespace {

// The show operators and how to reach the text among their operands: the
// PostScript that puts the number of its characters below the operands.
struct ShowOperator {
    const char* name;
    const char* countBelowOperands;
};

constexpr ShowOperator kShowOperators[] = {
    {"show", "dup length exch"},
    {"ashow", "dup length 4 1 roll"},
    {"widthshow", "dup length 5 1 roll"},
    {"awidthshow", "dup length 7 1 roll"},
    {"kshow", "dup length 3 1 roll"},
    {"xshow", "1 index length 3 1 roll"},
    {"yshow", "1 index length 3 1 roll"},
    {"xyshow", "1 index length 3 1 roll"},
    {"glyphshow", "1 exch"},
};

constexpr const char* kPictureOperators[] = {"image", "imagemask", "colorimage"};

// The state is a dictionary in global memory: a restore in a glyph
// procedure leaves what it holds alone. "depth" counts the shows running
// (a kshow's procedure may show again); "drew" says whether a glyph of the
// outermost one drew a picture.
constexpr char kState[] = R"(currentglobal true setglobal
userdict /dz.bitmaptext 2 dict dup /depth 0 put dup /drew false put put
setglobal
userdict begin
/dz.picture { dz.bitmaptext /depth get 0 gt { dz.bitmaptext /drew true put } if } bind def
/dz.enter {
  dz.bitmaptext /depth 2 copy get 1 add put
  dz.bitmaptext /depth get 1 eq { dz.bitmaptext /drew false put } if
} bind def
)";

} // namespace

QByteArray BitmapTextProlog()
{
    QByteArray prolog = "% Counts the characters of texts whose glyphs are drawn as pictures.\n";
    prolog += kState;
    prolog += QByteArray("/dz.leave {\n  dz.bitmaptext /depth 2 copy get 1 sub put\n"
                         "  dz.bitmaptext /depth get 0 eq dz.bitmaptext /drew get and\n  { (") +
              kBitmapTextReportPrefix +
              ") print 20 string cvs print (\\n) print flush } { pop } ifelse\n} bind def\n";
    for (const char* name : kPictureOperators)
        prolog += QByteArray("/") + name + " { dz.picture //" + name + " exec } bind def\n";
    for (const ShowOperator& show : kShowOperators)
        prolog += QByteArray("/") + show.name + " { " + show.countBelowOperands + " dz.enter //" + show.name +
                  " exec dz.leave } bind def\n";
    prolog += "end\n";
    return prolog;
}

std::optional<int> BitmapTextCharacters(const QByteArray& report)
{
    int count = 0;
    const char* first = report.constData();
    const char* last = first + report.size();
    const auto [end, error] = std::from_chars(first, last, count);
    if (error != std::errc() || end != last || count < 0)
        return std::nullopt;
    return count;
}

} // namespace dz::import
