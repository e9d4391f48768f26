#pragma once
// How a numeric post-processor variable is written: a prefix and a number
// with the flags, width and precision of a C "%f" conversion, an optional
// decimal comma and a scale. Parsed from the bracketed format of a "VAR"
// statement ("[name|mode|prefix|number format|scale]") and written without
// any C-library formatting, so neither the process locale nor the file can
// change what a conversion does.
//
// CONTRACT
// - Only flags ("-", "+", " ", "#", "0"), a width and a precision of digits
//   (after a point, or a comma that makes the number use a decimal comma)
//   are a number format; the widest text a format can give, prefix
//   included, fits kMostTextBytes.
// - A value times scale beyond 1e30 either way, or not a finite number, is
//   written as 0; Writes tells such a value, whose text stands for no number
//   it is, from the others.

#include "platform/Export.h"

#include <QByteArray>

#include <optional>

struct DZ_EXPORT mcPP_NumberFormat {
    // The longest text of a formatted number with its prefix.
    static constexpr int kMostTextBytes = 119;

    QByteArray prefix;
    bool leftAlign = false;
    bool plusSign = false;
    bool spaceSign = false;
    bool alternate = false;
    bool zeroPad = false;
    int width = 0;
    int precision = 6;
    bool decimalComma = false;
    double scale = 1.0;

    // The number format text alone ("1.3", "-08,2"); nothing when it breaks
    // the rules above for this prefix.
    static std::optional<mcPP_NumberFormat> ParseNumber(const QByteArray& text, const QByteArray& prefix);

    // Whether the text of the value stands for it: the value times scale is
    // a finite number within 1e30 either way.
    bool Writes(double value) const;
    // The prefix and the number.
    QByteArray Format(double value) const;
    // The same bytes into out when they fit its capacity; the count of bytes
    // either way, so a caller whose buffer was too small can make room.
    int FormatInto(double value, char* out, int capacity) const;
    // The value the written number stands for: the value rounded as Format
    // rounds it, in the value's own units (0 where Format writes 0).
    double WrittenValue(double value) const;
    // The step between two written values, in the value's own units.
    double Resolution() const;
};

// The parts of a variable's bracketed format.
struct DZ_EXPORT mcPP_VariableFormat {
    QByteArray shortName;
    bool outputAlways = true;
    mcPP_NumberFormat number;

    // Parses "[name|mode|prefix|number format]" or with "|scale" before the
    // "]"; on failure the message names the first rule broken, in the order
    // the rules are checked ("Format Error: ...").
    static std::optional<mcPP_VariableFormat> Parse(const QByteArray& text, QString* message);
};
