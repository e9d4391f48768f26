#include "forms/toolpath/core/uiToolpathNames.h"

#include "machining/mcToolpathManager.h"
#include "util/StringFormat.h"

namespace {

constexpr int kLastNumber = 99;

} // namespace

QString dz::forms::ProposeToolpathName(const QString& format, int& counter, const mcToolpathManager& manager)
{
    if (counter >= kLastNumber)
        return QString();
    QString name = dz::util::FillPrintfFormat(format, {QString::number(counter)});
    while (manager.IsToolpathNameUsed(name)) {
        ++counter;
        // The search ends at the last number: its name is kept although it
        // is in use, and no later form gets a name.
        if (counter >= kLastNumber)
            break;
        name = dz::util::FillPrintfFormat(format, {QString::number(counter)});
    }
    return name;
}
