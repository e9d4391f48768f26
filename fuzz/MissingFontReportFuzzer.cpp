// Fuzz target: the interpreter's report of a font that is not installed, a
// line of its output that any PostScript file can print as well. A name
// read is never empty, has no blanks at its ends, and reads back the same.
//
// Seeds: names as the interpreter's prolog writes them (PScriptMissingFonts).

#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "import/PScriptMissingFonts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::optional<QString> name = dz::import::MissingFontName(InputBytes(data, size));
    if (!name)
        return 0;
    if (name->isEmpty() || *name != name->trimmed())
        FuzzFailure("a name that is empty or has blanks at its ends");
    if (dz::import::MissingFontName(name->toLatin1()) != name)
        FuzzFailure("a name that does not read back");
    return 0;
}

std::vector<FuzzSeed> FuzzSeeds()
{
    std::vector<FuzzSeed> seeds;
    for (const char* name : {"Dz-Inexistente", "Garbage", ""})
        seeds.push_back({std::string("seed-") + (*name ? name : "empty"), QByteArray(name)});
    return seeds;
}
