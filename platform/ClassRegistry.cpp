#include "platform/ClassRegistry.h"

ClassRegistry& ClassRegistry::Instance()
{
    static ClassRegistry registry;
    return registry;
}

void ClassRegistry::Register(const CRuntimeClass* cls)
{
    // One stored name stands for one class; the first registration holds.
    if (Find(cls->className) != nullptr)
        return;
    classes_.push_back(cls);
}

const CRuntimeClass* ClassRegistry::Find(std::string_view className) const
{
    for (const CRuntimeClass* cls : classes_) {
        if (className == cls->className)
            return cls;
    }
    return nullptr;
}
