/*
 * The fillers pass once over the format from left to right, copying plain characters and taking
 * the next value at each place. Inserted values are not scanned again, so a "%s" inside one stays
 * as text.
 */
#include "util/StringFormat.h"

#include "resources/StringTable.h"

QString dz::util::FillStringFormat(const QString& format, const std::vector<QString>& values)
{
    QString text;
    std::size_t next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        // There is no "%%" escape here: "%%s" with the value "5" gives "%5".
        if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u's') {
            if (next < values.size())
                text += values[next++];
            ++i;
        } else {
            text += format[i];
        }
    }
    return text;
}

QString dz::util::FillResourceFormat(int stringId, const std::vector<QString>& values)
{
    return dz::util::FillStringFormat(dz::resources::ResourceString(stringId), values);
}

QString dz::util::FillPrintfFormat(const QString& format, const std::vector<QString>& values)
{
    QString text;
    std::size_t next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] != u'%' || i + 1 >= format.size()) {
            text += format[i];
            continue;
        }
        if (format[i + 1] == u'%') {
            text += u'%';
            ++i;
            continue;
        }
        // Flags, width and precision, then the conversion letter.
        qsizetype j = i + 1;
        // For "%4.3f" j stops at the "f"; the skipped width and precision do not change the value.
        while (j < format.size() && (format[j].isDigit() || format[j] == u'.' || format[j] == u'-' || format[j] == u'+'
                                     || format[j] == u' ' || format[j] == u'#'))
            ++j;
        if (j < format.size() && QStringLiteral("dsfiu").contains(format[j])) {
            if (next < values.size())
                text += values[next++];
            i = j;
        } else {
            // Only the "%" is copied and i stays, so "%5x" comes out whole and takes no value.
            text += format[i];
        }
    }
    return text;
}
