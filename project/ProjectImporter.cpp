#include "project/ProjectImporter.h"

#include <QFileInfo>

#include <string_view>

namespace {

ProjectImporter*& Slot()
{
    static ProjectImporter* importer = nullptr;
    return importer;
}

// The file importers by suffix (lower case, without the dot).
struct ImportFormat {
    std::u16string_view suffix;
    ImportKind kind;
};

constexpr ImportFormat kImportFormats[] = {
    {u"eps", ImportKind::PostScript}, {u"ai", ImportKind::PostScript}, {u"pdf", ImportKind::PostScript},
    {u"dxf", ImportKind::Cad},        {u"dwg", ImportKind::Cad},       {u"imx", ImportKind::Imx},
    {u"k3m", ImportKind::K3m},        {u"k3d", ImportKind::K3d},
};

} // namespace

ProjectImporter::~ProjectImporter() = default;

ProjectImporter* SetProjectImporter(ProjectImporter* importer)
{
    ProjectImporter* previous = Slot();
    Slot() = importer;
    return previous;
}

ProjectImporter* GetProjectImporter()
{
    return Slot();
}

std::optional<ImportKind> ImportKindOfPath(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    for (const ImportFormat& format : kImportFormats)
        if (suffix.compare(QStringView(format.suffix), Qt::CaseInsensitive) == 0)
            return format.kind;
    return std::nullopt;
}
