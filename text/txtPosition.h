#pragma once
// A place in a text block by index: line, word, character. Any index below
// 0 means unset; a new or reset position has all three at -1. The
// variables written into text keep where they start and end this way.
//
// IMPLEMENTATION DETAILS
// Stored form, version 1: int32 version, int32 line, int32 word, int32
// character.

#include "platform/Export.h"

#include <cstdint>

class CArchive;
class txtBlock;
class txtChar;

struct DZ_EXPORT txtPosition {
    std::int32_t line = -1;
    std::int32_t word = -1;
    std::int32_t character = -1;

    void Reset() { line = word = character = -1; }
    bool IsUnset() const { return line < 0 || word < 0 || character < 0; }
    bool IsSameLine(const txtPosition& other) const { return !IsUnset() && !other.IsUnset() && line == other.line; }

    // The first character of the first line that has words; false (all -1)
    // when there is none or that line's first word is empty.
    bool First(const txtBlock& block);
    // The next character in reading order; false, unchanged, at the end.
    bool Next(const txtBlock& block);
    txtChar* GetChar(const txtBlock& block) const;

    void Serialize(CArchive& ar);

    friend bool operator==(const txtPosition&, const txtPosition&) = default;
};
