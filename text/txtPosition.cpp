/*
 * Steps through a text block's characters by index: First finds a starting place, Next moves it on
 * until it answers false, and GetChar turns it into the character. Only the three indices are
 * kept, so each step looks its line and word up again in the block passed in, which has to be the
 * one the indices were made for.
 */
#include "text/txtPosition.h"

#include "platform/ArchiveVersion.h"
#include "platform/CArchive.h"
#include "text/txtBlock.h"
#include "text/txtLine.h"
#include "text/txtWord.h"

bool txtPosition::First(const txtBlock& block)
{
    for (int i = 0; i < block.GetLineCount(); ++i) {
        const txtLine* candidate = block.GetLine(i);
        if (candidate->WordCount() == 0)
            continue;
        if (candidate->GetWord(0)->IsEmpty())
            break;
        line = i;
        word = 0;
        character = 0;
        return true;
    }
    // Unset indices make a following Next answer false and GetChar answer null.
    Reset();
    return false;
}

bool txtPosition::Next(const txtBlock& block)
{
    if (IsUnset())
        return false;
    const txtLine* current = block.GetLine(line);
    const txtWord* w = current ? current->GetWord(word) : nullptr;
    if (!w)
        return false;
    // In a word of 3 characters, 1 moves to 2; at 2, 3 < 3 fails and the search goes on to later
    // words.
    if (character + 1 < w->Count()) {
        ++character;
        return true;
    }
    for (int k = word + 1; k < current->WordCount(); ++k) {
        if (!current->GetWord(k)->IsEmpty()) {
            word = k;
            character = 0;
            return true;
        }
    }
    for (int i = line + 1; i < block.GetLineCount(); ++i) {
        const txtLine* next = block.GetLine(i);
        if (next->WordCount() > 0 && !next->GetWord(0)->IsEmpty()) {
            line = i;
            word = 0;
            character = 0;
            return true;
        }
    }
    return false;
}

txtChar* txtPosition::GetChar(const txtBlock& block) const
{
    if (IsUnset())
        return nullptr;
    const txtLine* l = block.GetLine(line);
    const txtWord* w = l ? l->GetWord(word) : nullptr;
    return w ? w->GetChar(character) : nullptr;
}

void txtPosition::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << std::int32_t{1} << line << word << character;
        return;
    }
    dz::platform::ReadVersion(ar, 1, 1, "txtPosition::Serialize");
    ar >> line >> word >> character;
}
