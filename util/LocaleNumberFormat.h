#pragma once
// The user's way of writing numbers in the forms' fields and value labels:
// the decimal separator and the negative sign of the user's locale, read
// once at start-up. Numbers are kept, stored and read with a point; only
// what the user sees and types uses the separator.
//
// Read is the one reader of every number a user types into a form: the
// whole field is one number, written with the locale's separator or with a
// point, so under a Spanish locale "2,5" and "2.5" both read 2.5. A text
// that is not one number ("1,5mm", "1.234,5", "abc", nothing at all) reads
// as nothing, never as the number at its start: the form names the field
// and the user corrects it.
//
// CONTRACT
// - The program-wide format is '.' and '-' until start-up reads the
//   locale (or a test sets another); SetProgram returns the previous one.
// - Profiles and files never see the separator: they keep a point.
// - Read gives only finite values; ReadInteger only whole numbers within
//   the int range ("3", "-2", "3,0"; not "2,5").

#include "platform/Export.h"

#include <QChar>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

class DZ_EXPORT LocaleNumberFormat {
public:
    LocaleNumberFormat() = default;
    // The locale's decimal separator and negative sign (a point and a minus
    // when the locale gives none of one character).
    explicit LocaleNumberFormat(const QLocale& locale);

    QChar DecimalSeparator() const { return decimal_; }
    QChar NegativeSign() const { return negative_; }
    // What parts a list of numbers: a semicolon where the decimal separator
    // is a comma ("0; 0; 25,5"), else a comma.
    QChar ListSeparator() const { return decimal_ == u',' ? u';' : u','; }

    // A number written with a point, as the user reads it.
    QString ToUser(const QString& pointText) const;

    // The user's text as one number: blanks around it, an optional sign
    // ('+', '-' or the locale's), digits with at most one separator (the
    // locale's or a point) and at least one digit, an optional exponent.
    std::optional<double> Read(QStringView text) const;
    // The same, for a whole number.
    std::optional<int> ReadInteger(QStringView text) const;

    static const LocaleNumberFormat& Program();
    static LocaleNumberFormat SetProgram(const LocaleNumberFormat& format);

private:
    QChar decimal_ = u'.';
    QChar negative_ = u'-';
};

namespace dz::util {

// Any point-written number text in the user's way.
DZ_EXPORT QString ToUserNumber(const QString& pointText);
// Point-written numbers in the user's way, each after the first preceded
// by the user's list separator and a blank.
DZ_EXPORT QString JoinUserNumbers(const QStringList& pointTexts);
// Fixed notation with the given decimals, in the user's way.
DZ_EXPORT QString FormatUserFixed(double value, int decimals);
// A length as value labels show it (3 decimals in millimetres, 4 in
// inches, trailing zeros dropped down to one), in the user's way.
DZ_EXPORT QString FormatUserLength(double value);
// A size in a message, as the read-outs write a length in those units (3
// decimals in millimetres, 4 in inches, all of them: "50000,000", "0,000"),
// in the user's way. A size smaller than those decimals' last digit
// gets decimals down to its first significant digit (0,0009 mm, not 0,001
// beside a smallest side of 0,001), and one too large for any label (a
// "tamaño imposible") is written with an exponent: no size reads as 0.
DZ_EXPORT QString FormatUserSize(double value, bool millimetres);
// A limit in a message, written as FormatUserSize writes a size and rounded
// at those decimals away from the values it bounds (a least value up, a
// greatest down), so that the number the message gives is taken.
enum class LimitSide { least, greatest };
DZ_EXPORT QString FormatUserLimit(double limit, bool millimetres, LimitSide side);

} // namespace dz::util
