#pragma once
// Reading other programs' files into the project: drawings (DXF and DWG
// through the drawing reader, EPS, AI and PDF through the PostScript
// converter) and the toolpaths of related products (".imx", ".k3m",
// ".k3d"). The import subsystem registers its implementation; until then
// the document has nothing to import with and says so.
//
// CONTRACT
// - Import brings the file into the document: vectors onto layers (without
//   undo states when opening a file, with them when importing into an open
//   project), toolpaths into the toolpath list. `bounds` grows by the box of
//   the vectors brought in; `created`, when given, receives the new
//   objects. False when nothing was imported; the importer has then told
//   the user why.
// - Files are told apart by their name's suffix, without regard to case
//   (ImportKindOfPath); a folder name never decides.

#include "platform/Export.h"

#include <QString>

#include <optional>

class KorvaneCadDoc;
class veEntityGroup;
struct geBox2;

// PsDocument: files named ".ps", which are refused.
enum class ImportKind { PostScript, Cad, Imx, K3m, K3d, PsDocument };

class DZ_EXPORT ProjectImporter {
public:
    virtual ~ProjectImporter();

    virtual bool Import(KorvaneCadDoc& document, ImportKind kind, const QString& path, bool withUndo,
                        geBox2& bounds, veEntityGroup* created) = 0;
};

namespace dz::project {

// Returns the previous one; nullptr unregisters.
DZ_EXPORT ProjectImporter* SetProjectImporter(ProjectImporter* importer);
DZ_EXPORT ProjectImporter* GetProjectImporter();

// The kind of the format whose suffix the path has (ImportFormats.h);
// nothing for any other suffix.
DZ_EXPORT std::optional<ImportKind> ImportKindOfPath(const QString& path);

} // namespace dz::project
