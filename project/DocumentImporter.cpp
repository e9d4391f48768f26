#include "project/DocumentImporter.h"

#include "project/ImportFormats.h"
#include "resources/StringTable.h"
#include "util/FileKindRefusal.h"
#include "util/MessageBoxes.h"

#include <new>

namespace {

// "No se ha podido abrir el archivo", "La memoria disponible es
// insuficiente ...".
constexpr int kOpenFailed = 151;
constexpr int kOutOfMemory = 101;

} // namespace

bool DocumentImporter::Import(KorvaneCadDoc& document, ImportKind kind, const QString& path, bool withUndo,
                              geBox2& bounds, veEntityGroup* created)
{
    const ImportFormat* format = dz::project::FindImportFormat(kind);
    if (format == nullptr)
        return false;
    if (dz::util::ReportFileKindRefusal(path))
        return false;
    // The readers take back what they made when memory runs out; one that
    // could not still fails here as an import, with the file named.
    try {
        return format->read(document, path, ImportInto{withUndo, &bounds, created});
    } catch (const std::bad_alloc&) {
        using dz::resources::ResourceString;
        dz::util::MessageBoxText(ResourceString(kOpenFailed) + QStringLiteral("\n") + path.toHtmlEscaped() +
                                     QStringLiteral("\n") + ResourceString(kOutOfMemory),
                                 MB_USERICON);
        return false;
    }
}
