#pragma once
// The script's HTML_Dialog: a form written in HTML that asks the user for
// values. The script names the page, declares the page elements it wants
// filled and read back (labels, text, number, integer, check box and radio
// group fields, each by the element's id), shows the dialog modally and,
// after OK, reads the values the user left in the page.
//
// This is the dialog's model: the page, the size and the declared fields
// with their values. Showing it belongs to the registered host (the web
// view dialog in the program, a double in tests), which writes the user's
// values into the fields only when the user confirms with OK.
//
// CONTRACT
// - Ids are compared exactly (case counts); within one kind an id is
//   declared once; the same id may name fields of different kinds.
// - Fields are exchanged kind by kind (labels, texts, numbers, integers,
//   check boxes, radio groups), each kind in the order of declaration.
// - A Get of an id never declared answers the kind's empty value and, for a
//   non-empty id, shows a message naming the id (as plain text).
// - Radio indices are held from 0; scripts see them from 1.

#include "platform/Export.h"

#include <QString>

#include <vector>

class DZ_EXPORT luaHTML_Dialog {
public:
    // The dialog resource's 251 x 194 dialog units of an 8-point dialog
    // font, in pixels: the size unless the script gives both sizes.
    static constexpr int kDefaultWidth = 377;
    static constexpr int kDefaultHeight = 315;

    template <class Value>
    struct Field {
        QString id;
        Value value;
    };

    luaHTML_Dialog(const QString& page, int width, int height);

    const QString& Page() const { return page_; }
    // The size asked for when both are positive, else the default.
    int Width() const { return HasSize() ? width_ : kDefaultWidth; }
    int Height() const { return HasSize() ? height_ : kDefaultHeight; }
    bool HasSize() const { return width_ > 0 && height_ > 0; }

    // Shows the dialog through the host; true when the user chose OK. False
    // without a host.
    bool ShowDialog();

    // False, declaring nothing, for an empty id or one of that kind
    // declared already.
    bool AddLabelField(const QString& id, const QString& text);
    bool AddTextField(const QString& id, const QString& text);
    bool AddDoubleField(const QString& id, double value);
    bool AddIntegerField(const QString& id, int value);
    bool AddCheckBox(const QString& id, bool state);
    // index counts from 1.
    bool AddRadioGroup(const QString& id, int index);

    QString GetTextField(const QString& id) const;
    double GetDoubleField(const QString& id) const;
    int GetIntegerField(const QString& id) const;
    bool GetCheckBox(const QString& id) const;
    // Counting from 1 (0 when the page had no button chosen).
    int GetRadioIndex(const QString& id) const;

    // The declared fields; the host writes the user's values into them.
    std::vector<Field<QString>> labels;
    std::vector<Field<QString>> texts;
    std::vector<Field<double>> numbers;
    std::vector<Field<int>> integers;
    std::vector<Field<bool>> checkBoxes;
    std::vector<Field<int>> radioGroups;

private:
    QString page_;
    int width_;
    int height_;
};

// What shows the dialog: modal; on OK it writes the values the user left
// in the page into the dialog's fields and answers true; on Cancel or the
// close box it changes nothing and answers false.
class DZ_EXPORT luaHTML_DialogHost {
public:
    virtual ~luaHTML_DialogHost();
    virtual bool Show(luaHTML_Dialog& dialog) = 0;
};

namespace dz::scripting {

// Returns the previous host; nullptr unregisters.
DZ_EXPORT luaHTML_DialogHost* SetHTML_DialogHost(luaHTML_DialogHost* host);
DZ_EXPORT luaHTML_DialogHost* GetHTML_DialogHost();

} // namespace dz::scripting
