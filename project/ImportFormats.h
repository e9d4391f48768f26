#pragma once
// The file formats a project imports, one row each: the name suffixes that
// tell the format, its kind, whether it brings vectors (a drawing) or
// toolpaths, and the reader that brings a file of it into a document.
// Telling a file's kind (ImportKindOfPath), the document's importer,
// importing toolpath files and opening a drawing as a project all read
// this table, so a new format is one row here plus its reader.
//
// CONTRACT
// - Suffixes are lower case without the dot and are compared without
//   regard to case; no suffix is in two rows; every kind has one row.
// - A reader returns false when nothing was imported, having told the user
//   why.
// - Files named ".ps" have a row whose reader refuses them with the advice
//   to save the drawing as ".eps", for Abrir and Importar alike; the drawing
//   reader tells a PostScript or PDF file given to it by another name what
//   it is rather than failing on it as a DXF drawing.

#include "platform/Export.h"
#include "project/ProjectImporter.h"

#include <QString>

#include <array>
#include <span>
#include <string_view>

class KorvaneCadDoc;
class veEntityGroup;
struct geBox2;

// Where a reader puts what it brings in.
struct ImportInto {
    // With undo states when importing into an open project; without when
    // the file is opened as a project.
    bool withUndo = false;
    // Grows by the box of the vectors brought in; may be null.
    geBox2* bounds = nullptr;
    // Receives the new objects; may be null.
    veEntityGroup* created = nullptr;
};

enum class ImportContent { Drawing, Toolpaths };

// Whether a file of the format names the units of its lengths (a drawing
// in PostScript points has none to get wrong).
enum class ImportUnits { Named, None };

struct ImportFormat {
    // Unused places stay empty.
    std::array<std::u16string_view, 4> suffixes;
    ImportKind kind;
    ImportContent content;
    ImportUnits units;
    bool (*read)(KorvaneCadDoc& document, const QString& path, const ImportInto& into);
};

namespace dz::project {

DZ_EXPORT std::span<const ImportFormat> ImportFormats();
// The row of the path's suffix, or null.
DZ_EXPORT const ImportFormat* FindImportFormat(const QString& path);
// The row of the kind, or null.
DZ_EXPORT const ImportFormat* FindImportFormat(ImportKind kind);

} // namespace dz::project
