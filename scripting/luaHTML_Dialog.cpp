/*
 * Holds the fields a script declares for an HTML form and passes the form to the registered host
 * for showing. Each kind of field has its own vector, and the Add and Get methods are thin
 * wrappers over the shared templates Declare and Look. The host works directly on those vectors,
 * so a Get after ShowDialog finds the user's values by the same lookup that finds the declared
 * ones before it.
 */
#include "scripting/luaHTML_Dialog.h"

#include "util/MessageBoxes.h"

#include <algorithm>

namespace {

// The function's static is set before its first use, even if a host registers during static
// initialisation.
luaHTML_DialogHost*& Registered()
{
    static luaHTML_DialogHost* host = nullptr;
    return host;
}

template <class Value>
const luaHTML_Dialog::Field<Value>* Find(const std::vector<luaHTML_Dialog::Field<Value>>& fields, const QString& id)
{
    // A linear search keeps the fields in plain vectors, in the order they were declared. The
    // returned pointer goes into the vector and lasts only until the next field is added.
    const auto found = std::find_if(fields.begin(), fields.end(), [&id](const auto& f) { return f.id == id; });
    return found == fields.end() ? nullptr : &*found;
}

template <class Value>
bool Declare(std::vector<luaHTML_Dialog::Field<Value>>& fields, const QString& id, Value value)
{
    // Refusing a repeated id keeps the first declaration and its value; Find would never reach a
    // second one.
    if (id.isEmpty() || Find(fields, id) != nullptr)
        return false;
    fields.push_back({id, std::move(value)});
    return true;
}

// The value of the field; for an id never declared, `missing`, with the
// message (its id shown as text, never as markup) when the id is not empty.
template <class Value>
Value Look(const std::vector<luaHTML_Dialog::Field<Value>>& fields, const QString& id, Value missing,
           const char* message)
{
    if (const auto* field = Find(fields, id))
        return field->value;
    // One arg() call only, so an id that itself holds "%1" is shown as typed.
    if (!id.isEmpty())
        dz::util::MessageBoxText(QString::fromUtf8(message).arg(id.toHtmlEscaped()), MB_OK);
    return missing;
}

} // namespace

luaHTML_Dialog::luaHTML_Dialog(const QString& page, int width, int height)
    : page_(page), width_(width), height_(height)
{
}

bool luaHTML_Dialog::ShowDialog()
{
    luaHTML_DialogHost* host = Registered();
    // Without a host the answer is the same as for Cancel, and the fields keep their declared
    // values.
    return host != nullptr && host->Show(*this);
}

bool luaHTML_Dialog::AddLabelField(const QString& id, const QString& text)
{
    return Declare(labels, id, text);
}

bool luaHTML_Dialog::AddTextField(const QString& id, const QString& text)
{
    return Declare(texts, id, text);
}

bool luaHTML_Dialog::AddDoubleField(const QString& id, double value)
{
    return Declare(numbers, id, value);
}

bool luaHTML_Dialog::AddIntegerField(const QString& id, int value)
{
    return Declare(integers, id, value);
}

bool luaHTML_Dialog::AddCheckBox(const QString& id, bool state)
{
    return Declare(checkBoxes, id, state);
}

bool luaHTML_Dialog::AddRadioGroup(const QString& id, int index)
{
    // Button 2 is held as 1, and 0 (no button chosen) as -1, which GetRadioIndex turns back into
    // 0.
    return Declare(radioGroups, id, index - 1);
}

QString luaHTML_Dialog::GetTextField(const QString& id) const
{
    return Look(texts, id, QString(),
                "HTML_Dialog:GetTextField - No text field with id\n\n%1\n\nhas been defined with a call to "
                "AddTextField()");
}

double luaHTML_Dialog::GetDoubleField(const QString& id) const
{
    return Look(numbers, id, 0.0,
                "HTML_Dialog:GetDoubleField - No double field with id\n\n%1\n\nhas been defined with a call to "
                "AddDoubleField()");
}

int luaHTML_Dialog::GetIntegerField(const QString& id) const
{
    return Look(integers, id, 0,
                "HTML_Dialog:GetIntegerField - No integer field with id\n\n%1\n\nhas been defined with a call to "
                "AddIntegerField()");
}

bool luaHTML_Dialog::GetCheckBox(const QString& id) const
{
    return Look(checkBoxes, id, false,
                "HTML_Dialog:GetCheckBox - No check box with id\n\n%1\n\nhas been defined with a call to "
                "AddCheckBox()");
}

int luaHTML_Dialog::GetRadioIndex(const QString& id) const
{
    // -1 (no button chosen) reads 0, as an undeclared group does.
    const int index = Look(radioGroups, id, -1,
                           "HTML_Dialog:GetRadioIndex - No radio group with id\n\n%1\n\nhas been defined with a "
                           "call to AddRadioGroup()");
    // The reverse of AddRadioGroup's shift: a held 1 reads 2, and a held 0 reads 1.
    return index < 0 ? 0 : index + 1;
}

// Defined here because the header only declares it, which gives the class one virtual function
// outside the header.
luaHTML_DialogHost::~luaHTML_DialogHost() = default;

// Only the pointer is kept, so the caller must keep the host alive until it is replaced or
// unregistered.
luaHTML_DialogHost* dz::scripting::SetHTML_DialogHost(luaHTML_DialogHost* host)
{
    luaHTML_DialogHost* previous = Registered();
    Registered() = host;
    return previous;
}

luaHTML_DialogHost* dz::scripting::GetHTML_DialogHost()
{
    return Registered();
}
