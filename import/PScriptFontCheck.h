#pragma once
// What the PostScript import needs installed: the converter (pstoedit),
// the interpreter (Ghostscript) and the thirteen standard fonts (Courier,
// Helvetica and Times in four styles each, and Symbol). The program makes
// its own copies of the fonts from metric-compatible TrueType fonts into
// its PostScript font folder (PScriptFontInstall), a folder the user can
// write; the import registers that folder with the interpreter.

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
    const char* fileName;        // "helvetica-bold", the file in the font folder
    const char* trueTypeFile;    // "LiberationSans-Bold.ttf", what it is made from
    const char* postScriptName;  // "Helvetica-Bold"
    const char* familyName;      // "Helvetica"
};

inline constexpr int kStandardFontCount = 13;
namespace dz::import {

DZ_EXPORT const std::array<PSStandardFont, kStandardFontCount>& StandardPSFonts();

// The program's PostScript font folder: "PSFonts" in the user's data
// location (the installation stays read-only).
DZ_EXPORT QString ProgramPSFontFolder();

// The percentage (0 to 100) of the thirteen fonts whose files are missing
// from the folder; 100 for no folder.
DZ_EXPORT double GetMissingPSFontPercent(const QString& fontFolder);

} // namespace dz::import
