/*
 * Gives each kind of output item its text and decides whether a line shows it. The base
 * AppendWritten asks GetText and appends what is changed or always written. Instances pass their
 * calls on to a master, so instances of one master share its value and its changed flag: the first
 * to write clears the flag, and in changed mode the next writes nothing until the master changes
 * again. Numeric masters append straight from a text they keep.
 */
#include "output/mcPP_MasterVariable.h"
#include "output/mcPP_Variable.h"

#include <bit>
#include <cstdint>

bool mcPP_Variable::AppendWritten(std::string& line)
{
    bool changed = false;
    const std::optional<QByteArray> text = GetText(changed);
    if (text && (changed || IsOutputAlways()))
        line.append(text->constData(), static_cast<std::size_t>(text->size()));
    return true;
}

std::optional<QByteArray> mcPP_CharVariable::GetText(bool& changed)
{
    // Reported as changed on each call, so the base AppendWritten writes the character every time.
    changed = true;
    return QByteArray(1, static_cast<char>(code_));
}

std::optional<QByteArray> mcPP_ConstantVariable::GetText(bool& changed)
{
    changed = true;
    return text_;
}

bool mcPP_ConstantVariable::Contains(const QString& text) const
{
    return text_.contains(text.toLatin1());
}

mcPP_InstanceVariable::mcPP_InstanceVariable(mcPP_MasterVariable* master) : master_(master)
{
    // A null master is only recorded: the item then has no text, and writing it adds nothing and
    // succeeds.
    error = master_ == nullptr;
}

std::optional<QByteArray> mcPP_InstanceVariable::GetText(bool& changed)
{
    changed = false;
    return master_ ? master_->GetText(changed) : std::nullopt;
}

bool mcPP_InstanceVariable::AppendWritten(std::string& line)
{
    // Goes to the master's own AppendWritten, since the base version would lose a numeric master's
    // false.
    return master_ == nullptr || master_->AppendWritten(line);
}

bool mcPP_InstanceVariable::IsOutputAlways() const
{
    return master_ ? master_->IsOutputAlways() : true;
}

mcPP_MasterVariable::mcPP_MasterVariable(const QByteArray& longNameIn, const QByteArray& shortNameIn, bool isNumeric)
    : longName(longNameIn), shortName(shortNameIn), numeric(isNumeric)
{
}

mcPP_MasterNumericVariable::mcPP_MasterNumericVariable(const QByteArray& longNameIn,
                                                       const QByteArray& defaultFormat)
    : mcPP_MasterVariable(longNameIn, QByteArray(), true)
{
    if (std::optional<mcPP_VariableFormat> f = mcPP_VariableFormat::Parse(defaultFormat, nullptr))
        ApplyFormat(*f);
    else
        error = true;
}

void mcPP_MasterNumericVariable::ApplyFormat(const mcPP_VariableFormat& format)
{
    shortName = format.shortName;
    outputAlways = format.outputAlways;
    format_ = format.number;
    // The value may be the same, but its text belongs to the old format. It is renewed at once
    // only if there was one, so a variable not yet formatted stays without text.
    textCurrent_ = false;
    if (!Text().empty())
        FormatText();
}

std::optional<QByteArray> mcPP_MasterNumericVariable::GetText(bool& changedOut)
{
    changedOut = changed;
    if (changed)
        FormatText();
    changed = false;
    const std::string_view text = Text();
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

bool mcPP_MasterNumericVariable::AppendWritten(std::string& line)
{
    // Kept because the flag is cleared before the mode is tested.
    const bool wasChanged = changed;
    if (changed)
        FormatText();
    changed = false;
    if (!wasChanged && !outputAlways)
        return true;
    line += Text();
    // Stored with the text, so writing an unchanged value again still reports false.
    return textWrites_;
}

void mcPP_MasterNumericVariable::MarkChanged()
{
    changed = true;
    FormatText();
}

// Values are compared by their bits: 0.0 and -0.0 count as different although == calls them equal,
// and the same not-a-number counts as unchanged.
void mcPP_MasterNumericVariable::FormatText()
{
    // The text is a function of the value and the format alone: a value
    // formatted again (every move asks for its positions before and while
    // its line is written) keeps the text it has.
    if (textCurrent_ && std::bit_cast<std::uint64_t>(formattedValue_) == std::bit_cast<std::uint64_t>(value_))
        return;
    const int count = format_.FormatInto(value_, text_.data(), mcPP_NumberFormat::kMostTextBytes);
    // A larger count means that nothing was written to text_. wide_ has to be emptied when the
    // text does fit, because Text() prefers it whenever it holds something.
    if (count <= mcPP_NumberFormat::kMostTextBytes) {
        textBytes_ = count;
        wide_.clear();
    } else {
        wide_ = format_.Format(value_).toStdString();
    }
    formattedValue_ = value_;
    textWrites_ = format_.Writes(value_);
    textCurrent_ = true;
}

mcPP_MasterStringVariable::mcPP_MasterStringVariable(const QByteArray& longNameIn, const QByteArray& shortNameIn)
    : mcPP_MasterVariable(longNameIn, shortNameIn, false)
{
}

void mcPP_MasterStringVariable::SetText(const QByteArray& text)
{
    text_ = text;
    changed = true;
}

std::optional<QByteArray> mcPP_MasterStringVariable::GetText(bool& changedOut)
{
    // The caller gets the flag as it was before this call clears it. A string that was never set
    // gives no text, which AppendWritten skips even in always mode.
    changedOut = changed;
    changed = false;
    return text_;
}
