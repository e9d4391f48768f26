/*
 * Ties the PostScript import to the program for as long as the object lives. The constructor puts
 * in a factory that makes a PScriptImporter for each request, and the destructor puts the former
 * one back. The two start-up methods work from installation_ and ignore the folder they are
 * passed.
 */
#include "app/PostScriptHooks.h"

#include "import/PScriptFontCheck.h"
#include "import/PScriptImporter.h"
#include "resources/StringTable.h"
#include "util/MessageBoxes.h"
#include "util/widgets/CSkinProgress.h"


using namespace dz::resources;
using namespace dz::import;

namespace {

// Without the converter or the interpreter no font can be used.
constexpr double kAllMissing = 100.0;

} // namespace

PostScriptHooks::Installation PostScriptHooks::Installed()
{
    return Installation{PSFontInstallOptions::FromProgram(), [](bool converter) {
                            return FindPostScriptProgram(converter ? PostScriptProgram::converter
                                                                   : PostScriptProgram::ghostscript);
                        }};
}

PostScriptHooks::PostScriptHooks(Installation installation) : installation_(std::move(installation))
{
    // SetFactory hands back the factory it replaces, which is kept for the destructor. Objects
    // that overlap must therefore go in the reverse order of their making, or an outdated factory
    // is put back.
    previous_ = PostScriptImportJob::SetFactory([](const PostScriptImportJob::Request& request) {
        CSkinProgress progress(ResourceString(kProgressText), true, SkinBusyOptions{});
        PScriptImportOptions options = PScriptImportOptions::FromProgram(request.installFolder, &progress);
        options.metric = request.metric;
        return std::unique_ptr<PostScriptImportJob>(std::make_unique<PScriptImporter>(request.path, options));
    });
}

PostScriptHooks::~PostScriptHooks()
{
    PostScriptImportJob::SetFactory(std::move(previous_));
}

double PostScriptHooks::MissingPostScriptFontPercent(const QString&)
{
    // Either program missing gives 100 at once, whatever the font folder holds.
    if (installation_.findProgram(true).isEmpty() || installation_.findProgram(false).isEmpty())
        return kAllMissing;
    return GetMissingPSFontPercent(installation_.fonts.fontFolder);
}

void PostScriptHooks::ConvertPostScriptFonts(const QString&)
{
    // The missing programs are gathered first and named after the fonts' making, which is tried in
    // either case. With both missing the user gets one message with two lines.
    QStringList lines;
    for (const auto& [converter, name] : {std::pair{true, "pstoedit"}, std::pair{false, "Ghostscript"}})
        if (installation_.findProgram(converter).isEmpty())
            lines << ResourceString(kMissingProgramLine, QString::fromLatin1(name));
    // Whatever the fonts' making gives, it says nothing.
    InstallPSFonts(installation_.fonts);
    if (!lines.isEmpty())
        dz::util::MessageBoxText(ResourceString(kMissingMessage, lines.join(QLatin1Char('\n'))),
                                 MB_ICONEXCLAMATION);
}
