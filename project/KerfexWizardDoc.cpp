/*
 * Reads the header fields in their stored order, filling the caller's info on the way, and only
 * then checks the sizes and builds the relief, so info is already set when a bad relief gives
 * null.
 */
#include "project/KerfexWizardDoc.h"

#include "output/rlfDrawableRelief.h"
#include "platform/ArchiveException.h"
#include "platform/CArchive.h"

#include <cmath>

std::unique_ptr<rlfDrawableRelief> KerfexWizardDoc::SerializeVersionInfo(CArchive& ar, VersionInfo& info)
{
    if (ar.IsStoring())
        return nullptr;
    int version = 0;
    ar >> version;
    if (version > 1)
        throw ArchiveException(ArchiveException::Cause::badValue, "KerfexWizardDoc::SerializeVersionInfo - wrong version");
    // These values are dropped but must still be read with their own types, or every later field
    // would come from the wrong bytes.
    QString ignoredText;
    int ignored = 0;
    ar >> ignoredText >> ignored >> ignored >> ignoredText >> ignoredText;
    ar >> info.field7 >> info.reliefForm >> info.field9 >> ignored;
    int columns = 0, rows = 0, units = 0;
    float width = 0, height = 0, originX = 0, originY = 0, originZ = 0;
    ar >> columns >> rows >> units >> width >> height >> originX >> originY >> originZ;
    // Zero and negative codes count as millimetres: 0 gives true, 1 gives false.
    info.fileInMM = units <= 0;
    // Sizes and origin come from a file: a relief of no extent, or one
    // placed at no number, is none.
    if (!(std::isfinite(width) && std::isfinite(height) && width > 0 && height > 0) ||
        !(std::isfinite(originX) && std::isfinite(originY) && std::isfinite(originZ)))
        return nullptr;
    auto relief = std::make_unique<rlfDrawableRelief>(columns, rows, width, height);
    // The column and row counts were passed on unchecked; a relief left without tiles by them ends
    // here.
    if (!relief->HasTiles())
        return nullptr;
    // Form 0 ignores the stored origin, though it had to be finite above: a 300 by 200 relief
    // starts at -150, -100, 0.
    if (info.reliefForm == 0)
        relief->SetOrigin(-width / 2.0, -height / 2.0, 0.0);
    else
        relief->SetOrigin(originX, originY, originZ);
    return relief;
}
