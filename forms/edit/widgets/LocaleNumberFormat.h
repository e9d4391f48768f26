#pragma once
// The user's way of writing numbers in the forms' edits and value labels:
// the decimal separator and the negative sign of the user's locale, read
// once at start-up. Numbers are kept, stored and read with a point; only
// what the user sees and types uses the separator. Reading maps the
// separator (and the sign) back first and then reads as the window-text
// helpers do, so under a Spanish locale "12,5" and "12.5" both read 12.5.
//
// CONTRACT
// - The program-wide format is '.' and '-' until start-up reads the
//   locale (or a test sets another); SetProgram returns the previous one.
// - Profiles and files never see the separator: they keep a point.

#include "platform/Export.h"

#include <QChar>
#include <QLocale>
#include <QString>

class QWidget;

class DZ_EXPORT LocaleNumberFormat {
public:
    LocaleNumberFormat() = default;
    // The locale's decimal separator and negative sign (a point and a minus
    // when the locale gives none of one character).
    explicit LocaleNumberFormat(const QLocale& locale);

    QChar DecimalSeparator() const { return decimal_; }
    QChar NegativeSign() const { return negative_; }

    // A number written with a point, as the user reads it.
    QString ToUser(const QString& pointText) const;
    // The user's text with a point and a minus again.
    QString FromUser(const QString& text) const;

    static const LocaleNumberFormat& Program();
    static LocaleNumberFormat SetProgram(const LocaleNumberFormat& format);

private:
    QChar decimal_ = u'.';
    QChar negative_ = u'-';
};

namespace dz::forms {

// A form edit's number: default decimals (< 0: 3 in millimetres, 4 in
// inches) with at least one kept, in the user's way.
DZ_EXPORT void SetEditDouble(QWidget* edit, double value, bool millimetres, int decimals = -1);
// The edit's number; text that is no number reads 0.
DZ_EXPORT double GetEditDouble(const QWidget* edit);
// The edit's integer; text that is no number reads 0.
DZ_EXPORT int GetEditInt(const QWidget* edit);
// A length as value labels show it (3 decimals in millimetres, 4 in
// inches, trailing zeros dropped down to one), in the user's way.
DZ_EXPORT QString FormatUserLength(double value);
// Any point-written number text in the user's way.
DZ_EXPORT QString ToUserNumber(const QString& pointText);

} // namespace dz::forms
