#pragma once
// Makes the standard PostScript fonts that are missing from the program's
// PostScript font folder, each from its TrueType font, with the font
// converter (FontForge) run through the console pipe, and registers the
// folder's fonts with the interpreter: a "Fontmap" in the folder names each
// font's file, and the import puts the folder on the interpreter's search
// path (PScriptImporter), where it comes before the interpreter's own.
//
// CONTRACT
// - Only missing fonts are made; each is written under a passing name and
//   renamed into place when whole, so a converter stopped at the delay
//   leaves no half font behind.
// - A font that cannot be made (no converter, no TrueType font, a
//   converter that fails or runs past the delay) is skipped without a
//   word; the others are still made.
// - Nothing is said to the user, whatever happens.

#include "import/PScriptFontCheck.h"
#include "platform/Export.h"

#include <QString>
#include <QStringList>

namespace dz::import {

struct DZ_EXPORT PSFontInstallOptions {
    // Made when missing.
    QString fontFolder;
    // The font converter's absolute path; empty when it is not installed.
    QString converterProgram;
    // Searched, with their subfolders, for the TrueType fonts.
    QStringList trueTypeFolders;
    // How long one font may take ("PostScriptFontDelay" of "Settings").
    int delaySeconds = 15;

    static constexpr int kDefaultDelaySeconds = 15;
    // The program's font folder, the installed converter, the system's
    // font folders and the profile's delay.
    static PSFontInstallOptions FromProgram();
};

// The interpreter's font map in the font folder.
inline constexpr char kFontmapName[] = "Fontmap";

// Makes the missing fonts and, when one was made or the folder has no
// font map yet, writes the font map. False when the folder cannot be made
// or the font map cannot be written.
DZ_EXPORT bool InstallPSFonts(const PSFontInstallOptions& options);

// Runs the converter for one font and waits for it, at most the delay.
// False when it could not be started; true otherwise, made or not.
DZ_EXPORT bool ConvertTrueTypeToPSFont(const PSStandardFont& font, const QString& trueTypePath,
                                       const QString& outputPath, const PSFontInstallOptions& options);

} // namespace dz::import
