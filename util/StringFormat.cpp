#include "util/StringFormat.h"

#include "resources/StringTable.h"

QString FillStringFormat(const QString& format, const std::vector<QString>& values)
{
    QString text;
    std::size_t next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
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

QString FillResourceFormat(int stringId, const std::vector<QString>& values)
{
    return FillStringFormat(ResourceString(stringId), values);
}
