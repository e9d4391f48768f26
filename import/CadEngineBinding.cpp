/*
 * Keeps one process-wide pointer to the engine binding, which it does not own, and sends calls
 * through it, or through a shared do-nothing object while none is registered.
 */
#include "import/CadEngineBinding.h"

namespace {

CadEngineBinding*& Binding()
{
    static CadEngineBinding* binding = nullptr;
    return binding;
}

} // namespace

CadEngineBinding* dz::import::SetCadEngineBinding(CadEngineBinding* binding)
{
    CadEngineBinding* previous = Binding();
    Binding() = binding;
    return previous;
}

CadEngineBinding* dz::import::GetCadEngineBinding()
{
    return Binding();
}

void dz::import::CadSetAutoSelRect(int flag)
{
    if (CadEngineBinding* binding = Binding())
        binding->SetAutoSelRect(flag);
}

CadEngineBinding& dz::import::CadEngine()
{
    // Every entry of the base class is the missing entry's answer.
    static CadEngineBinding absent;
    CadEngineBinding* binding = Binding();
    // A reference taken earlier still names the old binding after SetCadEngineBinding replaces it.
    return binding != nullptr ? *binding : absent;
}
