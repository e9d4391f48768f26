/*
 * Translates numbers between the program's point notation and the user's decimal and minus signs.
 * One shared format serves the free functions, which fill and read edit fields and write lengths;
 * SetProgram replaces it for all of them at once.
 */
#include "forms/edit/widgets/LocaleNumberFormat.h"

#include "util/NumberFormat.h"
#include "util/widgets/WindowText.h"

using namespace dz::util;

namespace {

LocaleNumberFormat& ProgramFormat()
{
    // Created at first use, so it exists however early it is asked for.
    static LocaleNumberFormat format;
    return format;
}

// The one character of a locale string, or the fallback.
QChar SingleCharacter(const QString& text, QChar fallback)
{
    // Some locales write the minus sign with an invisible direction mark, which makes two
    // characters; the fallback is used then.
    return text.size() == 1 ? text.at(0) : fallback;
}

} // namespace

LocaleNumberFormat::LocaleNumberFormat(const QLocale& locale)
    : decimal_(SingleCharacter(locale.decimalPoint(), u'.')), negative_(SingleCharacter(locale.negativeSign(), u'-'))
{
}

QString LocaleNumberFormat::ToUser(const QString& pointText) const
{
    QString text = pointText;
    // With a decimal comma "-1234.5" becomes "-1234,5"; no thousands separators are added.
    text.replace(u'.', decimal_);
    text.replace(u'-', negative_);
    return text;
}

QString LocaleNumberFormat::FromUser(const QString& text) const
{
    QString plain = text;
    // A typed point stays a point, so with a decimal comma both "2,5" and "2.5" read as 2.5.
    plain.replace(decimal_, u'.');
    plain.replace(negative_, u'-');
    return plain;
}

const LocaleNumberFormat& LocaleNumberFormat::Program()
{
    return ProgramFormat();
}

LocaleNumberFormat LocaleNumberFormat::SetProgram(const LocaleNumberFormat& format)
{
    // Copied before the assignment, so the caller can put the earlier format back.
    const LocaleNumberFormat previous = ProgramFormat();
    ProgramFormat() = format;
    return previous;
}

void dz::forms::SetEditDouble(QWidget* edit, double value, bool millimetres, int decimals)
{
    SetWindowText(edit, dz::forms::ToUserNumber(DoubleWindowText(value, millimetres, decimals)));
}

double dz::forms::GetEditDouble(const QWidget* edit)
{
    return DoubleFromWindowText(LocaleNumberFormat::Program().FromUser(WindowText(edit)));
}

int dz::forms::GetEditInt(const QWidget* edit)
{
    return IntFromWindowText(LocaleNumberFormat::Program().FromUser(WindowText(edit)));
}

QString dz::forms::FormatUserLength(double value)
{
    return dz::forms::ToUserNumber(FormatLength(value));
}

QString dz::forms::ToUserNumber(const QString& pointText)
{
    return LocaleNumberFormat::Program().ToUser(pointText);
}
