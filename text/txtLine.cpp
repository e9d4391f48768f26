/*
 * Holds a line of text as a list of words, split so that spaces and other characters do not share
 * a word. AddChar builds the words, and the measuring methods work from them or from their
 * characters in order. Scaling is applied to the characters at once and also recorded in the line,
 * so that heights taken from the font descriptor, which knows nothing of it, can be scaled to
 * match.
 */
#include "text/txtLine.h"

#include "platform/ArchiveVersion.h"
#include "platform/CArchive.h"
#include "text/txtArchiveCopy.h"
#include "text/txtChar.h"
#include "text/txtFontDescriptor.h"
#include "text/txtStoredValues.h"
#include "text/txtWord.h"

#include <algorithm>

IMPLEMENT_SERIAL(txtLine, CObject, 1)

namespace {

constexpr int kSmallestObjectBytes = 2;

dz::text::StoredValuesFault CheckValues(double offset, const double scales[4])
{
    return dz::text::CheckStoredValues({offset}, {scales[0], scales[1], scales[2], scales[3]});
}

// The descriptor's text height; 0 when it gives none.
double DescriptorHeight(const QString& descriptor)
{
    double height = 0.0;
    double ascent = 0.0;
    double descent = 0.0;
    return dz::text::GetDescriptorMetrics(descriptor, height, ascent, descent) ? height : 0.0;
}

} // namespace

txtLine::txtLine() = default;
txtLine::~txtLine() = default;

void txtLine::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        const double scales[4] = {scaleX_, scaleY_, spacingScale_, wordSpacingScale_};
        // Checked before the first value goes out, so a refused line leaves nothing half written
        // in the archive.
        dz::text::RequireStoredValues(CheckValues(lineOffset_, scales), "txtLine");
        ar << std::int32_t{1} << static_cast<std::int32_t>(words_.size());
        for (const auto& word : words_)
            ar.WriteObject(word.get());
        ar << lineOffset_ << fontDescriptor_ << scaleX_ << scaleY_ << spacingScale_ << wordSpacingScale_;
        return;
    }
    dz::platform::ReadVersion(ar, 1, 1, "txtLine::Serialize");
    std::int32_t count = 0;
    ar >> count;
    ar.CheckCount(count, kSmallestObjectBytes);
    Words words;
    for (std::int32_t i = 0; i < count; ++i) {
        // Null words are dropped, because the other methods use each word without testing it.
        if (std::unique_ptr<txtWord> word = ar.ReadOwned<txtWord>())
            words.push_back(std::move(word));
    }
    double offset = 0.0;
    QString descriptor;
    double scales[4] = {};
    ar >> offset >> descriptor;
    for (double& scale : scales)
        ar >> scale;
    // The members are replaced only after this check, so a line with bad values leaves the present
    // contents alone.
    dz::text::RequireStoredValues(CheckValues(offset, scales), "txtLine");
    words_ = std::move(words);
    lineOffset_ = offset;
    fontDescriptor_ = descriptor;
    scaleX_ = scales[0];
    scaleY_ = scales[1];
    spacingScale_ = scales[2];
    wordSpacingScale_ = scales[3];
}

std::unique_ptr<txtLine> txtLine::Copy() const
{
    // The copy is made from what Serialize stores, so a new field must be added there or copies
    // will lose it.
    return txt::detail::CopyThroughArchive(*this);
}

bool txtLine::HasStorableValues() const
{
    const double scales[4] = {scaleX_, scaleY_, spacingScale_, wordSpacingScale_};
    return CheckValues(lineOffset_, scales) == dz::text::StoredValuesFault::kNone;
}

bool txtLine::AddChar(std::unique_ptr<txtChar> character)
{
    if (!character || !character->Outline())
        return false;
    if (!words_.empty()) {
        txtWord& last = *words_.back();
        // A character joins the last word when both are spaces or both are not; otherwise it
        // starts a new word. "ab", two spaces and "c" make three words. An empty last word takes
        // either kind.
        if (last.IsEmpty() || last.IsSpaceWord() == character->IsSpace())
            return last.AddChar(std::move(character));
    }
    auto word = std::make_unique<txtWord>();
    // The word joins the line only once it holds the character, so a refusal leaves no empty word
    // behind.
    if (!word->AddChar(std::move(character)))
        return false;
    words_.push_back(std::move(word));
    return true;
}

void txtLine::TrimSpaceWords(Ends ends)
{
    // Any value other than leading or trailing sets both flags. A line made up of space words
    // alone ends up with no words, whichever end is trimmed.
    const bool leading = ends != Ends::trailing;
    const bool trailing = ends != Ends::leading;
    while (leading && !words_.empty() && words_.front()->IsSpaceWord())
        words_.erase(words_.begin());
    while (trailing && !words_.empty() && words_.back()->IsSpaceWord())
        words_.pop_back();
}

txtWord* txtLine::GetWord(int index) const
{
    if (index < 0 || index >= WordCount())
        return nullptr;
    return words_[static_cast<std::size_t>(index)].get();
}

// The pointers are borrowed: the words keep ownership, so the list must not be used after words or
// characters are removed.
std::vector<txtChar*> txtLine::Characters() const
{
    std::vector<txtChar*> characters;
    for (const auto& word : words_) {
        for (const auto& character : word->Characters())
            characters.push_back(character.get());
    }
    return characters;
}

QString txtLine::GetText() const
{
    QString text;
    for (const txtChar* character : Characters())
        text += QChar(static_cast<char16_t>(character->Code()));
    return text;
}

double txtLine::GetWidth() const
{
    const std::vector<txtChar*> characters = Characters();
    if (characters.empty())
        return 0.0;
    double width = 0.0;
    for (const txtChar* character : characters)
        width += character->GetAdvance();
    const txtChar& first = *characters.front();
    const txtChar& last = *characters.back();
    // Changes the sum of the advances into the distance from the first glyph's left edge to the
    // last glyph's right edge. Two characters of advance 10, glyph width 6 and centre offset 4 sum
    // to 20; the first takes off 1 and the last 3, which leaves 16.
    width += first.GlyphWidth() / 2.0 - first.CentreOffset();
    width -= last.GetAdvance() - (last.GlyphWidth() / 2.0 + last.CentreOffset());
    return width;
}

double txtLine::GetSpaceWidth() const
{
    double width = 0.0;
    for (const auto& word : words_) {
        if (word->IsSpaceWord())
            width += word->GetWidth();
    }
    return width;
}

double txtLine::GetHeight() const
{
    double height = 0.0;
    for (const auto& word : words_)
        height = std::max(height, word->GetHeight());
    // With no height from the words, the descriptor's is used. It is unscaled, so a height of 2.5
    // at a vertical scale of 2 gives 5.
    if (height == 0.0)
        height = DescriptorHeight(fontDescriptor_) * scaleY_;
    // A result of 0 is replaced by 1, so callers never get a height of zero.
    return height == 0.0 ? 1.0 : height;
}

double txtLine::GetInkHeight() const
{
    double height = 0.0;
    for (const auto& word : words_)
        height = std::max(height, word->GetInkHeight());
    // Words without ink, or no words at all, fall back to the line height.
    return height == 0.0 ? GetHeight() : height;
}

double txtLine::GetFontHeight() const
{
    // The words are left out on purpose of the measure: the result depends on the descriptor and
    // the vertical scale alone, whatever characters the line holds.
    const double height = DescriptorHeight(fontDescriptor_) * scaleY_;
    return height == 0.0 ? 1.0 : height;
}

int txtLine::GetCharCount() const
{
    int count = 0;
    for (const auto& word : words_)
        count += word->Count();
    return count;
}

bool txtLine::IsBlank() const
{
    // A line without words counts as blank too, since all_of is true for an empty range.
    return std::all_of(words_.begin(), words_.end(), [](const auto& word) { return word->IsSpaceWord(); });
}

void txtLine::Scale(double x, double y, double spacing, double wordSpacing, double advanceFactor)
{
    // The line's factors build up over calls: 2 and then 1.5 give 3. The characters receive only
    // the new factors, as they already carry the earlier ones. The advance factor goes to the
    // characters and is not recorded in the line.
    scaleX_ *= x;
    scaleY_ *= y;
    spacingScale_ *= spacing;
    wordSpacingScale_ *= wordSpacing;
    // Characters of one glyph share its outline, and share its scaled copy.
    txtScaledOutlines outlines;
    for (const auto& word : words_) {
        for (const auto& character : word->Characters())
            character->Scale(x, y, spacing, wordSpacing, advanceFactor, outlines);
    }
}

void txtLine::AddCharacterSpacing(double amount)
{
    for (const auto& word : words_) {
        // Adds to the spacing each character already has: 0.5 with an amount of 0.25 becomes 0.75,
        // and a negative amount draws the characters together. The line itself keeps no record of
        // it.
        for (const auto& character : word->Characters())
            character->SetExtraSpacing(character->ExtraSpacing() + amount);
    }
}
