#pragma once
// Process-wide list of the classes that an archive can create by name.
// Filled during static initialisation and never changed afterwards.

#include "platform/CObject.h"
#include "platform/Export.h"

#include <string_view>
#include <vector>

class DZ_EXPORT ClassRegistry {
public:
    static ClassRegistry& Instance();

    void Register(const CRuntimeClass* cls);

    // Exact, case-sensitive lookup: a name spelled differently in a file is
    // not the same class.
    const CRuntimeClass* Find(std::string_view className) const;

    // In registration order.
    const std::vector<const CRuntimeClass*>& Classes() const { return classes_; }

private:
    ClassRegistry() = default;
    std::vector<const CRuntimeClass*> classes_;
};
