/*
 * Looks up a text by id and puts the given values into its numbered places.
 */
#include "import/CadStrings.h"

#include "resources/StringTable.h"

#include <vector>

QString dz::import::CadString(int id, std::initializer_list<QString> values)
{
    const QString format = dz::resources::ResourceString(id);
    const std::vector<QString> args(values);
    // One pass, so that a value holding "%2" stays as it is.
    QString text;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        // Only one digit is read, so "%12" gives value 1 followed by "2"; a place without a value
        // is copied unchanged.
        if (c == u'%' && i + 1 < format.size() && format[i + 1].isDigit()) {
            const int place = format[i + 1].digitValue();
            if (place >= 1 && place <= static_cast<int>(args.size())) {
                text += args[static_cast<std::size_t>(place - 1)];
                ++i;
                continue;
            }
        }
        text += c;
    }
    return text;
}
