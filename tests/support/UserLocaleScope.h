#pragma once
// The user's locale for one test: Qt's default locale and the forms' number
// format (the decimal separator the forms show and read), both put back
// when the scope ends.

#include "util/LocaleNumberFormat.h"

#include <QLocale>

class UserLocaleScope {
public:
    explicit UserLocaleScope(const QLocale& locale)
        : savedLocale_(QLocale()), savedFormat_(LocaleNumberFormat::SetProgram(LocaleNumberFormat(locale)))
    {
        QLocale::setDefault(locale);
    }
    ~UserLocaleScope()
    {
        QLocale::setDefault(savedLocale_);
        LocaleNumberFormat::SetProgram(savedFormat_);
    }
    UserLocaleScope(const UserLocaleScope&) = delete;
    UserLocaleScope& operator=(const UserLocaleScope&) = delete;

    static QLocale Spanish() { return QLocale(QLocale::Spanish, QLocale::Spain); }

private:
    QLocale savedLocale_;
    LocaleNumberFormat savedFormat_;
};
