#include "forms/toolpath/core/uiToolpathNames.h"

#include "machining/mcToolpathManager.h"
#include "util/StringFormat.h"

namespace {

constexpr int kLastNumber = 99;

} // namespace

QString ProposeToolpathName(const QString& format, int& counter, const mcToolpathManager& manager)
{
    if (counter > kLastNumber - 1)
        return QString();
    QString name = FillPrintfFormat(format, {QString::number(counter)});
    while (manager.IsToolpathNameUsed(name) && counter < kLastNumber - 1) {
        ++counter;
        name = FillPrintfFormat(format, {QString::number(counter)});
    }
    return name;
}
