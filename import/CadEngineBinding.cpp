#include "import/CadEngineBinding.h"

namespace {

CadEngineBinding*& Binding()
{
    static CadEngineBinding* binding = nullptr;
    return binding;
}

} // namespace

CadEngineBinding* SetCadEngineBinding(CadEngineBinding* binding)
{
    CadEngineBinding* previous = Binding();
    Binding() = binding;
    return previous;
}

CadEngineBinding* GetCadEngineBinding()
{
    return Binding();
}

void CadSetAutoSelRect(int flag)
{
    if (CadEngineBinding* binding = Binding())
        binding->SetAutoSelRect(flag);
}
