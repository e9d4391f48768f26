/*
 * Keeps a document's guides in one owned list and answers snapping, drawing and storing from it.
 * Both snap searches ask each guide's SnapTo and rank the hits by squared distance; neither looks
 * at visible_, which here only stops Draw. The switch starts from the profile, and a later load
 * through Serialize replaces it. It goes back to the profile only through SaveSettings.
 */
#include "cad/vcGuideLineManager.h"

#include "cad/vcDrawingView.h"
#include "cad/vcGuideLine.h"
#include "platform/ArchiveException.h"
#include "platform/CArchive.h"
#include "util/GuidFunctions.h"
#include "util/ProfileSettings.h"

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace dz::util;

IMPLEMENT_SERIAL(vcGuideLineManager, CObject, 1)

namespace {

constexpr std::int32_t kVersion = 1;
// The smallest object record: a null or a back-reference word.
constexpr std::int64_t kMinObjectBytes = 2;

const QString kSection = QStringLiteral("vcGuideManager");
const QString kVersionKey = QStringLiteral("vcGLM_Version");
const QString kVisibleKey = QStringLiteral("vcGLM_GuidesVisible");
// Guides are drawn dotted in this grey.
constexpr utColourRef kGuideColour = MakeColourRef(0x77, 0x77, 0x77);

} // namespace

vcGuideLineManager::vcGuideLineManager()
{
    LoadSettings();
}

// Defined here because the header only forward-declares vcGuideLine, and deleting the owned guides
// needs the whole type.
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
    // Each guide is its own heap object, so this pointer stays valid while other guides come and
    // go, until this one is removed.
    return guides_.back().get();
}

bool vcGuideLineManager::Remove(const vcGuideLine* guide)
{
    // Only addresses are compared, guide itself is not dereferenced. Erasing the entry deletes the
    // guide, so the caller's pointer dangles afterwards.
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

vcGuideLine* vcGuideLineManager::FindNearest(const gePoint2& point, double tolerance) const
{
    vcGuideLine* best = nullptr;
    double bestDistanceSq = 0.0;
    for (const auto& guide : guides_) {
        gePoint2 snapped;
        if (guide->SnapTo(point, tolerance, snapped) == vcGuideLine::kEmpty)
            continue;
        const double distanceSq = (snapped - point).LengthSq();
        // The null test admits the first hit whatever bestDistanceSq holds; the strict comparison
        // then keeps the earlier of two equally near guides.
        if (best == nullptr || distanceSq < bestDistanceSq) {
            best = guide.get();
            bestDistanceSq = distanceSq;
        }
    }
    return best;
}

int vcGuideLineManager::FindSnap(const gePoint2& point, double tolerance, gePoint2& out) const
{
    struct Nearest {
        const vcGuideLine* guide = nullptr;
        gePoint2 snapped;
        double distanceSq = 0.0;
    };
    Nearest horizontal;
    Nearest vertical;
    for (const auto& guide : guides_) {
        gePoint2 snapped;
        const int kind = guide->SnapTo(point, tolerance, snapped);
        if (kind == vcGuideLine::kEmpty)
            continue;
        Nearest& nearest = kind == vcGuideLine::kHorizontal ? horizontal : vertical;
        const double distanceSq = (snapped - point).LengthSq();
        if (nearest.guide == nullptr || distanceSq < nearest.distanceSq)
            nearest = {guide.get(), snapped, distanceSq};
    }
    // The tolerance holds per axis: with 0.5, the point (9.6, 5.4), a vertical guide at x 10 and a
    // horizontal one at y 5 give (10, 5), about 0.57 away. The answer 4 is not a
    // vcGuideLine::Kind.
    if (horizontal.guide != nullptr && vertical.guide != nullptr) {
        out = gePoint2(vertical.guide->GetPoint().x, horizontal.guide->GetPoint().y);
        return 4;
    }
    if (horizontal.guide != nullptr) {
        out = horizontal.snapped;
        return vcGuideLine::kHorizontal;
    }
    if (vertical.guide != nullptr) {
        out = vertical.snapped;
        return vcGuideLine::kVertical;
    }
    return 0;
}

void vcGuideLineManager::Draw(vcDrawingView& view) const
{
    if (!visible_ || guides_.empty())
        return;
    // Guides draw with the view's current pen, so it is set once for all of them and the old one
    // put back for whatever draws next.
    const utColourRef penColour = view.PenColour();
    const bool penDotted = view.PenDotted();
    view.SetPen(kGuideColour, true);
    for (const auto& guide : guides_)
        guide->Draw(view);
    view.SetPen(penColour, penDotted);
}

vcGuideLine* vcGuideLineManager::FindById(const GUID& id) const
{
    for (const auto& guide : guides_) {
        if (UuidEqual(guide->GetId(), id))
            return guide.get();
    }
    return nullptr;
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
    // Guides gather in a local list first, so an exception from a bad record leaves the manager's
    // guides and switch as they were.
    std::vector<std::unique_ptr<vcGuideLine>> read;
    for (std::int32_t i = 0; i < count; ++i) {
        if (auto guide = ar.ReadOwned<vcGuideLine>())
            read.push_back(std::move(guide));
    }
    visible_ = visible;
    // With 2 guides present, reading 3 records of which one is null leaves 4.
    for (auto& guide : read)
        guides_.push_back(std::move(guide));
}
