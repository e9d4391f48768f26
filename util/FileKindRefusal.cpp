/*
 * Turns the kind of a path into a reason for not opening it, and shows that reason in a message
 * box. An empty reason stands for no objection, and ReportFileKindRefusal uses it to decide
 * whether to speak at all.
 */
#include "util/FileKindRefusal.h"

#include "platform/RegularFile.h"
#include "resources/StringTable.h"
#include "util/MessageBoxes.h"

using dz::platform::FileKind;

namespace {

// "No se ha podido abrir el archivo"
constexpr int kOpenFailed = 151;
// "No se abre: no es un archivo sino %1, y leerlo podría dejar el programa
// esperando sin fin."
constexpr int kNotAFile = 47400;
constexpr int kFifo = 47401;
constexpr int kCharacterDevice = 47402;
constexpr int kBlockDevice = 47403;
constexpr int kSocket = 47404;
constexpr int kOtherKind = 47405;

// Kinds without words of their own share the general text, so a new FileKind value still gets a
// reason.
int KindWords(FileKind kind)
{
    switch (kind) {
    case FileKind::fifo: return kFifo;
    case FileKind::characterDevice: return kCharacterDevice;
    case FileKind::blockDevice: return kBlockDevice;
    case FileKind::socket: return kSocket;
    default: break;
    }
    return kOtherKind;
}

} // namespace

QString dz::util::FileKindRefusal(const QString& path)
{
    const FileKind kind = dz::platform::KindOfFile(path);
    if (kind == FileKind::missing || kind == FileKind::regular || kind == FileKind::folder)
        return {};
    // The kind's words fill the %1 of the sentence.
    return dz::resources::ResourceString(kNotAFile).arg(dz::resources::ResourceString(KindWords(kind)));
}

bool dz::util::ReportFileKindRefusal(const QString& path)
{
    const QString reason = FileKindRefusal(path);
    if (reason.isEmpty())
        return false;
    ReportFileNotOpened(path, reason);
    return true;
}

void dz::util::ReportFileNotOpened(const QString& path, const QString& reason)
{
    using dz::resources::ResourceString;
    // Path and reason are escaped so that characters such as "<" show as typed and are not read as
    // markup.
    MessageBoxText(ResourceString(kOpenFailed) + QStringLiteral("\r\n") + path.toHtmlEscaped() + QStringLiteral("\r\n") +
                       reason.toHtmlEscaped(),
                   MB_OK | MB_ICONEXCLAMATION);
}
