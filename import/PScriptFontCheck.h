#pragma once
// What the PostScript import needs installed: the converter (pstoedit),
// the interpreter (Ghostscript) and the interpreter's thirteen standard
// fonts (Courier, Helvetica and Times in four styles each, and Symbol),
// which Debian ships as the URW base-35 Type 1 fonts. Nothing is converted
// or registered here: the packages bring everything, so start-up only
// counts what is missing and names the packages.

#include "platform/Export.h"

#include <QString>

#include <array>

// The converter (pstoedit), the interpreter (Ghostscript), and the PDF
// rewriter (pdftops, which keeps the vectors of transparent shapes).
enum class PostScriptProgram { converter, ghostscript, pdfRewriter };

namespace dz::import {

// The program's absolute path found on PATH; empty when not installed.
DZ_EXPORT QString FindPostScriptProgram(PostScriptProgram program);

} // namespace dz::import

struct DZ_EXPORT PSStandardFont {
    const char* postScriptName;  // "Helvetica-Bold"
    const char* fileName;        // the URW font file that stands for it
};

inline constexpr int kStandardFontCount = 13;
namespace dz::import {

DZ_EXPORT const std::array<PSStandardFont, kStandardFontCount>& StandardPSFonts();

// Where the interpreter's standard fonts are installed.
DZ_EXPORT QString DefaultPSFontFolder();

// The percentage (0 to 100) of the thirteen fonts whose files are missing
// from the folder.
DZ_EXPORT double GetMissingPSFontPercent(const QString& fontFolder);

} // namespace dz::import
