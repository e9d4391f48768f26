#pragma once
// The root of every persistent class, with the run-time class record that the
// archive uses to write an object's class name and to create it again by name.
//
// A class takes part in the archive through two macros:
//   in the class body:   DECLARE_SERIAL(vdContour)
//   in its .cpp file:    IMPLEMENT_SERIAL(vdContour, CObject, 1)
// IMPLEMENT_SERIAL registers the class by name during static initialisation.
// DECLARE_DYNAMIC / IMPLEMENT_DYNAMIC give a class a run-time class for kind
// tests without registering it for creation (abstract bases).

#include "platform/Export.h"
#include "platform/ObjectLiveness.h"

#include <cstdint>

class CArchive;
class CObject;

struct DZ_EXPORT CRuntimeClass {
    const char* className;
    std::uint16_t schema;                 // 0xFFFF for classes that cannot be created
    const CRuntimeClass* baseClass;       // nullptr for CObject
    CObject* (*createObject)();           // nullptr for abstract classes

    bool IsDerivedFrom(const CRuntimeClass* base) const;
    bool IsCreatable() const { return createObject != nullptr; }
    CObject* CreateObject() const { return createObject ? createObject() : nullptr; }
};

class DZ_EXPORT CObject {
public:
    // Marks the liveness cell dead, when one was handed out.
    virtual ~CObject();

    virtual const CRuntimeClass* GetRuntimeClass() const;
    // Writes or reads the object's own data; the base has none.
    virtual void Serialize(CArchive& ar);

    bool IsKindOf(const CRuntimeClass* cls) const;

    static const CRuntimeClass* GetThisClass();

    // The object's liveness cell, made on first request; a holder that
    // keeps it takes a reference (see ObjectLiveness.h).
    CObjectLiveness& Liveness() const;
    // The cell when one was made, else nullptr.
    CObjectLiveness* ExistingLiveness() const { return liveness_; }

protected:
    CObject() = default;
    // A copy is a new object: it has no cell of its own yet.
    CObject(const CObject&) {}
    CObject& operator=(const CObject&) { return *this; }

private:
    mutable CObjectLiveness* liveness_ = nullptr;
};

#define RUNTIME_CLASS(ClassName) (ClassName::GetThisClass())

#define DECLARE_DYNAMIC(ClassName)                                  \
public:                                                             \
    static const CRuntimeClass* GetThisClass();                     \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_SERIAL(ClassName)                                   \
    DECLARE_DYNAMIC(ClassName)                                      \
    static CObject* CreateObject();

namespace dz::detail {
// Adds a class to the registry of classes that can be created by name.
struct DZ_EXPORT ClassRegistrar {
    explicit ClassRegistrar(const CRuntimeClass* cls);
};
} // namespace dz::detail

#define IMPLEMENT_DYNAMIC(ClassName, BaseClassName)                           \
    const CRuntimeClass* ClassName::GetThisClass() {                          \
        static const CRuntimeClass cls{#ClassName, 0xFFFF,                    \
                                       RUNTIME_CLASS(BaseClassName), nullptr}; \
        return &cls;                                                          \
    }                                                                         \
    const CRuntimeClass* ClassName::GetRuntimeClass() const { return GetThisClass(); }

#define IMPLEMENT_SERIAL(ClassName, BaseClassName, wSchema)                   \
    IMPLEMENT_SERIAL_MADE_AS(ClassName, BaseClassName, wSchema, new ClassName)

// The tag of a constructor that makes an object only for an archive to read
// its record into: it may leave unset what every record sets (an identity
// generated only to be overwritten, say). Such a class is registered with
// IMPLEMENT_SERIAL_FOR_RECORDS.
struct ArchiveRecordTag {
    explicit ArchiveRecordTag() = default;
};

#define IMPLEMENT_SERIAL_FOR_RECORDS(ClassName, BaseClassName, wSchema)       \
    IMPLEMENT_SERIAL_MADE_AS(ClassName, BaseClassName, wSchema, new ClassName(ArchiveRecordTag{}))

#define IMPLEMENT_SERIAL_MADE_AS(ClassName, BaseClassName, wSchema, making)   \
    CObject* ClassName::CreateObject() { return making; }                     \
    const CRuntimeClass* ClassName::GetThisClass() {                          \
        static const CRuntimeClass cls{#ClassName, wSchema,                   \
                                       RUNTIME_CLASS(BaseClassName),          \
                                       &ClassName::CreateObject};             \
        return &cls;                                                          \
    }                                                                         \
    const CRuntimeClass* ClassName::GetRuntimeClass() const { return GetThisClass(); } \
    static const ::dz::detail::ClassRegistrar dzRegistrar_##ClassName{ClassName::GetThisClass()};
