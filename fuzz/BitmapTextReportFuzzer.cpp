// Fuzz target: the interpreter's report of text in bitmap fonts, a line of
// its output that any PostScript file can print as well. A report read is a
// count from 0 up, and the count written again reads the same.
//
// Seeds: counts as the interpreter's prolog writes them (PScriptBitmapText).

#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "import/PScriptBitmapText.h"

#include <climits>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::optional<int> count = dz::import::BitmapTextCharacters(InputBytes(data, size));
    if (!count)
        return 0;
    if (*count < 0)
        FuzzFailure("a count below zero");
    if (dz::import::BitmapTextCharacters(QByteArray::number(*count)) != count)
        FuzzFailure("a count that does not read back");
    return 0;
}

std::vector<FuzzSeed> FuzzSeeds()
{
    std::vector<FuzzSeed> seeds;
    for (const long long count : {0LL, 9LL, static_cast<long long>(INT_MAX), static_cast<long long>(INT_MAX) + 1})
        seeds.push_back({"seed-" + std::to_string(count), QByteArray::number(count)});
    return seeds;
}
