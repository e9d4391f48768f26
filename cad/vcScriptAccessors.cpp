/*
 * Copies an object's layer GUID out for the script binding.
 */
#include "cad/vcScriptAccessors.h"

#include "cad/vcCadObject.h"

GUID dz::cad::ScriptObjectLayerId(const vcCadObject& object)
{
    return object.GetLayerId();
}
