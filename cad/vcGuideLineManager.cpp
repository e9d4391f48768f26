#include "cad/vcGuideLineManager.h"

#include "cad/vcGuideLine.h"
#include "platform/ArchiveException.h"
#include "platform/CArchive.h"
#include "util/ProfileSettings.h"

#include <algorithm>
#include <cstdint>
#include <vector>

IMPLEMENT_SERIAL(vcGuideLineManager, CObject, 1)

namespace {

constexpr std::int32_t kVersion = 1;
// The smallest object record: a null or a back-reference word.
constexpr std::int64_t kMinObjectBytes = 2;

const QString kSection = QStringLiteral("vcGuideManager");
const QString kVersionKey = QStringLiteral("vcGLM_Version");
const QString kVisibleKey = QStringLiteral("vcGLM_GuidesVisible");

} // namespace

vcGuideLineManager::vcGuideLineManager()
{
    LoadSettings();
}

vcGuideLineManager::~vcGuideLineManager() = default;

void vcGuideLineManager::LoadSettings()
{
    visible_ = GetProfileBool(kSection, kVisibleKey, true);
}

void vcGuideLineManager::SaveSettings() const
{
    WriteProfileIntValue(kSection, kVersionKey, 1);
    WriteProfileBool(kSection, kVisibleKey, visible_);
}

vcGuideLine* vcGuideLineManager::Add(std::unique_ptr<vcGuideLine> guide)
{
    if (!guide)
        return nullptr;
    guides_.push_back(std::move(guide));
    return guides_.back().get();
}

bool vcGuideLineManager::Remove(const vcGuideLine* guide)
{
    const auto it = std::find_if(guides_.begin(), guides_.end(), [guide](const auto& g) { return g.get() == guide; });
    if (guide == nullptr || it == guides_.end())
        return false;
    guides_.erase(it);
    return true;
}

void vcGuideLineManager::RemoveAll()
{
    guides_.clear();
}

void vcGuideLineManager::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kVersion << visible_ << static_cast<std::int32_t>(guides_.size());
        for (const auto& guide : guides_)
            ar.WriteObject(guide.get());
        return;
    }
    std::int32_t version = 0;
    ar >> version;
    if (version != kVersion)
        throw StringException("vcGuideLineManager::Serialize - wrong version");
    bool visible = true;
    std::int32_t count = 0;
    ar >> visible >> count;
    ar.CheckCount(count, kMinObjectBytes);
    std::vector<std::unique_ptr<vcGuideLine>> read;
    for (std::int32_t i = 0; i < count; ++i) {
        if (auto guide = ar.ReadOwned<vcGuideLine>())
            read.push_back(std::move(guide));
    }
    visible_ = visible;
    for (auto& guide : read)
        guides_.push_back(std::move(guide));
}
