/*
 * Cuts one line of text into fields and carries both through an archive. The separator is not kept
 * with the line, so the caller passes it in for each cut, and Split then rebuilds the fields from
 * the unchanged text. A loaded line takes its fields as stored, without a new cut.
 */
#include "project/plTextLine.h"

#include "platform/ArchiveVersion.h"
#include "platform/CArchive.h"

IMPLEMENT_SERIAL(plTextLine, CObject, 1)

namespace {

// A stored field takes at least its length byte.
constexpr std::int64_t kSmallestStoredField = 1;

} // namespace

plTextLine::plTextLine() = default;

plTextLine::plTextLine(const QString& text, int separatorKind, int customSeparator) : text_(text)
{
    Split(separatorKind, customSeparator);
}

void plTextLine::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << std::int32_t{1} << text_ << static_cast<std::int32_t>(fields_.size());
        for (const QString& field : fields_)
            ar << field;
        return;
    }
    dz::platform::ReadVersion(ar, 1, 1, "plTextLine::Serialize");
    std::int32_t count = 0;
    ar >> text_ >> count;
    ar.CheckCount(count, kSmallestStoredField);
    for (std::int32_t i = 0; i < count; ++i)
        fields_.append(ar.ReadString());
}

char32_t plTextLine::SeparatorCharacter(int separatorKind, int customSeparator)
{
    switch (separatorKind) {
    case kComma: return U',';
    case kTab: return U'\t';
    case kSemicolon: return U';';
    case kSpace: return U' ';
    default: return static_cast<char32_t>(customSeparator);
    }
}

bool plTextLine::Split(int separatorKind, int customSeparator)
{
    fields_.clear();
    if (text_.isEmpty())
        return true;
    // A negative custom code wraps to a value above 0x10FFFF, so -1 ends up as an empty separator.
    const char32_t code = SeparatorCharacter(separatorKind, customSeparator);
    // A code that is no character (a stored custom value out of range)
    // never occurs in the text: the line is one field.
    const QString separator = code <= 0x10FFFF ? QString::fromUcs4(&code, 1) : QString();
    qsizetype from = 0;
    // An empty separator would be found at 0 without moving from on, and the loop would not end.
    qsizetype at = separator.isEmpty() ? -1 : text_.indexOf(separator);
    while (at >= 0) {
        fields_.append(text_.mid(from, at - from));
        from = at + separator.size();
        // With ';' the text "a;;b;" gives "a", "" and "b": after the last separator from is 5, the
        // size of the text, so no field follows.
        at = from < text_.size() ? text_.indexOf(separator, from) : -1;
    }
    if (from < text_.size())
        fields_.append(text_.mid(from));
    return true;
}

QString plTextLine::GetField(int index) const
{
    return index >= 0 && index < fields_.size() ? fields_[index] : QString();
}
