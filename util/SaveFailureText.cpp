#include "util/SaveFailureText.h"

#include "resources/StringTable.h"

#include <cerrno>

using dz::platform::SaveFailure;

namespace {

// "El disco está lleno: el archivo nuevo no cabe en él."
constexpr int kDiskFull = 47100;
// "El archivo nuevo supera el tamaño que el sistema permite a un archivo."
constexpr int kFileTooLarge = 47101;
// "El disco no ha podido guardar los datos."
constexpr int kDeviceFailed = 47102;
// "No tiene permiso para escribir en esa carpeta."
constexpr int kNoPermission = 47103;
// "El disco solo admite lectura."
constexpr int kReadOnlyDisk = 47104;
// "La carpeta no existe."
constexpr int kNoFolder = 47105;
// "No se ha podido poner el archivo nuevo en lugar del anterior."
constexpr int kNotReplaced = 47106;
// "No se ha podido escribir el archivo."
constexpr int kNotWritten = 47107;

int SentenceFor(const SaveFailure& failure)
{
    switch (failure.error) {
    case ENOSPC:
    case EDQUOT: return kDiskFull;
    case EFBIG: return kFileTooLarge;
    case EIO: return kDeviceFailed;
    case EACCES:
    case EPERM: return kNoPermission;
    case EROFS: return kReadOnlyDisk;
    case ENOENT:
    case ENOTDIR: return failure.step == SaveFailure::Step::create ? kNoFolder : kNotWritten;
    default: break;
    }
    return failure.step == SaveFailure::Step::rename ? kNotReplaced : kNotWritten;
}

} // namespace

QString dz::util::SaveFailureText(const SaveFailure& failure)
{
    if (!failure.Failed())
        return {};
    return dz::resources::ResourceString(SentenceFor(failure)) + QStringLiteral(" (") +
           dz::platform::SystemErrorText(failure.error) + QStringLiteral(")");
}

bool dz::util::SaveBytes(const QString& path, const QByteArray& bytes, QString* reason)
{
    dz::platform::SaveFailure failure;
    if (dz::platform::SaveFileBytes(path, bytes, &failure))
        return true;
    if (reason != nullptr)
        *reason = SaveFailureText(failure);
    return false;
}
