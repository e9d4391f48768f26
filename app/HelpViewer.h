#pragma once
// How the Ayuda menu shows the local help pages (the installation's "Help"
// folder). The program registers its own help window at start-up, so help
// needs no browser; tests register a double. Without a viewer the page goes
// to the desktop's handler for local files, and a failure is told in
// Spanish.
//
// CONTRACT
// - A viewer takes the page's absolute path and answers whether it showed
//   it; SetHelpViewer returns the previous one (tests restore it).
// - A page that is not installed is named in a message; nothing else is
//   tried.

#include "platform/Export.h"

#include <QString>

#include <functional>

namespace dz::app {

using HelpViewer = std::function<bool(const QString& page)>;

DZ_EXPORT HelpViewer SetHelpViewer(HelpViewer viewer);
DZ_EXPORT void OpenHelpPage(const QString& page);

} // namespace dz::app
