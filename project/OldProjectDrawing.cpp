/*
 * Tells which kind of drawing a block of bytes holds and reads it. DXF bytes go straight to the
 * reader, while DWG bytes are saved to a temporary file, converted, and the converter's output is
 * read. KindOfOldDrawing has to be asked first, because ReadOldProjectDrawing does not look at the
 * bytes to check the kind and takes whatever is not dwg for DXF.
 */
#include "project/OldProjectDrawing.h"

#include "import/CadDwgOutputReader.h"
#include "import/CadDxfBinary.h"
#include "import/CadDxfScan.h"
#include "import/CadStrings.h"
#include "platform/SaveFile.h"
#include "platform/WorkFolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>

using namespace dz::import;

namespace dz::project {

namespace {

// The first group-code pair of DXF text, comments (999) passed over, is
// 0 / SECTION. Only the head of the stream is looked at: a long comment
// does not make a drawing of it.
bool LooksLikeDxfText(const QByteArray& bytes)
{
    constexpr qsizetype kHead = 4096;
    QByteArray head = bytes.left(kHead);
    // A UTF-8 byte order mark would otherwise stick to the first group code, and "0" would not
    // match.
    if (head.startsWith("\xEF\xBB\xBF"))
        head.remove(0, 3);
    const QList<QByteArray> lines = head.split('\n');
    // Lines go in pairs, a code and then its value, hence the step of two. With "999", "note",
    // "0", "SECTION" the first pair is skipped and the second one accepted; the first pair that is
    // no comment decides either way.
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2) {
        // Trimming removes the carriage return that splitting at "\n" leaves behind, and the
        // blanks that may pad a group code.
        const QByteArray code = lines[i].trimmed();
        if (code == "999")
            continue;
        return code == "0" && lines[i + 1].trimmed() == "SECTION";
    }
    return false;
}

CadDxfReadResult Refused(const QString& reason)
{
    CadDxfReadResult result;
    result.reason = reason;
    return result;
}

CadDxfReadResult ReadDwgBytes(const QByteArray& bytes, const CadDxfReadOptions& options,
                              const CadDwgConverterOptions& converter)
{
    // The converter takes a file; the stream's bytes become one in a folder
    // only this user can read, removed on return (and at the next start
    // when this run is killed first).
    const dz::platform::WorkFolder folder(QString::fromLatin1(kDwgWorkFolderPrefix));
    // Used in the messages only; the drawing itself is written to the folder made above.
    const QString temporary = QDir::toNativeSeparators(QDir::tempPath());
    // Both errors mean that there is no room: ENOSPC on the device, EDQUOT within the user's
    // quota. They share one message, whether making the folder or writing the file failed.
    const auto full = [](int error) { return error == ENOSPC || error == EDQUOT; };
    if (!folder.IsValid())
        return Refused(full(folder.Error()) ? CadString(CadStrings::kDwgTemporaryFull, temporary)
                                            : CadString(CadStrings::kDwgNoFolder));
    const QString drawing = QDir(folder.Path()).filePath(QStringLiteral("drawing.dwg"));
    dz::platform::SaveFailure failure;
    if (!dz::platform::SaveFileBytes(drawing, bytes, &failure))
        return Refused(full(failure.error) ? CadString(CadStrings::kDwgTemporaryFull, temporary)
                                           : CadString(CadStrings::kDwgTemporaryNotWritten, temporary,
                                                       dz::platform::SystemErrorText(failure.error)));
    // The converter is given a path, so the file has to be written in full before this call.
    const CadDwgConversion conversion = ConvertDwg(drawing, converter);
    switch (conversion.outcome) {
    case CadDwgOutcome::converted:
        return ReadDwgConverterOutput(conversion.output, options);
    case CadDwgOutcome::nodeMissing:
        return Refused(CadString(CadStrings::kDwgNeedsNode));
    case CadDwgOutcome::packageMissing:
        return Refused(CadString(CadStrings::kDwgNeedsPackage, converter.converterFolder));
    // Cancelling is reported by the flag alone, with no reason set, so the caller can tell it from
    // a refusal.
    case CadDwgOutcome::cancelled: {
        CadDxfReadResult result;
        result.cancelled = true;
        return result;
    }
    // Leaves the switch for the return below, which passes on the converter's own reason.
    case CadDwgOutcome::refused:
        break;
    }
    return Refused(conversion.reason);
}

} // namespace

OldDrawingKind KindOfOldDrawing(const QByteArray& bytes)
{
    // The DWG mark is looked for in the first six bytes; the text test comes last, since it has to
    // split lines.
    if (LooksLikeDwg(bytes.left(6)))
        return OldDrawingKind::dwg;
    if (IsBinaryDxf(bytes) || LooksLikeDxfText(bytes))
        return OldDrawingKind::dxf;
    return OldDrawingKind::unknown;
}

CadDxfReadResult ReadOldProjectDrawing(const QByteArray& bytes, OldDrawingKind kind, const CadDxfReadOptions& options,
                                       const CadDwgConverterOptions& converter)
{
    if (kind == OldDrawingKind::dwg)
        return ReadDwgBytes(bytes, options, converter);
    return ReadDxfBytes(bytes, options);
}

} // namespace dz::project
