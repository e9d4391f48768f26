#pragma once
// Whether a file lies in a folder, links followed: the test that keeps the
// program from writing into its installation and the help window inside
// the help.

#include "platform/Export.h"

#include <QString>

namespace dz::util {

// True when `path` (existing, or a file to be made, judged by its folder)
// lies in `folder` or below it. An empty or missing folder holds nothing.
DZ_EXPORT bool IsPathInFolder(const QString& path, const QString& folder);

} // namespace dz::util
