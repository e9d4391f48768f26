/*
 * Keeps an ordered list of named parameter lists and moves it to and from an archive. The storing
 * and reading branches of Serialize mirror each other field by field, so a change to one needs the
 * same change in the other.
 */
#include "util/utClassData.h"

#include "platform/ArchiveVersion.h"
#include "platform/CArchive.h"

IMPLEMENT_SERIAL(utClassData, CObject, 1)

namespace {
constexpr std::int32_t kClassDataVersion = 1;
// A stored node is at least a one-byte empty string and a two-byte tag.
constexpr std::int64_t kMinStoredNodeBytes = 3;
}

void utClassData::AddNode(const QString& name, std::unique_ptr<utParameterList> parameters)
{
    nodes_.push_back({name, std::move(parameters)});
}

void utClassData::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kClassDataVersion << static_cast<std::int32_t>(nodes_.size());
        for (const auto& node : nodes_) {
            ar << node.name;
            ar.WriteObject(node.parameters.get());
        }
        return;
    }

    dz::platform::ReadVersion(ar, kClassDataVersion, kClassDataVersion, "utClassData::Serialize");
    std::int32_t count = 0;
    ar >> count;
    // The count is checked before the loop relies on it; 10 nodes, for example, need at least 30
    // bytes.
    ar.CheckCount(count, kMinStoredNodeBytes);
    for (std::int32_t i = 0; i < count; ++i) {
        QString name;
        ar >> name;
        auto parameters = ar.ReadOwned<utParameterList>();
        AddNode(name, std::move(parameters));
    }
}
