#include "project/ImportFormats.h"

#include "geometry/geBox2.h"
#include "project/KorvaneCadDoc.h"
#include "resources/StringTable.h"
#include "util/FileKindRefusal.h"

#include <QFile>
#include <QFileInfo>

namespace {

// "Los archivos .ps no se abren ni se importan ..."
constexpr int kPsDocumentRefused = 3114;
// "El archivo es PostScript, no un dibujo DXF ni DWG ...", and the same of
// a PDF.
constexpr int kPostScriptNotDrawing = 3115;
constexpr int kPdfNotDrawing = 3116;

// The first bytes that tell PostScript (text, or behind the binary header
// of a DOS EPS) and PDF files.
constexpr char kPostScriptStart[] = "%!";
constexpr char kDosEpsStart[] = "\xC5\xD0\xD3\xC6";
constexpr char kPdfStart[] = "%PDF-";
constexpr qint64 kLongestStart = 5;

// The refusal's reason when the file is PostScript or PDF; empty for any
// other file (and one that cannot be read, whose reader says so).
QString PostScriptFamilyReason(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray start = file.read(kLongestStart);
    if (start.startsWith(kPostScriptStart) || start.startsWith(kDosEpsStart))
        return dz::resources::ResourceString(kPostScriptNotDrawing);
    if (start.startsWith(kPdfStart))
        return dz::resources::ResourceString(kPdfNotDrawing);
    return {};
}

bool ReadPostScript(KorvaneCadDoc& document, const QString& path, const ImportInto& into)
{
    // Imported into an open project, the file's layers are named after it;
    // opened as a project, it fills the project.
    const QString base = QFileInfo(path).completeBaseName();
    return document.ImportPostScriptFile(path, into.withUndo ? &base : nullptr, into.bounds, into.created);
}

bool ReadCad(KorvaneCadDoc& document, const QString& path, const ImportInto& into)
{
    // A file of the PostScript family under another name (a drawing file's
    // or none) would fail as a damaged DXF drawing on its first line.
    if (const QString reason = PostScriptFamilyReason(path); !reason.isEmpty()) {
        dz::util::ReportFileNotOpened(path, reason);
        return false;
    }
    return document.ImportCadFile(path, into.bounds, into.withUndo, into.created);
}

bool RefusePsDocument(KorvaneCadDoc&, const QString& path, const ImportInto&)
{
    dz::util::ReportFileNotOpened(path, dz::resources::ResourceString(kPsDocumentRefused));
    return false;
}

bool ReadImx(KorvaneCadDoc& document, const QString& path, const ImportInto&)
{
    return document.ImportImxFile(path);
}

bool ReadK3m(KorvaneCadDoc& document, const QString& path, const ImportInto&)
{
    return document.ReadK3x_file(path);
}

bool ReadK3d(KorvaneCadDoc& document, const QString& path, const ImportInto&)
{
    return document.ImportK3dFile(path);
}

const ImportFormat kImportFormats[] = {
    {{u"eps", u"ai", u"pdf"}, ImportKind::PostScript, ImportContent::Drawing, ImportUnits::None, ReadPostScript},
    {{u"dxf", u"dwg"}, ImportKind::Cad, ImportContent::Drawing, ImportUnits::Named, ReadCad},
    {{u"imx"}, ImportKind::Imx, ImportContent::Toolpaths, ImportUnits::Named, ReadImx},
    {{u"k3m"}, ImportKind::K3m, ImportContent::Toolpaths, ImportUnits::Named, ReadK3m},
    {{u"k3d"}, ImportKind::K3d, ImportContent::Toolpaths, ImportUnits::Named, ReadK3d},
    {{u"ps"}, ImportKind::PsDocument, ImportContent::Drawing, ImportUnits::None, RefusePsDocument},
};

} // namespace

std::span<const ImportFormat> dz::project::ImportFormats()
{
    return kImportFormats;
}

const ImportFormat* dz::project::FindImportFormat(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    for (const ImportFormat& format : kImportFormats)
        for (std::u16string_view known : format.suffixes)
            if (!known.empty() && suffix.compare(QStringView(known), Qt::CaseInsensitive) == 0)
                return &format;
    return nullptr;
}

const ImportFormat* dz::project::FindImportFormat(ImportKind kind)
{
    for (const ImportFormat& format : kImportFormats)
        if (format.kind == kind)
            return &format;
    return nullptr;
}
