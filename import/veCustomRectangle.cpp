/*
 * Stores a rectangle as doubles at fixed offsets in a byte block and offers it as properties,
 * grips and an outline. Field and SetField are the way to the block after construction, and both
 * check its size, so the operations above them also run without data. Editing reads the current
 * centre, size and rotation, computes new ones with the vu point functions and writes them back.
 * The two command types at the end carry a header block and supply procedures.
 */
#include "import/veCustomRectangle.h"

#include "import/CadDrawing.h"
#include "import/veCommandProcedures.h"
#include "import/vuPointFunctions.h"

#include <charconv>
#include <cstring>

using namespace dz::import;

namespace {

// Offsets of the block's fields.
constexpr int kCentreX = 24;
constexpr int kCentreY = 32;
constexpr int kCentreZ = 40;
// The class's Width, Height and Rotation read 48, 56 and 64 as plain numbers, so these offsets
// must change together with them. The last double ends at 64 + 8 = 72, which is kBlockSize.
constexpr int kWidth = 48;
constexpr int kHeight = 56;
constexpr int kRotation = 64;
// A quarter turn as the grips use it.
constexpr double kQuarterTurn = 1.570796;

// The leading number of the text, as the C library's conversion reads it;
// 0 when there is none.
double LeadingNumber(const QString& text)
{
    // The conversion below takes neither leading blanks nor a plus sign, so both are removed
    // first. It ignores the locale and stops at the first character that doesn't fit: "+12.5mm"
    // gives 12.5 and "1,5" gives 1. Text without a number, or with one out of range, leaves the 0.
    const QByteArray bytes = text.trimmed().toLatin1();
    double value = 0.0;
    const char* begin = bytes.constData();
    if (*begin == '+')
        ++begin;
    std::from_chars(begin, bytes.constData() + bytes.size(), value);
    return value;
}

} // namespace

veCustomRectangle::veCustomRectangle(int typeId, const QString& name, const QString& shortName, int cursorId)
    : veCustomEntity(typeId, name, shortName, cursorId)
{
    QByteArray block = NewBlock(kBlockSize);
    const double size[2] = {1.0, 1.0};
    // Width and height lie next to each other at 48 and 56, so one copy of two doubles sets both.
    std::memcpy(block.data() + kWidth, size, sizeof size);
    SetPrototypeData(std::move(block));
}

double veCustomRectangle::Field(int offset) const
{
    // A block too short for the whole layout reads as zero in all fields.
    if (Data().size() < kBlockSize)
        return 0.0;
    double value;
    // Copied bytewise, since the block is a plain byte array and must not be read through a double
    // pointer.
    std::memcpy(&value, Data().constData() + offset, 8);
    return value;
}

void veCustomRectangle::SetField(int offset, double value)
{
    // Without a full block the write is dropped silently.
    if (Data().size() < kBlockSize)
        return;
    std::memcpy(MutableData().data() + offset, &value, 8);
}

gePoint3 veCustomRectangle::Centre() const
{
    return {Field(kCentreX), Field(kCentreY), Field(kCentreZ)};
}

void veCustomRectangle::SetCentre(const gePoint3& centre)
{
    SetField(kCentreX, centre.x);
    SetField(kCentreY, centre.y);
    SetField(kCentreZ, centre.z);
}

std::vector<veCustomProperty> veCustomRectangle::GetProps() const
{
    const gePoint3 c = Centre();
    // The fill flag is not in the block: it comes from the drawing's entity if there is one,
    // otherwise from the engine's. PutProp makes the same choice. The ids below are those PutProp
    // takes.
    const bool filled = Entity() != nullptr ? Entity()->filled : CadEngine().EntityGetFilled(EngineEntity()) != 0;
    return {{0, QStringLiteral("Geometry"), QStringLiteral("Bezier"), 4},
            {1, QStringLiteral("Center X"), vuNumToStr(c.x, 5), 1},
            {2, QStringLiteral("Center Y"), vuNumToStr(c.y, 5), 1},
            {3, QStringLiteral("Center Z"), vuNumToStr(c.z, 5), 1},
            {4, QStringLiteral("Width"), vuNumToStr(Width(), 5), 1},
            {5, QStringLiteral("Height"), vuNumToStr(Height(), 5), 1},
            {6, QStringLiteral("Rotation"), vuNumToStr(Rotation() * kDegreesPerRadian, 3), 1},
            {7, QStringLiteral("Filled"), filled ? QStringLiteral("1") : QStringLiteral("0"), 2}};
}

std::optional<QString> veCustomRectangle::PutProp(int id, const QString& text)
{
    // Ids 1 to 5 index this table from zero: id 4, the width, takes kOffsets[3], offset 48. The
    // answer is the number as read and formatted like GetProps does, so "abc" stores 0 and gives
    // "0.00000".
    static constexpr int kOffsets[] = {kCentreX, kCentreY, kCentreZ, kWidth, kHeight};
    if (id >= 1 && id <= 5) {
        const double value = LeadingNumber(text);
        SetField(kOffsets[id - 1], value);
        return vuNumToStr(value, 5);
    }
    if (id == 6) {
        const double degrees = LeadingNumber(text);
        // Degrees in the list, radians in the block: 90 is stored as about 1.570796. The answer is
        // formatted from the degrees typed, which avoids rounding on the way back.
        SetField(kRotation, degrees / kDegreesPerRadian);
        return vuNumToStr(degrees, 3);
    }
    if (id == 7) {
        // Any text but "0" means filled, the empty text included.
        const bool filled = text != QStringLiteral("0");
        if (Entity() != nullptr)
            Entity()->filled = filled;
        else if (EngineEntity() != 0)
            CadEngine().EntityPutFilled(EngineEntity(), filled ? 1 : 0);
        return text;
    }
    // Id 0, the geometry name, can't be changed; it and unknown ids give no value.
    return std::nullopt;
}

bool veCustomRectangle::GetExtents(gePoint3& minimum, gePoint3& maximum) const
{
    minimum = maximum = Centre();
    return true;
}

gePoint3 veCustomRectangle::GetGrip(int index) const
{
    const gePoint3 c = Centre();
    const double r = Rotation();
    // With centre (0, 0), width 8, height 4 and no rotation, grip 1 is (2, 0), grip 2 (4, 0), grip
    // 3 (0, 2) and grip 4 the corner (4, 2). Grip 0 and unknown indices give the centre.
    switch (index) {
    case 1:
        return vuPolarPoint(c, r, Width() / 4);
    case 2:
        return vuPolarPoint(c, r, Width() / 2);
    case 3:
        return vuPolarPoint(c, r + kQuarterTurn, Height() / 2);
    case 4:
        return vuPolarPoint(vuPolarPoint(c, r, Width() / 2), r + kQuarterTurn, Height() / 2);
    default:
        return c;
    }
}

void veCustomRectangle::MoveGrip(int index, double dx, double dy, double dz)
{
    const gePoint3 c = Centre();
    const gePoint3 grip = GetGrip(index);
    // Taken from the grip's place before any field changes. Apart from grip 0, dz has no effect,
    // because angle and distance are measured in x and y.
    const gePoint3 moved{grip.x + dx, grip.y + dy, grip.z + dz};
    switch (index) {
    case 0:
        SetCentre(moved);
        break;
    // The direction alone counts; how far the grip is pulled from the centre is ignored.
    case 1:
        SetField(kRotation, vuGetAngle(c, moved));
        break;
    // The grip sits half a width from the centre, so its distance is doubled: pulling (4, 0) to
    // (5, 0) makes the width 10. Grip 3 does the same for the height.
    case 2:
        SetField(kWidth, 2 * vuGetDist(c, moved));
        break;
    case 3:
        SetField(kHeight, 2 * vuGetDist(c, moved));
        break;
    case 4: {
        const double before = vuGetDist(c, grip);
        // Width and height grow by the same ratio, which keeps the proportions: at 8 by 6 the
        // corner is 5 from the centre, and pulling it to 10 gives 16 by 12. A rectangle of no size
        // has no ratio and stays as it is.
        if (before > 0.0) {
            const double ratio = vuGetDist(c, moved) / before;
            SetField(kWidth, Width() * ratio);
            SetField(kHeight, Height() * ratio);
        }
        break;
    }
    default:
        break;
    }
}

void veCustomRectangle::Move(double dx, double dy, double dz)
{
    const gePoint3 c = Centre();
    SetCentre({c.x + dx, c.y + dy, c.z + dz});
}

void veCustomRectangle::Rotate(const gePoint3& base, double angle)
{
    SetCentre(vuRotatePoint(Centre(), base, angle));
    // The sum is not brought back under a full turn, whereas Mirror and grip 1 store an angle from
    // 0 up to 2 pi.
    SetField(kRotation, Rotation() + angle);
}

void veCustomRectangle::Scale(const gePoint3& base, double factorX, double factorY, double factorZ)
{
    SetCentre(vuScalePoint(Centre(), base, factorX, factorY, factorZ));
    // The factors go to width and height whatever the rotation, which stays unchanged; factorZ
    // acts on the centre alone.
    SetField(kWidth, Width() * factorX);
    SetField(kHeight, Height() * factorY);
}

void veCustomRectangle::Mirror(const gePoint3& a, const gePoint3& b)
{
    // Grip 1 marks the rectangle's direction. It must be read before SetCentre, as GetGrip works
    // from the stored centre. Mirrored in the x axis, a rotation of 30 degrees becomes 330. With
    // width 0 the grip falls on the centre and the rotation becomes 0.
    const gePoint3 grip = vuMirrorPoint(GetGrip(1), a, b);
    const gePoint3 centre = vuMirrorPoint(Centre(), a, b);
    SetCentre(centre);
    SetField(kRotation, vuGetAngle(centre, grip));
}

std::vector<gePoint3> veCustomRectangle::Display() const
{
    // Without this the zero fields would give five points at the origin instead of an empty
    // outline.
    if (!HasData())
        return {};
    const gePoint3 c = Centre();
    const double w = Width() / 2, h = Height() / 2;
    const gePoint3 corners[4] = {{c.x - w, c.y - h, c.z}, {c.x + w, c.y - h, c.z}, {c.x + w, c.y + h, c.z},
                                 {c.x - w, c.y + h, c.z}};
    std::vector<gePoint3> outline;
    // Five steps over four corners: the last repeats the first and closes the outline.
    for (int i = 0; i < 5; ++i)
        outline.push_back(vuRotatePoint(corners[i % 4], c, Rotation()));
    return outline;
}

CadCommandProc veCustomRectangle::GetCommandProc() const
{
    return &RectangleCommand;
}

CadDragProc veCustomRectangle::GetDragProc() const
{
    return &RectangleDragProc;
}

// This type overrides the command procedure but not the drag procedure, which stays that of
// veCustomEntity.
CadCommandProc veCustomCAD_CMD::GetCommandProc() const
{
    return &CommandLoop;
}

CadCommandProc veCustomDrawEntity::GetCommandProc() const
{
    return &DrawEntityCommand;
}

CadDragProc veCustomDrawEntity::GetDragProc() const
{
    return &IgnoreDrag;
}

veCustomCAD_CMD::veCustomCAD_CMD(int typeId, const QString& name, const QString& shortName, int cursorId)
    : veCustomEntity(typeId, name, shortName, cursorId)
{
    SetPrototypeData(NewBlock(kHeaderSize));
}

veCustomDrawEntity::veCustomDrawEntity(int typeId, const QString& name, const QString& shortName, int cursorId)
    : veCustomEntity(typeId, name, shortName, cursorId)
{
    SetPrototypeData(NewBlock(kHeaderSize));
}
