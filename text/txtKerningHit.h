#pragma once
// What a kerning click found on a text block (txtBlock::HitTestForKerning),
// read back by txtBlock::ApplyKerning.

#include "platform/Export.h"

class txtBlock;
class txtChar;
class txtLine;
class txtWord;

struct DZ_EXPORT txtKerningHit {
    enum Kind : int { kNone = 0, kLine = 1, kSpaceWord = 2, kCharacter = 3 };

    int kind = kNone;
    txtBlock* block = nullptr;
    txtLine* line = nullptr;
    txtWord* word = nullptr;
    txtChar* character = nullptr;
    // The point lies in the first half of the character's cell, in the
    // reading direction.
    bool leadingHalf = false;
};
