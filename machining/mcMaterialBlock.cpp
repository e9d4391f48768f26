/*
 * Holds a sheet of material as a 3D box with its units and two origin codes, one for the XY datum
 * and one for where Z is zero, and moves it to and from the profile and archives. SetXYOrigin and
 * a converting SetUnits go through SetBlock, which tests everything before it assigns;
 * SetThickness and SetZOrigin rewrite just the Z faces. Both loaders also read into locals, test,
 * then assign, so a refused load leaves the block as it was. An undefined box is a state that can
 * be stored.
 */
#include "machining/mcMaterialBlock.h"

#include "geometry/geDrawingReach.h"
#include "machining/mcToolData.h"
#include "platform/CArchive.h"
#include "platform/OutOfReachException.h"
#include "resources/StringTable.h"
#include "util/MessageBoxes.h"
#include "util/ProfileSettings.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

using namespace dz::util;

IMPLEMENT_SERIAL(mcMaterialBlock, CObject, 1)

namespace {

// The layout written by Serialize. Loading also takes lower numbers, which carry fewer origin
// fields, and refuses higher ones.
constexpr std::int32_t kVersion = 5;

// Message when a stored material in the profile holds coordinates that are
// not numbers.
constexpr int kBadStoredMaterialString = 1601;

// Defaults of a section without a stored box: a 250 x 250 x 10 mm or a
// 10 x 10 x 0.5 inch sheet.
constexpr double kDefaultSideMM = 250.0;
constexpr double kDefaultSideInch = 10.0;
constexpr double kDefaultThicknessMM = 10.0;
constexpr double kDefaultThicknessInch = 0.5;

bool AllFinite(std::initializer_list<double> values)
{
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

// Exact equality fits here because DBL_MAX is a marker that is assigned, not a computed length. A
// single differing value makes the box count as a real sheet, to be judged by reach and size.
bool IsUndefinedBox(const gePoint3& a, const gePoint3& b)
{
    return a.x == DBL_MAX && a.y == DBL_MAX && a.z == DBL_MAX && b.x == DBL_MAX && b.y == DBL_MAX && b.z == DBL_MAX;
}

// A stored material is either undefined (every corner value DBL_MAX) or a
// sheet within the drawing's reach whose sizes are all at least
// kSmallestMaterialSide. The settings profile and every setter ask the
// same: a material the program holds is one a project file can store and
// read back.
bool IsStorableMaterial(const gePoint3& a, const gePoint3& b)
{
    if (IsUndefinedBox(a, b))
        return true;
    // Sizes are taken without sign, so the order of the two corners does not matter to this test.
    return WithinDrawingReach(a) && WithinDrawingReach(b) &&
           mcMaterialBlock::IsStorableSize(std::fabs(b.x - a.x), std::fabs(b.y - a.y), std::fabs(b.z - a.z));
}

void RequireStorableMaterial(const gePoint3& a, const gePoint3& b)
{
    if (!IsStorableMaterial(a, b))
        throw OutOfReachException("mcMaterialBlock");
}

} // namespace

void mcMaterialBlock::Copy(const mcMaterialBlock& other)
{
    inMM_ = other.inMM_;
    box_ = other.box_;
    xyOrigin_ = other.xyOrigin_;
    zOrigin_ = other.zOrigin_;
}

void mcMaterialBlock::Clear()
{
    // Units and both origin codes are kept; only the box becomes undefined.
    box_.SetInvalid();
}

// Places the thickness around Z zero. For 18: top surface gives -18 to 0, middle -9 to 9, bottom 0
// to 18. An unknown code gives 0 to 0.
void mcMaterialBlock::ZRange(int zOrigin, double thickness, double& minZ, double& maxZ)
{
    switch (zOrigin) {
    case kTopSurface: minZ = -thickness; maxZ = 0.0; return;
    case kMiddle: minZ = -thickness / 2.0; maxZ = thickness / 2.0; return;
    case kBottom: minZ = 0.0; maxZ = thickness; return;
    default: minZ = 0.0; maxZ = 0.0; return;
    }
}

// Z of the top face, worked out from the origin code: for a thickness of 18 it is 9 with the
// middle origin, 18 with the bottom one and 0 with the top one.
double mcMaterialBlock::GetTopZ() const
{
    const double t = GetThickness();
    switch (zOrigin_) {
    case kMiddle: return t / 2.0;
    case kBottom: return t;
    default: return 0.0;
    }
}

// Z of a point the given height over the top face. With the bottom origin and a thickness of 18, a
// height of 5 gives 23. An unknown code gives 0 whatever the height.
double mcMaterialBlock::ZAboveTop(double height) const
{
    const double t = GetThickness();
    switch (zOrigin_) {
    case kTopSurface: return height;
    case kMiddle: return height + t / 2.0;
    case kBottom: return height + t;
    default: return 0.0;
    }
}

// Depth below the top face, positive downwards, which is the top's Z minus z. With the bottom
// origin and a thickness of 18, z = 15 lies 3 deep; a z above the top gives a negative depth.
double mcMaterialBlock::ZToDepth(double z) const
{
    const double t = GetThickness();
    switch (zOrigin_) {
    case kMiddle: return t / 2.0 - z;
    case kBottom: return t - z;
    default: return -z;
    }
}

// Finds the sheet's lowest X and Y from its datum: a 200 x 100 sheet whose centre is at (100, 50)
// has its corner at (0, 0). It reads the member xyOrigin_, so that must hold the wanted code
// before the call. Any code not listed counts as bottom left.
gePoint2 mcMaterialBlock::CornerFromDatum(double width, double height, const gePoint2& datum) const
{
    switch (xyOrigin_) {
    case kBottomRight: return {datum.x - width, datum.y};
    case kTopRight: return {datum.x - width, datum.y - height};
    case kTopLeft: return {datum.x, datum.y - height};
    case kCentre: return {datum.x - width / 2.0, datum.y - height / 2.0};
    default: return datum;
    }
}

// The inverse of CornerFromDatum for the same origin code: corner (0, 0) of a 200 x 100 sheet
// gives the centre (100, 50).
gePoint2 mcMaterialBlock::DatumFromCorner(double width, double height, const gePoint2& corner) const
{
    switch (xyOrigin_) {
    case kBottomRight: return {corner.x + width, corner.y};
    case kTopRight: return {corner.x + width, corner.y + height};
    case kTopLeft: return {corner.x, corner.y + height};
    case kCentre: return {corner.x + width / 2.0, corner.y + height / 2.0};
    default: return corner;
    }
}

gePoint2 mcMaterialBlock::GetXYOriginPoint() const
{
    // Without a box there is no datum; callers get the DBL_MAX pair and must test for it before
    // calculating with it.
    if (box_.IsEmpty())
        return {DBL_MAX, DBL_MAX};
    return DatumFromCorner(GetWidth(), GetHeight(), {box_.minX, box_.minY});
}

bool mcMaterialBlock::SetBlock(bool inMM, double width, double height, double thickness, int xyOrigin,
                               const gePoint2& datum, int zOrigin)
{
    // "Not above 0" alone lets NaN through; every value must be a number.
    if (!AllFinite({width, height, thickness, datum.x, datum.y}))
        return false;
    // Beyond "not above 0", a sheet a project could not store is refused
    // too (thinner than a thousandth of a unit, or beyond the drawing's
    // reach), so that every material the program holds can be saved and
    // opened again.
    if (!IsStorableSize(width, height, thickness))
        return false;
    double minZ = 0.0;
    double maxZ = 0.0;
    ZRange(zOrigin, thickness, minZ, maxZ);
    // CornerFromDatum works from the member, so the new code is lent to it and the old one put
    // back at once. A refusal further down then leaves the block unchanged.
    const int keptXYOrigin = xyOrigin_;
    xyOrigin_ = xyOrigin;
    const gePoint2 corner = CornerFromDatum(width, height, datum);
    xyOrigin_ = keptXYOrigin;
    const geBox3 box{{corner.x, corner.y, minZ}, {corner.x + width, corner.y + height, maxZ}};
    // A permitted size can still lie too far out because of its datum, so the placed corners are
    // tested as well.
    if (!WithinDrawingReach(box.GetMin()) || !WithinDrawingReach(box.GetMax()))
        return false;
    // Nothing can be refused from here on, so the four members change together.
    inMM_ = inMM;
    zOrigin_ = zOrigin;
    xyOrigin_ = xyOrigin;
    box_ = box;
    return true;
}

bool mcMaterialBlock::SetThickness(double thickness)
{
    // A NaN thickness is refused here too, since it fails the comparisons in IsStorableSize.
    if (box_.IsEmpty() || !IsStorableSize(GetWidth(), GetHeight(), thickness))
        return false;
    ZRange(zOrigin_, thickness, box_.minZ, box_.maxZ);
    return true;
}

// Keeps thickness and XY place and shifts the box in Z: an 18 thick sheet going from top surface
// to bottom moves from -18..0 to 0..18. With an empty box SetThickness refuses, and only the code
// changes.
void mcMaterialBlock::SetZOrigin(int zOrigin)
{
    if (zOrigin == zOrigin_)
        return;
    const double thickness = GetThickness();
    zOrigin_ = zOrigin;
    SetThickness(thickness);
}

// Moves the sheet so that its newly named point lies on the datum: a 200 x 100 sheet set to centre
// with datum (0, 0) gets its corner at (-100, -50).
bool mcMaterialBlock::SetXYOrigin(int xyOrigin, const gePoint2& datum)
{
    if (box_.IsEmpty())
        return false;
    return SetBlock(inMM_, GetWidth(), GetHeight(), GetThickness(), xyOrigin, datum, zOrigin_);
}

void mcMaterialBlock::SetUnits(bool inMM, bool convert)
{
    if (inMM == inMM_)
        return;
    // Without conversion the numbers stay and only their unit changes, so 10 mm becomes 10 inches.
    if (!convert || box_.IsEmpty()) {
        inMM_ = inMM;
        return;
    }
    // inMM_ still holds the old unit here, which decides the direction: 254 mm becomes 10 inches.
    const double f = inMM_ ? kInchPerMm : kMmPerInch;
    const double width = GetWidth() * f;
    const double height = GetHeight() * f;
    const double thickness = GetThickness() * f;
    const gePoint2 corner{box_.minX * f, box_.minY * f};
    // SetBlock wants a datum, so the scaled corner is turned into one that it turns back into the
    // same corner. The whole sheet is thus scaled about (0, 0).
    SetBlock(inMM, width, height, thickness, xyOrigin_, DatumFromCorner(width, height, corner), zOrigin_);
}

void mcMaterialBlock::SaveToRegistry(const QString& section) const
{
    // Writes nothing for an empty box, so values already in the section stay there.
    if (box_.IsEmpty())
        return;
    WriteProfileBool(section, QStringLiteral("InMM"), inMM_);
    WriteProfileIntValue(section, QStringLiteral("ZOrigin"), zOrigin_);
    WriteProfileIntValue(section, QStringLiteral("XYOrigin"), xyOrigin_);
    WriteProfileDouble(section, QStringLiteral("MinX"), box_.minX);
    WriteProfileDouble(section, QStringLiteral("MinY"), box_.minY);
    WriteProfileDouble(section, QStringLiteral("MinZ"), box_.minZ);
    WriteProfileDouble(section, QStringLiteral("MaxX"), box_.maxX);
    WriteProfileDouble(section, QStringLiteral("MaxY"), box_.maxY);
    WriteProfileDouble(section, QStringLiteral("MaxZ"), box_.maxZ);
}

bool mcMaterialBlock::LoadFromRegistry(const QString& section)
{
    // The current members serve as defaults for units and origins, so a section without those keys
    // keeps them.
    const bool inMM = GetProfileBool(section, QStringLiteral("InMM"), inMM_);

    int zOrigin = zOrigin_;
    // The number takes precedence. The yes/no key, read only in its absence, knows just top
    // surface and bottom.
    if (ProfileIntExists(section, QStringLiteral("ZOrigin")))
        zOrigin = GetProfileIntValue(section, QStringLiteral("ZOrigin"), zOrigin_);
    else if (ProfileIntExists(section, QStringLiteral("ZOriginOnSurface")))
        zOrigin = GetProfileBool(section, QStringLiteral("ZOriginOnSurface"), zOrigin_ == kTopSurface) ? kTopSurface
                                                                                                       : kBottom;

    int xyOrigin = xyOrigin_;
    // Same precedence as for Z; here the yes/no key chooses between bottom left and centre.
    if (ProfileIntExists(section, QStringLiteral("XYOrigin")))
        xyOrigin = GetProfileIntValue(section, QStringLiteral("XYOrigin"), xyOrigin_);
    else if (ProfileIntExists(section, QStringLiteral("XYOriginInBlc")))
        xyOrigin = GetProfileBool(section, QStringLiteral("XYOriginInBlc"), true) ? kBottomLeft : kCentre;

    // Defaults follow the unit just read and apply key by key: a millimetre section with no
    // corners gives (0, 0, 0) to (250, 250, 10).
    const double side = inMM ? kDefaultSideMM : kDefaultSideInch;
    const double thickness = inMM ? kDefaultThicknessMM : kDefaultThicknessInch;
    const gePoint3 a{GetProfileDouble(section, QStringLiteral("MinX"), 0.0),
                     GetProfileDouble(section, QStringLiteral("MinY"), 0.0),
                     GetProfileDouble(section, QStringLiteral("MinZ"), 0.0)};
    const gePoint3 b{GetProfileDouble(section, QStringLiteral("MaxX"), side),
                     GetProfileDouble(section, QStringLiteral("MaxY"), side),
                     GetProfileDouble(section, QStringLiteral("MaxZ"), thickness)};
    // An undefined box passes both tests, because DBL_MAX is finite and IsStorableMaterial accepts
    // it.
    if (!AllFinite({a.x, a.y, a.z, b.x, b.y, b.z}) || !IsStorableMaterial(a, b)) {
        MessageBoxText(dz::resources::ResourceString(kBadStoredMaterialString).arg(section.toHtmlEscaped()), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    inMM_ = inMM;
    zOrigin_ = zOrigin;
    xyOrigin_ = xyOrigin;
    box_ = geBox3(a, b);
    return true;
}

// The upper limit is twice the reach because a sheet may span from one side of the drawing to the
// other; where it lies is tested separately, on its corners.
bool mcMaterialBlock::IsStorableSize(double width, double height, double thickness)
{
    // Written so that NaN fails every comparison.
    return width >= kSmallestMaterialSide && height >= kSmallestMaterialSide && thickness >= kSmallestMaterialSide &&
           width <= 2 * kDrawingReach && height <= 2 * kDrawingReach && thickness <= 2 * kDrawingReach;
}

// True for an undefined block as well, which can be saved and read back.
bool mcMaterialBlock::IsStorable() const
{
    return IsStorableMaterial(box_.GetMin(), box_.GetMax());
}

void mcMaterialBlock::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // What the reader would refuse is not written: the save fails
        // before the old file is replaced.
        RequireStorableMaterial(box_.GetMin(), box_.GetMax());
        // The bool can only tell top surface from the rest, so the full Z code follows at the end,
        // where loading version 5 lets it replace the bool's answer.
        ar << kVersion << inMM_ << (zOrigin_ == kTopSurface);
        ar << box_.minX << box_.minY << box_.minZ << box_.maxX << box_.maxY << box_.maxZ;
        ar << static_cast<std::int32_t>(xyOrigin_) << static_cast<std::int32_t>(zOrigin_);
        return;
    }
    std::int32_t version = 0;
    ar >> version;
    if (version > kVersion)
        throw StringException("mcMaterialBlock::Serialize - wrong version");
    bool inMM = false;
    bool zOnSurface = false;
    gePoint3 a;
    gePoint3 b;
    ar >> inMM >> zOnSurface >> a.x >> a.y >> a.z >> b.x >> b.y >> b.z;
    // Versions below 2 hold no XY origin, so the block keeps its current one.
    int xyOrigin = xyOrigin_;
    // Versions 2 and 3 store a bool, 4 and up a number. Taking the wrong branch would read a
    // different width and shift everything after it.
    if (version == 2 || version == 3) {
        bool bottomLeft = false;
        ar >> bottomLeft;
        xyOrigin = bottomLeft ? kBottomLeft : kCentre;
    } else if (version >= 4) {
        std::int32_t stored = 0;
        ar >> stored;
        xyOrigin = stored;
    }
    int zOrigin = zOnSurface ? kTopSurface : kBottom;
    // Only version 5 holds the Z code; for lower versions the bool read earlier decides between
    // top surface and bottom.
    if (version >= 5) {
        std::int32_t stored = 0;
        ar >> stored;
        zOrigin = stored;
    }
    if (!AllFinite({a.x, a.y, a.z, b.x, b.y, b.z}))
        throw ArchiveException(ArchiveException::Cause::badValue, "mcMaterialBlock: a corner is not finite");
    // Throws before any member is assigned, as the checks above do, so a rejected record leaves
    // the block intact.
    RequireStorableMaterial(a, b);
    inMM_ = inMM;
    zOrigin_ = zOrigin;
    xyOrigin_ = xyOrigin;
    box_ = geBox3(a, b);
}
