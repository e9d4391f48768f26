#pragma once
// The master variables of a post-processor: the 44 named values (positions,
// feeds, tool, material, names of the file) that output lines show through
// instances. Each has a long name ("VAR" statements) and a short name
// (output lines); a numeric one is written with its number format, always or
// only after its value changed.

#include "output/mcPP_NumberFormat.h"
#include "output/mcPP_Variable.h"

#include <array>
#include <string>
#include <string_view>

class DZ_EXPORT mcPP_MasterVariable : public mcPP_Variable {
public:
    mcPP_MasterVariable(const QByteArray& longName, const QByteArray& shortName, bool numeric);

    bool IsOutputAlways() const override { return outputAlways; }
    void MarkChanged() override { changed = true; }

    QByteArray longName;
    QByteArray shortName;
    bool numeric;
    bool changed = false;
    bool outputAlways = true;
};

class DZ_EXPORT mcPP_MasterNumericVariable : public mcPP_MasterVariable {
public:
    // The first value set always counts as a change.
    static constexpr double kUnsetValue = 987654321.0;

    // The default format must parse (the table's formats all do).
    mcPP_MasterNumericVariable(const QByteArray& longName, const QByteArray& defaultFormat);

    // Takes the short name, mode and number format of a "VAR" format.
    void ApplyFormat(const mcPP_VariableFormat& format);
    // changed becomes whether x differs from the value (not-a-number always
    // differs); an output-always variable without text formats it at once.
    void SetValue(double x)
    {
        changed = !(x == value_);
        value_ = x;
        if (outputAlways && Text().empty())
            FormatText();
    }
    double GetValue() const { return value_; }
    std::optional<QByteArray> GetText(bool& changed) override;
    // False when the text written stands for no number (Writes).
    bool AppendWritten(std::string& line) override;
    // As GetText, leaving the changed flag as it is; valid until the
    // variable is next changed or formatted.
    std::string_view PeekText()
    {
        if (changed)
            FormatText();
        return Text();
    }
    void MarkChanged() override;
    const mcPP_NumberFormat& NumberFormat() const { return format_; }

private:
    void FormatText();
    std::string_view Text() const
    {
        return wide_.empty() ? std::string_view(text_.data(), static_cast<std::size_t>(textBytes_)) : wide_;
    }

    double value_ = kUnsetValue;
    // The text (empty until first formatted) in place; a format made by
    // hand that is wider than any a file can give keeps it in wide_.
    std::array<char, mcPP_NumberFormat::kMostTextBytes> text_{};
    int textBytes_ = 0;
    std::string wide_;
    mcPP_NumberFormat format_;
    // The text is format_ applied to formattedValue_; whether it stands for
    // that value.
    bool textCurrent_ = false;
    double formattedValue_ = 0.0;
    bool textWrites_ = true;
};

class DZ_EXPORT mcPP_MasterStringVariable : public mcPP_MasterVariable {
public:
    mcPP_MasterStringVariable(const QByteArray& longName, const QByteArray& shortName);

    // Stores a copy and marks changed, even for the same text.
    void SetText(const QByteArray& text);
    std::optional<QByteArray> GetText(bool& changed) override;

private:
    std::optional<QByteArray> text_;
};
