#include "project/ImportFormats.h"

#include "geometry/geBox2.h"
#include "project/KorvaneCadDoc.h"

#include <QFileInfo>

namespace {

bool ReadPostScript(KorvaneCadDoc& document, const QString& path, const ImportInto& into)
{
    // Imported into an open project, the file's layers are named after it;
    // opened as a project, it fills the project.
    const QString base = QFileInfo(path).completeBaseName();
    return document.ImportPostScriptFile(path, into.withUndo ? &base : nullptr, into.bounds, into.created);
}

bool ReadCad(KorvaneCadDoc& document, const QString& path, const ImportInto& into)
{
    return document.ImportCadFile(path, into.bounds, into.withUndo, into.created);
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
    {{u"eps", u"ai", u"pdf"}, ImportKind::PostScript, ImportContent::Drawing, ReadPostScript},
    {{u"dxf", u"dwg"}, ImportKind::Cad, ImportContent::Drawing, ReadCad},
    {{u"imx"}, ImportKind::Imx, ImportContent::Toolpaths, ReadImx},
    {{u"k3m"}, ImportKind::K3m, ImportContent::Toolpaths, ReadK3m},
    {{u"k3d"}, ImportKind::K3d, ImportContent::Toolpaths, ReadK3d},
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
