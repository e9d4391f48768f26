#pragma once
// A run of characters of one line: either a space word (every character a
// space) or a text word (no character a space), so that a line's words
// alternate between runs of spaces and runs of other characters.
//
// IMPLEMENTATION DETAILS
// Stored form, version 1: int32 version, int32 count, the characters as
// objects. The count is checked against the bytes that remain.

#include "platform/CObject.h"
#include "platform/Export.h"

#include <memory>
#include <vector>

class txtChar;

class DZ_EXPORT txtWord : public CObject {
    DECLARE_SERIAL(txtWord)
public:
    using Chars = std::vector<std::unique_ptr<txtChar>>;

    txtWord();
    ~txtWord() override;

    void Serialize(CArchive& ar) override;

    // Refuses (false, the character deleted) a null character, a space for
    // a text word and another character for a space word.
    bool AddChar(std::unique_ptr<txtChar> character);
    // Null for an index out of range.
    txtChar* GetChar(int index) const;
    int Count() const { return static_cast<int>(chars_.size()); }
    bool IsEmpty() const { return chars_.empty(); }
    // Empty words count as neither.
    bool IsSpaceWord() const;
    const Chars& Characters() const { return chars_; }

    // The sum of the characters' advances (with their extra spacing).
    double GetWidth() const;
    double GetHeight() const;
    double GetInkHeight() const;

private:
    Chars chars_;
};
