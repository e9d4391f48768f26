/*
 * Reads and writes named parameters in a list that an owner object holds in a slot, which may be
 * empty. The slot's address and the owner's liveness are stored, not the list, so each access goes
 * through List, which refuses a dead owner and finds or makes the list anew. Setters create a
 * missing list, getters do so only on request, and ParameterExists never does.
 */
#include "scripting/binding/luaParameterList.h"

#include "cad/vcCadObject.h"
#include "scripting/binding/luaBind.h"
#include "scripting/luaText.h"
#include "util/utParameterList.h"

luaParameterList::luaParameterList(const CObject& owner, std::unique_ptr<utParameterList>& slot)
    : owner_(owner.Liveness()), slot_(&slot)
{
}

luaParameterList luaParameterList::ForObject(vcCadObject& object)
{
    return luaParameterList(object, object.AttributeSlot());
}

utParameterList* luaParameterList::List(bool create) const
{
    // Must precede any use of slot_, which is a plain pointer and may dangle once the owner is
    // gone.
    if (!owner_.get()->IsAlive())
        throw luaUsageError("object no longer exists");
    if (!*slot_ && create)
        *slot_ = std::make_unique<utParameterList>();
    // Null when the slot is empty and create is false, so callers that pass false have to test the
    // result.
    return slot_->get();
}

void luaParameterList::SetDouble(const std::string& name, double value)
{
    List(true)->SetDouble(FromScriptString(name), value);
}

void luaParameterList::SetInt(const std::string& name, int value)
{
    List(true)->SetInt(FromScriptString(name), value);
}

void luaParameterList::SetBool(const std::string& name, bool value)
{
    List(true)->SetBool(FromScriptString(name), value);
}

void luaParameterList::SetString(const std::string& name, const std::string& value)
{
    List(true)->SetString(FromScriptString(name), FromScriptString(value));
}

bool luaParameterList::ParameterExists(const std::string& name, int type) const
{
    const utParameterList* list = List(false);
    // The type is a plain int from the script; the range test keeps numbers outside utp_Double to
    // utp_UUID from being cast to the enum.
    if (!list || type < utp_Double || type > utp_UUID)
        return false;
    return list->Has(FromScriptString(name), static_cast<utParameterType>(type));
}

double luaParameterList::GetDouble(const std::string& name, double defaultValue, bool create)
{
    utParameterList* list = List(create);
    // Without a list the default is the answer. With create set the list exists by now, and the
    // flag is passed on for the entry itself.
    return list ? list->GetDouble(FromScriptString(name), defaultValue, create) : defaultValue;
}

int luaParameterList::GetInt(const std::string& name, int defaultValue, bool create)
{
    utParameterList* list = List(create);
    return list ? list->GetInt(FromScriptString(name), defaultValue, create) : defaultValue;
}

bool luaParameterList::GetBool(const std::string& name, bool defaultValue, bool create)
{
    utParameterList* list = List(create);
    return list ? list->GetBool(FromScriptString(name), defaultValue, create) : defaultValue;
}

std::string luaParameterList::GetString(const std::string& name, const std::string& defaultValue, bool create)
{
    utParameterList* list = List(create);
    // Here the default goes back exactly as the script gave it, without the conversion to and from
    // QString below.
    if (!list)
        return defaultValue;
    return ToScriptString(list->GetString(FromScriptString(name), FromScriptString(defaultValue), create));
}
