#pragma once
// What a path names, told before anything opens it for reading: opening a
// named pipe waits until something writes into it, and reading a device
// may never end, so the program reads only regular files (and lists
// folders). OpenRegularFile opens without waiting and keeps the file only
// when it is a regular one, so that nothing put in the file's place
// between a check and the open can slip through.

#include "platform/Export.h"

#include <QByteArray>
#include <QString>

namespace dz::platform {

enum class FileKind { missing, regular, folder, fifo, characterDevice, blockDevice, socket, other };

// The kind of what the path names, a symbolic link followed; the path is
// not opened.
DZ_EXPORT FileKind KindOfFile(const QString& path);

// A descriptor open for reading (blocking, closed on exec) on the regular
// file at the path; -1 otherwise, with `kind` (when given) saying what the
// path names and errno the open's error (EINVAL for a file of another kind).
DZ_EXPORT int OpenRegularFile(const QByteArray& path, FileKind* kind = nullptr);

} // namespace dz::platform
