#pragma once
// One line of a plate data table: the whole text and the fields it was cut
// into at the separator character. Fields are exactly the text between
// separators: nothing is trimmed, there is no quoting, two separators in a
// row give an empty field, and a separator at the end gives no empty field
// after it.
//
// IMPLEMENTATION DETAILS
// Stored form, version 1: int32 version, text (string), int32 field count,
// the fields (strings). Loading appends the fields to those already held.

#include "platform/CObject.h"
#include "platform/Export.h"

#include <QString>
#include <QStringList>

class DZ_EXPORT plTextLine : public CObject {
    DECLARE_SERIAL(plTextLine)
public:
    // Separator kinds; any other kind means the custom character.
    enum Separator : int { kComma = 0, kTab = 1, kSemicolon = 2, kSpace = 3 };

    plTextLine();
    plTextLine(const QString& text, int separatorKind, int customSeparator);

    void Serialize(CArchive& ar) override;

    // Cuts the text again; never fails.
    bool Split(int separatorKind, int customSeparator);
    // An empty text for an index outside the fields.
    QString GetField(int index) const;
    int FieldCount() const { return static_cast<int>(fields_.size()); }
    const QString& GetText() const { return text_; }
    const QStringList& GetFields() const { return fields_; }

    // The character of a separator kind (the custom code for other kinds).
    static char32_t SeparatorCharacter(int separatorKind, int customSeparator);

private:
    QString text_;
    QStringList fields_;
};
