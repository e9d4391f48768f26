#pragma once
// The version header of the 3D-machining product's machining-data files
// (".k3m"): what the product's document wrote first, read field by field.
// Writing is not supported.

#include "platform/Export.h"

#include <memory>

class CArchive;
class rlfDrawableRelief;

class DZ_EXPORT KerfexWizardDoc {
public:
    // Header fields the reader hands back.
    struct VersionInfo {
        // 0: the relief bytes are masked and the relief has no stored
        // origin; any other value: plain bytes and the stored origin.
        int reliefForm = 0;
        int field9 = 0;
        bool fileInMM = true;
        char field7 = 0;
    };

    // Reads the header; a version above 1 throws ArchiveException with
    // "KerfexWizardDoc::SerializeVersionInfo - wrong version". The relief
    // the header describes (columns, rows, width and height; its origin
    // minus half the size for masked bytes, else the stored one), or null
    // when it gets no cells or the archive stores.
    static std::unique_ptr<rlfDrawableRelief> SerializeVersionInfo(CArchive& ar, VersionInfo& info);
};
