#pragma once
// The PostScript import's part of the program: the converter job that the
// document's import runs (with the busy progress bar and its Cancel), and
// at start-up the check of what the import needs installed. When the
// converter (pstoedit) or the interpreter (Ghostscript) is missing, every
// standard font counts as missing; with more than half missing and the
// profile's "SkipFontInit" at 0, the start-up shows one message that names
// the packages to install. Nothing is converted or registered: the
// packages bring the fonts.

#include "app/StartupHooks.h"
#include "import/PostScriptImportJob.h"
#include "platform/Export.h"

#include <functional>

class DZ_EXPORT PostScriptHooks : public StartupHooks {
public:
    static constexpr int kProgressText = 3108;
    static constexpr int kMissingMessage = 3109;
    static constexpr int kMissingProgramLine = 3110;
    static constexpr int kMissingFontsLine = 3111;

    // Where the standard fonts are looked for, and how the programs are
    // found (tests give their own).
    struct Installation {
        QString fontFolder;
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
