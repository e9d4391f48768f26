#include "project/ProjectImporter.h"

#include <QFileInfo>

namespace {

ProjectImporter*& Slot()
{
    static ProjectImporter* importer = nullptr;
    return importer;
}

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
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"eps" || suffix == u"ai" || suffix == u"pdf")
        return ImportKind::PostScript;
    if (suffix == u"dxf" || suffix == u"dwg")
        return ImportKind::Cad;
    if (suffix == u"imx")
        return ImportKind::Imx;
    if (suffix == u"k3m")
        return ImportKind::K3m;
    if (suffix == u"k3d")
        return ImportKind::K3d;
    return std::nullopt;
}
