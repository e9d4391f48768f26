/*
 * Reads and writes the visible text of a widget through one pair of functions, with number
 * formatting and scanning layered on top. The numeric setters build their text first and hand it
 * to the common setter; the numeric getters fetch the text and then scan it, so the conversions
 * themselves need no widget. A null control reads as empty text, and a write to it does nothing.
 */
#include "util/widgets/WindowText.h"

#include "util/NumberFormat.h"

#include <QComboBox>
#include <QVariant>
#include <QWidget>

#include <cmath>

using namespace dz::util;

namespace {

const char* const kTextProperty = "text";

// Only properties declared by the widget's class count, not dynamic ones. Callers ask first
// because setProperty with an undeclared name would quietly create a dynamic property and show
// nothing.
bool HasTextProperty(const QWidget* control)
{
    return control->metaObject()->indexOfProperty(kTextProperty) >= 0;
}

} // namespace

QString dz::util::WindowText(const QWidget* control)
{
    if (control == nullptr)
        return QString();
    // Combo boxes come before the property test: QComboBox declares "currentText" but no "text",
    // so without this branch the window title would be read instead.
    if (const auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentText();
    if (HasTextProperty(control))
        return control->property(kTextProperty).toString();
    return control->windowTitle();
}

void dz::util::SetWindowText(QWidget* control, const QString& text)
{
    if (control == nullptr)
        return;
    // An editable combo takes any text into its edit field. A fixed list can only select an entry
    // with that text, and keeps its current choice when there is none.
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        if (combo->isEditable())
            combo->setEditText(text);
        else
            combo->setCurrentText(text);
        return;
    }
    if (HasTextProperty(control))
        control->setProperty(kTextProperty, text);
    else
        control->setWindowTitle(text);
}

QString dz::util::IntWindowText(int value)
{
    return QString::number(value);
}

QString dz::util::DoubleWindowText(double value, bool millimetres, int decimals)
{
    if (decimals < 0)
        decimals = millimetres ? 3 : 4;
    return FormatDouble(value, 1, decimals, 1);
}

int dz::util::IntFromWindowText(QStringView text)
{
    return ScanInt(text.trimmed()).value_or(0);
}

double dz::util::DoubleFromWindowText(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    bool seenPoint = false, seenPlus = false, seenMinus = false, seenComma = false;
    for (const QChar c : trimmed) {
        // isDigit also accepts digits of other scripts, hence the ASCII limit. The scan restarts
        // from the beginning of the trimmed text, so a sign or point already passed still counts.
        if (c.isDigit() && c.unicode() < 0x80) {
            const double value = ScanDouble(trimmed).value_or(0.0);
            // An overflowing number is no length or count the program can use.
            return std::isfinite(value) ? value : 0.0;
        }
        // Each permitted character has its own flag, and a null pointer stands for any other
        // character. "--5" stops at the second minus and gives 0, while "-.5" reaches its digit
        // and is scanned.
        bool* seen = c == u'.' ? &seenPoint : c == u'+' ? &seenPlus : c == u'-' ? &seenMinus : c == u',' ? &seenComma : nullptr;
        if (seen == nullptr || *seen)
            return 0.0;
        *seen = true;
    }
    return 0.0;
}

void dz::util::SetWindowTextInt(QWidget* control, int value)
{
    SetWindowText(control, IntWindowText(value));
}

void dz::util::SetWindowTextDouble(QWidget* control, double value, bool millimetres, int decimals)
{
    SetWindowText(control, DoubleWindowText(value, millimetres, decimals));
}

int dz::util::GetWindowTextInt(const QWidget* control)
{
    return IntFromWindowText(WindowText(control));
}

double dz::util::GetWindowTextDouble(const QWidget* control)
{
    return DoubleFromWindowText(WindowText(control));
}
