#pragma once
// A variable written into a text as two exclamation marks, a name and two
// exclamation marks (!!Nombre!!), as plate production finds it in a
// template text and fills it plate by plate: with a field of the data
// table (a text or a number), with a counter, or with nothing. The value
// replaces the marker in a new text; the template keeps its markers.
//
// CONTRACT
// - Digits lie in [0, kMostDigits] and decimals in [0, kMostDecimals]:
//   the setters clamp, reading refuses other stored values (a count beyond
//   them would make a text of any length).
// - FormatValue writes trunc(x) exactly for |trunc(x)| up to 1e15; NaN and
//   larger values give "0", as the decimals path does. Numbers are written
//   with a decimal point whatever the locale.
//
// IMPLEMENTATION DETAILS
// Stored form, version 1: int32 version, name (string), int32 kind, value
// (string), block id (16 bytes), start and end positions (txtPosition),
// int32 digits, int32 decimals, doubles start value, increment and current
// value, int32 column.

#include "platform/CObject.h"
#include "platform/Export.h"
#include "platform/Guid.h"
#include "text/txtPosition.h"

#include <QString>

#include <cstdint>

class DZ_EXPORT txtVariable : public CObject {
    DECLARE_SERIAL(txtVariable)
public:
    enum Kind : int { kText = 0, kNumber = 1, kCounter = 2 };
    static constexpr int kMostDigits = 20;
    static constexpr int kMostDecimals = 10;
    // Whole values beyond this size are written as 0 (FormatDouble's rule).
    static constexpr double kLargestWritten = 1e15;

    txtVariable();
    txtVariable(const QString& name, const GUID& blockId, const txtPosition& start, const txtPosition& end,
                int kind);

    void Serialize(CArchive& ar) override;

    const QString& GetName() const { return name_; }
    const QString& GetValue() const { return value_; }
    int GetKind() const { return kind_; }
    void SetKind(int kind) { kind_ = kind; }
    const GUID& GetBlockId() const { return blockId_; }
    const txtPosition& GetStart() const { return start_; }
    const txtPosition& GetEnd() const { return end_; }
    int GetDigits() const { return digits_; }
    int GetDecimals() const { return decimals_; }
    double GetStartValue() const { return startValue_; }
    double GetIncrement() const { return increment_; }
    double GetCurrentValue() const { return currentValue_; }
    int GetColumn() const { return column_; }
    void SetColumn(int column) { column_ = column; }

    // Sets the value text from the number.
    void FormatValue(double x);
    // Kind 0 keeps the text; kinds 1 and 2 read its leading number (0 when
    // it has none) and format it.
    void SetValue(const QString& text);
    // Counters only: the current value moves on by the increment, or back
    // to the start value, and is formatted.
    void Increment();
    void ResetCounter();
    // Sets both and formats the current value, whatever the kind.
    void SetCounter(double startValue, double increment);
    // Set (clamped to the limits); a counter's current value is formatted
    // again.
    void SetDigits(int digits);
    void SetDecimals(int decimals);

    static bool DigitsInRange(int digits) { return digits >= 0 && digits <= kMostDigits; }
    static bool DecimalsInRange(int decimals) { return decimals >= 0 && decimals <= kMostDecimals; }

private:
    QString name_;
    std::int32_t kind_ = kText;
    QString value_;
    GUID blockId_;
    txtPosition start_;
    txtPosition end_;
    std::int32_t digits_ = 0;
    std::int32_t decimals_ = 0;
    double startValue_ = 1.0;
    double increment_ = 1.0;
    double currentValue_ = 1.0;
    std::int32_t column_ = -1;
};
