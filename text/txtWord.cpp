/*
 * Holds the characters of a word and works out its measures from theirs. The first character
 * settles whether the word is one of spaces, and AddChar holds later ones to that, so IsSpaceWord
 * looks at the front alone. The width is a sum, the two heights are the largest found, and an
 * empty word measures 0.
 */
#include "text/txtWord.h"

#include "platform/ArchiveVersion.h"
#include "platform/CArchive.h"
#include "text/txtChar.h"

#include <algorithm>

IMPLEMENT_SERIAL(txtWord, CObject, 1)

namespace {
// The smallest stored object reference (a null or a back-reference word).
constexpr int kSmallestObjectBytes = 2;
} // namespace

txtWord::txtWord() = default;
txtWord::~txtWord() = default;

void txtWord::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << std::int32_t{1} << static_cast<std::int32_t>(chars_.size());
        for (const auto& character : chars_)
            ar.WriteObject(character.get());
        return;
    }
    dz::platform::ReadVersion(ar, 1, 1, "txtWord::Serialize");
    std::int32_t count = 0;
    ar >> count;
    ar.CheckCount(count, kSmallestObjectBytes);
    // The characters gather in a local vector that replaces the old ones after the loop, so a read
    // that throws partway leaves the word's characters as they were.
    Chars chars;
    for (std::int32_t i = 0; i < count; ++i) {
        if (std::unique_ptr<txtChar> character = ar.ReadOwned<txtChar>())
            chars.push_back(std::move(character));
    }
    chars_ = std::move(chars);
}

bool txtWord::AddChar(std::unique_ptr<txtChar> character)
{
    if (!character)
        return false;
    // An empty word takes either sort. IsSpaceWord is false for it, so without the empty test a
    // first space would be refused.
    if (!chars_.empty() && character->IsSpace() != IsSpaceWord())
        return false;
    chars_.push_back(std::move(character));
    return true;
}

txtChar* txtWord::GetChar(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return chars_[static_cast<std::size_t>(index)].get();
}

bool txtWord::IsSpaceWord() const
{
    return !chars_.empty() && chars_.front()->IsSpace();
}

double txtWord::GetWidth() const
{
    double width = 0.0;
    for (const auto& character : chars_)
        width += character->GetAdvance();
    return width;
}

double txtWord::GetHeight() const
{
    double height = 0.0;
    for (const auto& character : chars_)
        height = std::max(height, character->GetHeight());
    return height;
}

double txtWord::GetInkHeight() const
{
    double height = 0.0;
    for (const auto& character : chars_)
        height = std::max(height, character->GetInkHeight());
    return height;
}
