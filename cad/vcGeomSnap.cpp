/*
 * Finds the nearest snap point among the drawing's objects and keeps the four snap switches in the
 * profile. The search walks the layers in order and asks each eligible object for one candidate,
 * passing it the switches and the tolerance. Candidates are compared by squared distance, which
 * orders them as the true distance would without a square root.
 */
#include "cad/vcGeomSnap.h"

#include "cad/vcCadLayer.h"
#include "cad/vcCadLayerManager.h"
#include "cad/vcCadObject.h"
#include "cad/vcSnapManager.h"
#include "util/ProfileSettings.h"

using namespace dz::util;

namespace {

const QString kSection = QStringLiteral("vcGeomSnap");

// Kinds outside these four become kNone, which FindSnap passes over.
int CodeOf(vdSnapKind kind)
{
    switch (kind) {
    case vdSnapKind::spanNode: return vcSnapManager::kNode;
    case vdSnapKind::spanMidpoint: return vcSnapManager::kMidPoint;
    case vdSnapKind::arcCentre: return vcSnapManager::kArcCentre;
    case vdSnapKind::contourCentre: return vcSnapManager::kObjectCentre;
    default: return vcSnapManager::kNone;
    }
}

} // namespace

int vcGeomSnap::FindSnap(const gePoint2& point, gePoint2& out, double tolerance, vcCadLayerManager& layers) const
{
    // best doubles as the "found one" flag: bestDistanceSq means nothing while best is kNone.
    int best = vcSnapManager::kNone;
    double bestDistanceSq = 0.0;
    for (const auto& layer : layers.GetLayers()) {
        if (!layer->IsVisible() || !layer->GetSnap())
            continue;
        for (vcCadObject* object : layer->Objects()) {
            if (!object->IsVisible() || !object->TestFlag(vcFlagSnappable))
                continue;
            const std::optional<vdSnapPoint> found = object->GetSnapPoint(
                point, tolerance,
                {.nodes = ends, .midPoints = midPoints, .arcCentres = arcCentres, .objectCentre = objectCentres});
            // A candidate without a code must not get through: best would stay kNone, and out
            // would change although the answer is 0.
            if (!found || CodeOf(found->kind) == vcSnapManager::kNone)
                continue;
            const double distanceSq = (found->position - point).LengthSq();
            // With squared distances 4, 4 and 1 in turn, the first and third are taken; the tie
            // keeps the earlier object.
            if (best == vcSnapManager::kNone || distanceSq < bestDistanceSq) {
                best = CodeOf(found->kind);
                bestDistanceSq = distanceSq;
                out = found->position;
            }
        }
    }
    return best;
}

void vcGeomSnap::LoadSettings()
{
    GetProfileIntValue(kSection, QStringLiteral("vcGSM_Version"), 1);
    objectCentres = GetProfileBool(kSection, QStringLiteral("vcGSM_SnapObjCentres"), objectCentres);
    ends = GetProfileBool(kSection, QStringLiteral("vcGSM_SnapEnds"), ends);
    midPoints = GetProfileBool(kSection, QStringLiteral("vcGSM_SnapMidPoints"), midPoints);
    arcCentres = GetProfileBool(kSection, QStringLiteral("vcGSM_SnapArcCentres"), arcCentres);
}

// The keys must match those in LoadSettings; one renamed on a single side would quietly load as
// its default.
void vcGeomSnap::SaveSettings() const
{
    WriteProfileIntValue(kSection, QStringLiteral("vcGSM_Version"), 1);
    WriteProfileBool(kSection, QStringLiteral("vcGSM_SnapObjCentres"), objectCentres);
    WriteProfileBool(kSection, QStringLiteral("vcGSM_SnapEnds"), ends);
    WriteProfileBool(kSection, QStringLiteral("vcGSM_SnapMidPoints"), midPoints);
    WriteProfileBool(kSection, QStringLiteral("vcGSM_SnapArcCentres"), arcCentres);
}
