/*
 * Keeps the machine bed's record, turns it into a box around the machine origin, and stores or
 * loads it. Saving and loading ask the same check of the lengths, so a record that was saved
 * passes that check when read back.
 */
#include "machining/mcMachineProperties.h"

#include "geometry/geDrawingReach.h"
#include "machining/mcToolData.h"
#include "platform/CArchive.h"
#include "util/MetricUnits.h"

#include <cmath>

using namespace dz::util;

IMPLEMENT_SERIAL(mcMachineProperties, CObject, 1)

namespace {

// Written as the record's first value. Loading accepts this number alone, so raising it shuts out
// records already stored unless Serialize learns to read them.
constexpr std::int32_t kVersion = 1;

// The lengths a stored record may hold, asked alike by saving and loading:
// numbers within the drawing's reach.
void RequireStorableLengths(double width, double height, double originX, double originY)
{
    for (double v : {width, height, originX, originY})
        if (!std::isfinite(v))
            throw ArchiveException(ArchiveException::Cause::badValue, "mcMachineProperties: a length is not finite");
    dz::geometry::RequireWithinReach({width, height, originX, originY}, "mcMachineProperties");
}

} // namespace

mcMachineProperties::mcMachineProperties() : name_(QStringLiteral("Default"))
{
}

mcMachineProperties::mcMachineProperties(const QString& name, double width, double height, bool inMM,
                                         std::uint32_t colour)
    : name_(name), inMM_(inMM), width_(width), height_(height), colour_(colour)
{
}

// The machine origin becomes (0, 0): a 600 x 400 mm bed with its origin at (100, 50) spans -100 to
// 500 and -50 to 350. In an inch document the 500 then becomes about 19.69.
geBox2 mcMachineProperties::GetBedBox() const
{
    geBox2 box(-originX_, -originY_, width_ - originX_, height_ - originY_);
    const bool metricDocument = IsMetricUnits();
    if (inMM_ != metricDocument) {
        const double f = inMM_ ? kInchPerMm : kMmPerInch;
        box.minX *= f;
        box.minY *= f;
        box.maxX *= f;
        box.maxY *= f;
    }
    return box;
}

void mcMachineProperties::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // Checked before the first write, so a refused record puts nothing of itself into the
        // archive.
        RequireStorableLengths(width_, height_, originX_, originY_);
        ar << kVersion << name_ << inMM_ << width_ << height_ << colour_ << showBed_ << shadow_ << originX_
           << originY_;
        return;
    }
    std::int32_t version = 0;
    ar >> version;
    if (version != kVersion)
        throw StringException("mcMachineProperties::Serialize - wrong version");
    // Read into locals and assigned only after the check, so a failed load leaves this object
    // unchanged. The read order must match the write order above.
    QString name;
    bool inMM = false;
    double width = 0.0;
    double height = 0.0;
    std::uint32_t colour = 0;
    bool showBed = false;
    bool shadow = false;
    double originX = 0.0;
    double originY = 0.0;
    ar >> name >> inMM >> width >> height >> colour >> showBed >> shadow >> originX >> originY;
    RequireStorableLengths(width, height, originX, originY);
    name_ = name;
    inMM_ = inMM;
    width_ = width;
    height_ = height;
    colour_ = colour;
    showBed_ = showBed;
    shadow_ = shadow;
    originX_ = originX;
    originY_ = originY;
}
