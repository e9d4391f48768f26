/*
 * Pulls a point onto a guide, a grid point, an object or a direction from the previous point, and
 * keeps the settings and the installed manager this depends on. Snap runs its searches in turn and
 * stops at the first that answers; its last one calls AngularSnap, which measures with
 * DirectionDegrees. Both read settings_, which LoadSettings fills, while the grid's own switch is
 * asked of vcSnapGrid. Ownership and installation are held in two separate statics, so another
 * manager can stand in for the program's without either being deleted.
 */
#include "cad/vcSnapManager.h"

#include "cad/vcCursorIds.h"
#include "cad/vcDrawingDocument.h"
#include "cad/vcGuideLineManager.h"
#include "cad/vcRoundToMultiple.h"
#include "cad/vcSnapGrid.h"
#include "geometry/geFunctions.h"
#include "util/ProfileSettings.h"

#include <cmath>
#include <memory>

using namespace dz::util;

namespace {

const QString kSection = QStringLiteral("vcSnapManager");

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRadiansPerDegree = 0.017453292519943295;

// The cursor of each snap code's slot; slot 3 is never answered.
constexpr std::array<int, vcSnapManager::kCursorSlots> kSlotCursors = {
    kCursorSnapNothing,          kCursorSnapVerticalGuide,     kCursorSnapHorizontalGuide,
    kCursorSnapSpare,            kCursorSnapGuideCrossing,     kCursorSnapGridPoint,
    kCursorSnapNode,             kCursorSnapMidPoint,          kCursorSnapCentre,
    kCursorSnapCentre,           kCursorSnapVerticalAlignment, kCursorSnapHorizontalAlignment,
    kCursorSnapAngle,
};

// The steps lengths round to, chosen by the size of the pixels: the first
// row whose bound the pixel size exceeds (strictly) gives the step.
struct StepRow {
    double above;
    double step;
};
// Rows must run from the largest bound down, as the scan takes the first match. A pixel size of 12
// gives step 20, while exactly 10 is not above 10 and falls to the next row, step 10. At 0.0001 or
// less no row matches and kSmallestStep is used.
constexpr StepRow kSteps[] = {
    {50.0, 100.0}, {20.0, 25.0}, {10.0, 20.0}, {1.0, 10.0}, {0.1, 1.0},
    {0.05, 0.5},   {0.01, 0.1},  {0.001, 0.01}, {0.0001, 0.001},
};
constexpr double kSmallestStep = 0.00001;

vcSnapManager*& Installed()
{
    // The program's one snap manager, as the start-up phase makes it.
    static vcSnapManager* manager = nullptr;
    return manager;
}

// Owns the manager made at start-up, even while SetSnapManager has another one installed.
std::unique_ptr<vcSnapManager>& ProgramManager()
{
    static std::unique_ptr<vcSnapManager> manager;
    return manager;
}


} // namespace

double dz::cad::DirectionDegrees(const gePoint2& from, const gePoint2& to)
{
    const geVector2 v = to - from;
    if (v.x == 0.0 && v.y == 0.0)
        return 0.0;
    // The counter-clockwise angle from +x, in [0, 360).
    double a = dz::geometry::AngleCCWBetween(geVector2(-1.0, 0.0), v) * kDegreesPerRadian;
    // Folds the upper half turn to negative values: 270 becomes -90, while exactly 180 stays.
    if (a > 180.0)
        a -= 360.0;
    return a;
}

int vcSnapManager::CursorOfSlot(int slot)
{
    // Slots run from 0 to 12; -1 or 13 would read outside the table and gets the cursor for no
    // snap.
    return slot >= 0 && slot < kCursorSlots ? kSlotCursors[static_cast<std::size_t>(slot)] : kCursorSnapNothing;
}

int vcSnapManager::Snap(vcDrawingDocument* document, const gePoint2& point, gePoint2& out, double tolerance,
                        int* cursor, const gePoint2& previous) const
{
    // Both outputs are set before the first return, so the caller has a point and a cursor even
    // without a document.
    out = point;
    if (cursor != nullptr)
        *cursor = CursorOfSlot(kNone);
    if (document == nullptr)
        return kNone;
    const auto answer = [cursor](int code) {
        if (cursor != nullptr)
            *cursor = CursorOfSlot(code);
        return code;
    };

    if (const vcGuideLineManager* guides = document->FindGuideManager(); guides != nullptr && guides->IsVisible()) {
        // The guide search answers in SnapCode numbers, which also pick the cursor slot, so the
        // numbering must stay in step.
        const int code = guides->FindSnap(point, tolerance, out);
        if (code != kNone)
            return answer(code);
    }
    if (document->FindSnapGrid() != nullptr && vcSnapGrid::IsSnapActive() && vcSnapGrid::Snap(point, tolerance, out))
        return answer(kGridPoint);
    if (settings_.geometry) {
        const int code = geomSnap_.FindSnap(point, out, tolerance, document->GetLayerManager());
        if (code != kNone)
            return answer(code);
    }
    if (settings_.constraints && (settings_.horizontalVertical || settings_.angular) && !previous.IsInvalid()) {
        if (settings_.horizontalVertical) {
            // Horizontal is tried first, so it wins when both axes are close: from (10, 20), the
            // point (10.2, 20.1) with tolerance 0.5 becomes (10.2, 20).
            if (std::fabs(point.y - previous.y) < tolerance) {
                out = gePoint2(point.x, previous.y);
                return answer(kHorizontalAlignment);
            }
            if (std::fabs(point.x - previous.x) < tolerance) {
                out = gePoint2(previous.x, point.y);
                return answer(kVerticalAlignment);
            }
        }
        if (settings_.angular && settings_.constraintAngle > 0.0 && AngularSnap(point, previous, out, tolerance))
            return answer(kAngle);
    }
    // An earlier search may have written to out without answering, so the input point is put back.
    out = point;
    return answer(kNone);
}

bool vcSnapManager::AngularSnap(const gePoint2& point, const gePoint2& previous, gePoint2& out,
                                double tolerance) const
{
    const double step = settings_.constraintAngle;
    // The negated comparisons refuse a NaN along with zero and negatives; a zero step would divide
    // by zero below.
    if (!(step > 0.0) || !(settings_.constraintAngleTolerance > 0.0))
        return false;
    double a = dz::cad::DirectionDegrees(previous, point);
    if (a < 0.0)
        a += 360.0;
    // Rounds to the nearest multiple, halves upward: with step 15, 47 gives n = 3 and c = 45, and
    // 52.5 gives n = 4 and c = 60. Near a full turn, 359 gives c = 360, which is compared
    // unwrapped, so the difference is 1 and not 359.
    double n = std::trunc(a / step);
    if (a - n * step >= step / 2.0)
        n += 1.0;
    const double c = n * step;
    if (std::fabs(c - a) > settings_.constraintAngleTolerance)
        return false;
    const double distance = (point - previous).Length();
    const gePoint2 candidate = previous + geVector2(std::cos(c * kRadiansPerDegree), std::sin(c * kRadiansPerDegree)) * distance;
    // The angle tolerance alone would allow larger moves the farther the point lies from previous:
    // a 2 degree turn shifts it about 1.7 units at distance 50 and 3.5 at 100.
    if (!candidate.IsCoincident(point, tolerance))
        return false;
    out = candidate;
    return true;
}

double vcSnapManager::RoundToStep(double value, double pixelSize)
{
    double step = kSmallestStep;
    for (const StepRow& row : kSteps) {
        if (pixelSize > row.above) {
            step = row.step;
            break;
        }
    }
    return vc::RoundToMultiple(value, step);
}

void vcSnapManager::LoadSettings()
{
    Settings& s = settings_;
    GetProfileIntValue(kSection, QStringLiteral("vcSM_Version"), 1);
    s.geometry = GetProfileBool(kSection, QStringLiteral("vcSM_SnapGeometry"), s.geometry);
    s.constraints = GetProfileBool(kSection, QStringLiteral("vcSM_SnapConstraints"), s.constraints);
    s.horizontalVertical = GetProfileBool(kSection, QStringLiteral("vcSM_SnapVertHoriz"), s.horizontalVertical);
    s.angular = GetProfileBool(kSection, QStringLiteral("vcSM_SnapAngular"), s.angular);
    // A NaN fails both range comparisons below and takes the default too; 0 passes and leaves
    // angular snapping without effect.
    const double angle = GetProfileDouble(kSection, QStringLiteral("vcSM_ConstraintAngle"), s.constraintAngle);
    // An angle step the dialog would refuse takes the default.
    s.constraintAngle = angle >= 0.0 && angle <= kMaxConstraintAngle ? angle : Settings().constraintAngle;
    s.constraintAngleTolerance =
        GetProfileDouble(kSection, QStringLiteral("vcSM_ConstraintAngleTol"), s.constraintAngleTolerance);
    s.cursorText = GetProfileBool(kSection, QStringLiteral("vcSM_DispCursorText"), s.cursorText);
    s.angles0To90 = GetProfileBool(kSection, QStringLiteral("vcSM_Disp0_90_Angles"), s.angles0To90);
    s.lengths = GetProfileBool(kSection, QStringLiteral("vcSM_SnapLengths"), s.lengths);
    s.guideDragging = GetProfileBool(kSection, QStringLiteral("vcSM_SnapGuideDragging"), s.guideDragging);
    geomSnap_.LoadSettings();
}

void vcSnapManager::SaveSettings() const
{
    const Settings& s = settings_;
    WriteProfileIntValue(kSection, QStringLiteral("vcSM_Version"), 1);
    WriteProfileBool(kSection, QStringLiteral("vcSM_SnapGeometry"), s.geometry);
    WriteProfileBool(kSection, QStringLiteral("vcSM_SnapConstraints"), s.constraints);
    WriteProfileBool(kSection, QStringLiteral("vcSM_SnapVertHoriz"), s.horizontalVertical);
    WriteProfileBool(kSection, QStringLiteral("vcSM_SnapAngular"), s.angular);
    WriteProfileDouble(kSection, QStringLiteral("vcSM_ConstraintAngle"), s.constraintAngle);
    WriteProfileDouble(kSection, QStringLiteral("vcSM_ConstraintAngleTol"), s.constraintAngleTolerance);
    WriteProfileBool(kSection, QStringLiteral("vcSM_DispCursorText"), s.cursorText);
    WriteProfileBool(kSection, QStringLiteral("vcSM_Disp0_90_Angles"), s.angles0To90);
    WriteProfileBool(kSection, QStringLiteral("vcSM_SnapLengths"), s.lengths);
    WriteProfileBool(kSection, QStringLiteral("vcSM_SnapGuideDragging"), s.guideDragging);
}

void dz::cad::CreateProgramSnapManager()
{
    ProgramManager() = std::make_unique<vcSnapManager>();
    Installed() = ProgramManager().get();
}

void dz::cad::DestroyProgramSnapManager()
{
    // Only the program's own manager is uninstalled, and before it is deleted; one put in by
    // SetSnapManager stays installed.
    if (Installed() == ProgramManager().get())
        Installed() = nullptr;
    ProgramManager().reset();
}

vcSnapManager* dz::cad::TheSnapManager()
{
    return Installed();
}

vcSnapManager* dz::cad::SetSnapManager(vcSnapManager* manager)
{
    vcSnapManager* previous = Installed();
    Installed() = manager;
    return previous;
}
