#pragma once
// One line of a text block: words in reading order, the line's distance
// from the line before it (or, for the first line of a text laid onto a
// vector, from that vector), the descriptor of the font it was started with
// (which gives an empty line its height) and the running products of the
// factors of every Scale applied to it.
//
// IMPLEMENTATION DETAILS
// Stored form, version 1: int32 version, int32 word count, the words as
// objects, double lineOffset, descriptor (string), doubles scaleX, scaleY,
// spacingScale, wordSpacingScale.

#include "platform/CObject.h"
#include "platform/Export.h"

#include <QString>

#include <memory>
#include <vector>

class txtBlock;
class txtChar;
class txtWord;

class DZ_EXPORT txtLine : public CObject {
    DECLARE_SERIAL(txtLine)
public:
    using Words = std::vector<std::unique_ptr<txtWord>>;

    txtLine();
    ~txtLine() override;

    void Serialize(CArchive& ar) override;
    // A copy through the stored form (the block pointer is not copied);
    // null when it fails.
    std::unique_ptr<txtLine> Copy() const;

    txtBlock* Block() const { return block_; }
    void SetBlock(txtBlock* block) { block_ = block; }
    double LineOffset() const { return lineOffset_; }
    void SetLineOffset(double offset) { lineOffset_ = offset; }
    const QString& FontDescriptor() const { return fontDescriptor_; }
    void SetFontDescriptor(const QString& descriptor) { fontDescriptor_ = descriptor; }
    double ScaleX() const { return scaleX_; }
    double ScaleY() const { return scaleY_; }
    double SpacingScale() const { return spacingScale_; }
    double WordSpacingScale() const { return wordSpacingScale_; }
    // The rule the line's writer and reader share: its offset within the
    // drawing's reach, its scales finite (its words are records of their
    // own).
    bool HasStorableValues() const;

    // Appends the character to the last word, or starts a new word with it
    // when it is of the other kind; refuses (false, deleted) a character
    // without outline.
    bool AddChar(std::unique_ptr<txtChar> character);
    // Which ends of the line lose their space words.
    enum class Ends { leading, trailing, both };
    void TrimSpaceWords(Ends ends);
    const Words& GetWords() const { return words_; }
    int WordCount() const { return static_cast<int>(words_.size()); }
    txtWord* GetWord(int index) const;
    // Every character in reading order.
    std::vector<txtChar*> Characters() const;

    QString GetText() const;
    // From the left edge of the first glyph to the right edge of the last.
    double GetWidth() const;
    double GetSpaceWidth() const;
    double GetHeight() const;
    double GetInkHeight() const;
    double GetFontHeight() const;
    int GetCharCount() const;
    bool IsBlank() const;

    void Scale(double x, double y, double spacing, double wordSpacing, double advanceFactor);
    void AddCharacterSpacing(double amount);

private:
    Words words_;
    txtBlock* block_ = nullptr;
    double lineOffset_ = 0.0;
    QString fontDescriptor_;
    double scaleX_ = 1.0;
    double scaleY_ = 1.0;
    double spacingScale_ = 1.0;
    double wordSpacingScale_ = 1.0;
};
