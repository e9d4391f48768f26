/*
 * Copies and stores an object's parameter list, writing a version number of its own ahead of the
 * one that the list writes for itself.
 */
#include "util/utParameterObject.h"

#include "platform/ArchiveVersion.h"
#include "platform/CArchive.h"

namespace {
constexpr std::int32_t kParametersVersion = 1;
}

void utParameterObject::CopyParameters(const utParameterObject& other)
{
    parameters_.CopyFrom(&other.parameters_);
}

void utParameterObject::ParametersSerialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kParametersVersion;
    } else {
        dz::platform::ReadVersion(ar, kAnyOlderVersion, kParametersVersion, "utParameterObject::ParametersSerialize");
    }
    parameters_.Serialize(ar);
}
