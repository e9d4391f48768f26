#include "app/ToolboxWidth.h"

#include "util/MessageBoxes.h"
#include "util/NumberFormat.h"
#include "util/widgets/uiApplicationShell.h"

using namespace dz::util;

namespace {

const QString kKey = QStringLiteral("TOOLBOX_TAB_WIDTH=");
// Wider tool boxes would leave too little room for the views.
constexpr int kWidthLimit = 500;

} // namespace

int ToolboxWidthFromString(const QString& text)
{
    const qsizetype at = text.indexOf(kKey);
    if (at < 0) {
        if (uiApplicationShell* shell = GetApplicationShell())
            shell->CloseSplashScreen();
        MessageBoxText(QStringLiteral("Failed to find 'TOOLBOX_TAB_WIDTH=' string\nHas this been wrongly translated?"));
        return kDefaultToolboxWidth;
    }
    // The number right after the key, wherever the key stands in the text.
    const std::optional<int> width = ScanInt(QStringView(text).mid(at + kKey.size()));
    if (width && *width > kDefaultToolboxWidth && *width < kWidthLimit)
        return *width;
    return kDefaultToolboxWidth;
}
