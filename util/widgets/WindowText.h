#pragma once
// Numbers in the text of controls, always with a decimal point whatever the
// user's locale. A control is any widget with text: an edit, label, button
// or editable combo box (else its window title).

#include "platform/Export.h"

#include <QString>
#include <QStringView>

class QWidget;

namespace dz::util {

DZ_EXPORT QString WindowText(const QWidget* control);
DZ_EXPORT void SetWindowText(QWidget* control, const QString& text);

// "%d".
DZ_EXPORT void SetWindowTextInt(QWidget* control, int value);
// `decimals` >= 0: that many decimals; < 0: 3 in millimetres, 4 in inches;
// trailing zeros dropped down to one decimal.
DZ_EXPORT void SetWindowTextDouble(QWidget* control, double value, bool millimetres, int decimals);
DZ_EXPORT int GetWindowTextInt(const QWidget* control);
DZ_EXPORT double GetWindowTextDouble(const QWidget* control);

// The conversions themselves.
DZ_EXPORT QString IntWindowText(int value);
DZ_EXPORT QString DoubleWindowText(double value, bool millimetres, int decimals);
// The trimmed text scanned as an int; 0 when it does not begin with one.
DZ_EXPORT int IntFromWindowText(QStringView text);
// The trimmed text as a double: before its first digit each of ".", "+",
// "-" and "," may appear once; anything else, or no digit, gives 0. Then the
// number at its start, so "1,5" gives 1. A number too large for a double
// gives 0.
DZ_EXPORT double DoubleFromWindowText(QStringView text);

} // namespace dz::util
