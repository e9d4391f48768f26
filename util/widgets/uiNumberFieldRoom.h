#pragma once
// Room for the number of a number field (uiNumberFields): a field shows the
// whole of the widest number it takes, sign first, never its tail alone.
// The widest number comes from the field's range (SetFieldRange; else a
// length or count of up to kLongestFieldNumber either way) written as the
// field writes its numbers (its decimals, in its units; a field not yet
// written counts with the more decimals of the two units). The forms'
// layout (uiTextRoom) first widens a field into free room on its line; a
// field still too narrow is set in a smaller font, never below
// kSmallestFieldFontShare of its form's.
//
// CONTRACT
// - A number field is fitted when it is marked or written and whenever it
//   changes size; a field that has the room keeps (or gets back) its
//   form's font.
// - FieldTextRoom measures as the edit draws its text: the inside of its
//   frame less its text margins and the edit's own margin on each side;
//   a text fits when its advance and the cursor fit in it.

#include "platform/Export.h"

#include <QString>

class QFont;
class QWidget;

namespace dz::util {

// The greatest magnitude a field takes unless its form says otherwise:
// the drawing's reach, a million units from the origin.
inline constexpr double kLongestFieldNumber = 1e6;
// A field's font is not made smaller than this share of its form's.
inline constexpr double kSmallestFieldFontShare = 0.6;

// The least and greatest number the field takes.
DZ_EXPORT void SetFieldRange(QWidget* field, double least, double greatest);
// How the field writes its numbers: in millimetres or inches, with that
// many decimals (< 0: 3 in millimetres, 4 in inches). SetFieldNumber says
// so itself.
DZ_EXPORT void SetFieldFormat(QWidget* field, bool millimetres, int decimals);

// The widest text of a number the field takes, in its font; empty for a
// control that is no number field.
DZ_EXPORT QString WidestFieldText(const QWidget& field);
// The pixels the field's text has (0 for a control without an edit).
DZ_EXPORT int FieldTextRoom(const QWidget& field);
// The pixels the text takes in the font, the cursor with it.
DZ_EXPORT int FieldTextWidth(const QString& text, const QFont& font);
// The width the field needs to show its widest text in the font.
DZ_EXPORT int FieldWidthNeeded(const QWidget& field, const QFont& font);

// Fits the field's font to its widest text (see CONTRACT); the number
// fields call it themselves.
DZ_EXPORT void FitNumberField(QWidget& field);

} // namespace dz::util
