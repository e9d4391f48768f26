#include "import/PScriptMissingFonts.h"

namespace dz::import {

QByteArray MissingFontProlog()
{
    // A name longer than the string is cut to it: the report only names.
    // selectfont hands findfont the font itself when it is given one: a
    // font dictionary is no name to look up.
    return QByteArray("% Names the fonts asked for that are not installed.\nuserdict begin\n"
                      "/findfont { dup type dup /nametype eq exch /stringtype eq or {\n"
                      "  dup /Font resourcestatus { pop pop } { (") +
           kMissingFontReportPrefix +
           ") print dup 200 string cvs print (\\n) print flush } ifelse\n} if //findfont exec } bind def\nend\n";
}

std::optional<QString> MissingFontName(const QByteArray& report)
{
    const QString name = QString::fromLatin1(report).trimmed();
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

} // namespace dz::import
