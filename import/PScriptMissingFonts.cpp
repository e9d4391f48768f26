#include "import/PScriptMissingFonts.h"

namespace dz::import {

QByteArray MissingFontProlog()
{
    // A name longer than the string is cut to it: the report only names.
    return QByteArray("% Names the fonts asked for that are not installed.\nuserdict begin\n"
                      "/findfont { dup /Font resourcestatus { pop pop } { (") +
           kMissingFontReportPrefix +
           ") print dup 200 string cvs print (\\n) print flush } ifelse //findfont exec } bind def\nend\n";
}

std::optional<QString> MissingFontName(const QByteArray& report)
{
    const QString name = QString::fromLatin1(report).trimmed();
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

} // namespace dz::import
