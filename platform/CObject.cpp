#include "platform/CObject.h"

#include "platform/ClassRegistry.h"

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    for (const CRuntimeClass* cls = this; cls != nullptr; cls = cls->baseClass) {
        if (cls == base)
            return true;
    }
    return false;
}

const CRuntimeClass* CObject::GetThisClass()
{
    static const CRuntimeClass cls{"CObject", 0xFFFF, nullptr, nullptr};
    return &cls;
}

const CRuntimeClass* CObject::GetRuntimeClass() const
{
    return GetThisClass();
}

void CObject::Serialize(CArchive&)
{
}

bool CObject::IsKindOf(const CRuntimeClass* cls) const
{
    return GetRuntimeClass()->IsDerivedFrom(cls);
}

dz::detail::ClassRegistrar::ClassRegistrar(const CRuntimeClass* cls)
{
    ClassRegistry::Instance().Register(cls);
}
