#pragma once
// The script's ParameterList: named, typed values that belong to another
// object (a drawing object's attributes, a tool's values), reached through
// the owner's slot, which stays empty until a value is written.
//
// CONTRACT
// - The list refers to its owner's slot and follows the owner's liveness:
//   once the owner is gone every member is refused ("object no longer
//   exists").
// - Setters create the list; getters create it only when their create
//   argument is true; ParameterExists never creates. Without a list,
//   getters give their default and ParameterExists false.
// - Names are matched without regard to ASCII case, together with the type.

#include "platform/Export.h"
#include "scripting/binding/luaCellRef.h"

#include <memory>
#include <string>

class utParameterList;
class vcCadObject;

class DZ_EXPORT luaParameterList {
public:
    luaParameterList(const CObject& owner, std::unique_ptr<utParameterList>& slot);
    // The attributes of a drawing object.
    static luaParameterList ForObject(vcCadObject& object);

    void SetDouble(const std::string& name, double value);
    void SetInt(const std::string& name, int value);
    void SetBool(const std::string& name, bool value);
    void SetString(const std::string& name, const std::string& value);
    bool ParameterExists(const std::string& name, int type) const;
    double GetDouble(const std::string& name, double defaultValue, bool create);
    int GetInt(const std::string& name, int defaultValue, bool create);
    bool GetBool(const std::string& name, bool defaultValue, bool create);
    std::string GetString(const std::string& name, const std::string& defaultValue, bool create);

private:
    // The list, made when `create` is set; nullptr when there is none.
    utParameterList* List(bool create) const;

    luaCellRef owner_;
    std::unique_ptr<utParameterList>* slot_;
};
