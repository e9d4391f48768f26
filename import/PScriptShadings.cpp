#include "import/PScriptShadings.h"

#include <QIODevice>

namespace dz::import {

namespace {

// The depth of the rewriter's shading procedures running lives in global
// memory, as the other prologs' state does. Inside them the procset's fill
// operators only drop the strip's path.
constexpr char kPdfShadingProcedures[] = R"(currentglobal true setglobal
userdict /dz.pdfshading 1 dict dup /depth 0 put put
setglobal
userdict begin
/dz.nostrips 2 dict dup /f { newpath } put dup /f* { newpath } put def
/dz.pdfshadingcall {
  dz.pdfshading /depth get 0 eq { (%1\n) print flush } if
  dz.pdfshading /depth 2 copy get 1 add put
  dz.nostrips begin exec end
  dz.pdfshading /depth 2 copy get 1 sub put
} bind def
/dz.pdfshadings {
  /xpdf where { pop xpdf begin
    [/funcSH /axialSH /radialSH] {
      dup currentdict exch known { dup load [ exch /dz.pdfshadingcall cvx ] cvx def } { pop } ifelse
    } forall
  end } if
} bind def
)";

// The colour's last component is the pattern (an uncoloured pattern's
// colour values come before it).
constexpr char kShadedPaint[] = R"(/dz.shadedpaint {
  currentcolorspace 0 get /Pattern eq {
    [ currentcolor ] dup length 0 gt {
      dup length 1 sub get dup type /dicttype eq {
        dup /PatternType known { /PatternType get 2 eq { (%1\n) print flush } if } { pop } ifelse
      } { pop } ifelse
    } { pop } ifelse
  } if
} bind def
/fill { dz.shadedpaint //fill exec } bind def
/eofill { dz.shadedpaint //eofill exec } bind def
/stroke { dz.shadedpaint //stroke exec } bind def
)";

QByteArray WithReport(const char* text, const char* report)
{
    return QByteArray(text).replace("%1", report);
}

} // namespace

QByteArray ShadingProlog()
{
    return QByteArray("% Paints smooth shadings as nothing, and names each.\nuserdict begin\n/shfill { pop (") +
           kShadingReport + "\\n) print flush } bind def\nend\n" +
           WithReport(kPdfShadingProcedures, kShadingReport) + WithReport(kShadedPaint, kShadedPaintReport) + "end\n";
}

bool WriteWithPdfShadingHook(QIODevice& in, QIODevice& out)
{
    bool hooked = false;
    while (!in.atEnd()) {
        const QByteArray line = in.readLine();
        if (line.isEmpty() && !in.atEnd())
            return false;
        if (out.write(line) != line.size())
            return false;
        if (!hooked && line.startsWith("%%EndProlog")) {
            // The line may have ended without its line break at the end of
            // the file.
            const QByteArray hook = (line.endsWith('\n') ? QByteArray() : QByteArray("\n")) + kPdfShadingHook + "\n";
            if (out.write(hook) != hook.size())
                return false;
            hooked = true;
        }
    }
    return true;
}

} // namespace dz::import
