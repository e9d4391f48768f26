/*
 * Looks up texts in a compiled-in table sorted by id and fills a value into the text found. Both
 * ResourceString forms rest on the binary search in FindResourceString, so an entry out of order
 * could be missed.
 */
#include "resources/StringTable.h"

#include <algorithm>
#include <iterator>
#include <string_view>

using namespace dz::resources;

namespace {

struct StringEntry {
    int id;
    std::u16string_view text;
};

// Kept sorted by id; a test checks the order and that ids are unique.
constexpr StringEntry kStrings[] = {
#include "resources/StringTableEntries.inc"
};

} // namespace

std::optional<QString> dz::resources::FindResourceString(int id)
{
    const auto it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                                     [](const StringEntry& e, int key) { return e.id < key; });
    // lower_bound stops at the first id not below the one sought, which may be a larger id, hence
    // the second test.
    if (it == std::end(kStrings) || it->id != id)
        return std::nullopt;
    return QString::fromUtf16(it->text.data(), static_cast<qsizetype>(it->text.size()));
}

QString dz::resources::ResourceString(int id)
{
    return FindResourceString(id).value_or(QString());
}

QString dz::resources::FillPercentS(QString format, const QString& value)
{
    // One pass only: a "%s" inside the value stays as it is, and a text without "%s" comes back
    // unchanged.
    const qsizetype at = format.indexOf(QStringLiteral("%s"));
    if (at >= 0)
        format.replace(at, 2, value);
    return format;
}

QString dz::resources::ResourceString(int id, const QString& value)
{
    return FillPercentS(ResourceString(id), value);
}

std::size_t dz::resources::ResourceStringCount()
{
    return std::size(kStrings);
}

int dz::resources::ResourceStringIdAt(std::size_t index)
{
    return index < std::size(kStrings) ? kStrings[index].id : -1;
}
