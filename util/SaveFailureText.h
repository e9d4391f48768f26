#pragma once
// The reason a save failed, in words for the user: what happened, in the
// program's own Spanish ("El disco está lleno"), followed by the system's
// text of the error ("No queda espacio en el dispositivo").

#include "platform/Export.h"
#include "platform/SaveFile.h"

#include <QString>

namespace dz::util {

// Empty when the save did not fail.
DZ_EXPORT QString SaveFailureText(const dz::platform::SaveFailure& failure);

// Saves the bytes as the file (dz::platform::SaveFileBytes); false, with
// the reason in words when asked, when the save failed.
DZ_EXPORT bool SaveBytes(const QString& path, const QByteArray& bytes, QString* reason = nullptr);

} // namespace dz::util
