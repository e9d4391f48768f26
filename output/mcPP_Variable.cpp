#include "output/mcPP_MasterVariable.h"
#include "output/mcPP_Variable.h"

std::optional<QByteArray> mcPP_CharVariable::GetText(bool& changed)
{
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
    error = master_ == nullptr;
}

std::optional<QByteArray> mcPP_InstanceVariable::GetText(bool& changed)
{
    changed = false;
    return master_ ? master_->GetText(changed) : std::nullopt;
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
    if (!text_.isEmpty())
        FormatText();
}

void mcPP_MasterNumericVariable::SetValue(double x)
{
    changed = !(x == value_);
    value_ = x;
    if (outputAlways && text_.isEmpty())
        FormatText();
}

std::optional<QByteArray> mcPP_MasterNumericVariable::GetText(bool& changedOut)
{
    changedOut = changed;
    if (changed)
        FormatText();
    changed = false;
    return text_;
}

QByteArray mcPP_MasterNumericVariable::PeekText()
{
    if (changed)
        FormatText();
    return text_;
}

void mcPP_MasterNumericVariable::MarkChanged()
{
    changed = true;
    FormatText();
}

void mcPP_MasterNumericVariable::FormatText()
{
    text_ = format_.Format(value_);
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
    changedOut = changed;
    changed = false;
    return text_;
}
