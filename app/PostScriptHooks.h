#pragma once
// The PostScript import's part of the program: the converter job that the
// document's import runs (with the busy progress bar and its Cancel), and
// at start-up the check of what the import needs. When the converter
// (pstoedit) or the interpreter (Ghostscript) is missing, every standard
// font counts as missing. With more than half the fonts missing from the
// program's PostScript font folder and the profile's "SkipFontInit" at 0,
// the start-up makes the missing fonts and registers them with the
// interpreter (InstallPSFonts), silently; a missing program is named in one
// message with the packages to install.

#include "app/StartupHooks.h"
#include "import/PScriptFontInstall.h"
#include "import/PostScriptImportJob.h"
#include "platform/Export.h"

#include <functional>

class DZ_EXPORT PostScriptHooks : public StartupHooks {
public:
    static constexpr int kProgressText = 3108;
    static constexpr int kMissingMessage = 3109;
    static constexpr int kMissingProgramLine = 3110;

    // How the standard fonts are made and where (their folder is
    // fonts.fontFolder), and how the programs are found (tests give their
    // own).
    struct Installation {
        dz::import::PSFontInstallOptions fonts;
        std::function<QString(bool converter)> findProgram;
    };
    static Installation Installed();

    explicit PostScriptHooks(Installation installation = Installed());
    ~PostScriptHooks() override;

    double MissingPostScriptFontPercent(const QString& installFolder) override;
    void ConvertPostScriptFonts(const QString& installFolder) override;

private:
    Installation installation_;
    PostScriptImportJob::Factory previous_;
};
