#pragma once
// The number fields of forms and dialogs: the edits a user types a length,
// an angle or a count into. A field shows its number in the user's way
// (LocaleNumberFormat) and is read back through the one reader, so a comma
// and a point both work and nothing is cut at a separator. A field that
// does not read as a number is never taken as 0 or as the number at its
// start: before a form acts on its values (Calcular, Aceptar, Aplicar,
// Crear, Mandar) RefuseUnreadableField names it to the user and the form
// does nothing.
//
// CONTRACT
// - Writing a number into a control the user types into (an edit, an
//   editable list) marks it as a number field of that kind; MarkNumberField
//   does so without a value. Labels that show numbers are not marked.
//   A marked field shows the widest number it takes whole
//   (uiNumberFieldRoom).
// - FieldNumber and FieldInteger never fail: a text that does not read
//   gives 0, which the handlers that refresh pictures, labels and buttons
//   while the user types treat as no value; the form's action refuses the
//   text before any value is used.
// - Only fields the user can reach are checked: enabled, and shown or on a
//   page of tabs that is not the current one (a field the form disabled or
//   hid is not used by it). The refusal turns the tabs to the field. An
//   empty field is refused too, unless the form marked it optional.
// - A field's name is the one set with SetFieldName, else the text of the
//   label on its left on the same row, else of the label above it, else
//   the title of the group box around it; without a colon or mnemonic.

#include "platform/Export.h"

#include <QString>

#include <optional>

class QWidget;

namespace dz::util {

enum class NumberKind { Real, Whole };

DZ_EXPORT void MarkNumberField(QWidget* field, NumberKind kind);
// Whether the control is a number field, and of which kind.
DZ_EXPORT std::optional<NumberKind> NumberFieldKind(const QWidget* field);

// The number in the user's way: `decimals` >= 0 that many, < 0 3 in
// millimetres and 4 in inches; trailing zeros dropped down to one.
DZ_EXPORT void SetFieldNumber(QWidget* field, double value, bool millimetres, int decimals = -1);
DZ_EXPORT void SetFieldInteger(QWidget* field, int value);

// The field's text read as its kind of number; nothing when it does not
// read (or the control is null).
DZ_EXPORT std::optional<double> ReadFieldNumber(const QWidget* field);
DZ_EXPORT std::optional<int> ReadFieldInteger(const QWidget* field);
// The number, or 0 when the text does not read.
DZ_EXPORT double FieldNumber(const QWidget* field);
DZ_EXPORT int FieldInteger(const QWidget* field);

// A field the form may leave empty (one of several ways to give a value):
// an empty text is not refused; anything else must read.
DZ_EXPORT void SetFieldOptional(QWidget* field);

// Whether the field reads above the limit, or does not read at all: a
// button that acts on the field stays enabled for a text that is no
// number, so that pressing it names the field rather than doing nothing.
DZ_EXPORT bool MayBeAbove(const QWidget* field, double limit);

// The name messages give the field (see CONTRACT).
DZ_EXPORT void SetFieldName(QWidget* field, const QString& name);
DZ_EXPORT QString FieldName(const QWidget* field);

// The first number field of the window, in reading order (top to bottom,
// then left to right), that the user can reach and that does not read;
// null when every one reads.
DZ_EXPORT QWidget* FirstUnreadableField(const QWidget& window);
// When a field does not read: the message naming it and its text, the
// focus on it with the text selected, and true: the caller stops.
DZ_EXPORT bool RefuseUnreadableField(const QWidget& window);
// For a field that must hold a size: when it reads as a number of 0 or
// less, the message naming it and its text, the focus on it with the text
// selected, and true: the caller stops. A text that does not read is left
// to RefuseUnreadableField.
DZ_EXPORT bool RefuseFieldNotAboveZero(QWidget& field);
// The same for a field that reads below `minimum`, above `maximum`, or
// outside `minimum` to `maximum`: the message gives the limits as the
// read-outs write numbers (a whole-number field's as whole numbers, others
// as lengths in the job's units: FormatUserLimit), rounded into the range
// (a least value up), so that the number it gives is taken.
DZ_EXPORT bool RefuseFieldBelow(QWidget& field, double minimum);
DZ_EXPORT bool RefuseFieldAbove(QWidget& field, double maximum);
DZ_EXPORT bool RefuseFieldOutside(QWidget& field, double minimum, double maximum);
// The same for a field whose number may not be 0 (nor nearer 0 than
// `nearest`, as 0 to the calculation that uses it).
DZ_EXPORT bool RefuseFieldZero(QWidget& field, double nearest = 0.0);
// For a field whose value takes what the form makes or moves beyond the
// drawing's reach (`reach` units from the origin), where the project could
// not store it: the message naming the field and its text, the focus on
// it with the text selected. The caller has found so and stops.
DZ_EXPORT void RefuseFieldBeyondReach(QWidget& field, double reach);
// For one field the form needs now, optional or not (the way of giving a
// value the user chose, the one value a button uses): when it is empty or
// does not read as its kind of number, the message naming it.
DZ_EXPORT bool RefuseFieldNotANumber(QWidget& field);

} // namespace dz::util
