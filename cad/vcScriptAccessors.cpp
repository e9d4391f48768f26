#include "cad/vcScriptAccessors.h"

#include "cad/vcCadObject.h"

GUID ScriptObjectLayerId(const vcCadObject& object)
{
    return object.GetLayerId();
}
