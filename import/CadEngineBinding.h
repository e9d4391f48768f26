#pragma once
// The calls the program makes on its CAD engine outside reading and writing
// drawings: engine switches that forms set as they close. They only matter
// to an engine that shows drawings in a window of its own; the program keeps
// its drawings in its own model and its DXF engine opens no window, so it
// registers no binding and every call does nothing. An engine with such a
// window registers itself at start-up; tests register a recording double.

#include "platform/Export.h"

class DZ_EXPORT CadEngineBinding {
public:
    virtual ~CadEngineBinding() = default;
    // The engine's automatic selection rectangle switch; the offset form
    // sets it to 1 each time it closes.
    virtual void SetAutoSelRect(int flag) = 0;
};

namespace dz::import {

// Not owned; null removes it. The previous binding comes back.
DZ_EXPORT CadEngineBinding* SetCadEngineBinding(CadEngineBinding* binding);
DZ_EXPORT CadEngineBinding* GetCadEngineBinding();
// Through the registered binding; nothing without one.
DZ_EXPORT void CadSetAutoSelRect(int flag);

} // namespace dz::import
