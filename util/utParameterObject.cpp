#include "util/utParameterObject.h"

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
        std::int32_t version = 0;
        ar >> version;
        if (version > kParametersVersion)
            throw StringException("utParameterObject::ParametersSerialize - wrong version");
    }
    parameters_.Serialize(ar);
}
