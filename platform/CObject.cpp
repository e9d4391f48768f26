/*
 * Class records are linked through baseClass, and kind tests walk that chain from an object's own
 * record. An object's liveness cell is made on first request, and its destructor marks that cell
 * dead, so an object that never had one adds nothing to the death count.
 */
#include "platform/CObject.h"

#include "platform/ClassRegistry.h"

namespace {

std::uint64_t& Deaths()
{
    static std::uint64_t count = 0;
    return count;
}

} // namespace

void CObjectLiveness::Release()
{
    if (--references_ == 0)
        delete this;
}

void CObjectLiveness::MarkDead()
{
    // The flag and the count come before the release, which may delete this cell.
    alive_ = false;
    ++Deaths();
    Release();
}

std::uint64_t CObjectLiveness::DeathCount()
{
    return Deaths();
}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    // The walk starts at this class, so a class counts as derived from itself; a null base gives
    // false.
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

CObject::~CObject()
{
    if (liveness_)
        liveness_->MarkDead();
}

CObjectLiveness& CObject::Liveness() const
{
    if (!liveness_)
        liveness_ = new CObjectLiveness;
    return *liveness_;
}

bool CObject::IsKindOf(const CRuntimeClass* cls) const
{
    return GetRuntimeClass()->IsDerivedFrom(cls);
}

dz::detail::ClassRegistrar::ClassRegistrar(const CRuntimeClass* cls)
{
    ClassRegistry::Instance().Register(cls);
}
