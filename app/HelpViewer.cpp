/*
 * Shows a help page through the registered viewer and falls back to the desktop when there is none
 * or it declines. The viewer lives in one function static, made on first use, which SetHelpViewer
 * exchanges.
 */
#include "app/HelpViewer.h"

#include "resources/StringTable.h"
#include "util/MessageBoxes.h"
#include "util/widgets/utHyperLink.h"

#include <QDir>
#include <QFileInfo>

namespace {

// "La página de ayuda no está instalada: %s"
constexpr int kPageMissing = 44123;

dz::app::HelpViewer& Viewer()
{
    static dz::app::HelpViewer viewer;
    return viewer;
}

} // namespace

dz::app::HelpViewer dz::app::SetHelpViewer(HelpViewer viewer)
{
    HelpViewer previous = std::move(Viewer());
    Viewer() = std::move(viewer);
    return previous;
}

void dz::app::OpenHelpPage(const QString& page)
{
    if (!QFileInfo(page).isFile()) {
        dz::util::MessageBoxText(dz::resources::ResourceString(kPageMissing, QDir::toNativeSeparators(page).toHtmlEscaped()),
                                 MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // An empty viewer must be tested for first, as calling one throws.
    if (Viewer() && Viewer()(page))
        return;
    const int code = utHyperLink::OpenUrl(page);
    if (code != utHyperLink::kOpened)
        utHyperLink::ReportError(code);
}
