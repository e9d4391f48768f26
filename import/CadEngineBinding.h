#pragma once
// The calls the program makes on its CAD engine outside reading and writing
// drawings: engine switches that forms set as they close. The engine's
// binding registers itself at start-up; without a binding (or for a call
// the engine lacks) every call does nothing. Tests register a recording
// double.

#include "platform/Export.h"

class DZ_EXPORT CadEngineBinding {
public:
    virtual ~CadEngineBinding() = default;
    // The engine's automatic selection rectangle switch; the offset form
    // sets it to 1 each time it closes.
    virtual void SetAutoSelRect(int flag) = 0;
};

// Not owned; null removes it. The previous binding comes back.
DZ_EXPORT CadEngineBinding* SetCadEngineBinding(CadEngineBinding* binding);
DZ_EXPORT CadEngineBinding* GetCadEngineBinding();
// Through the registered binding; nothing without one.
DZ_EXPORT void CadSetAutoSelRect(int flag);
