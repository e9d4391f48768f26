/*
 * Moves a tool's cutting values between records, profile sections and archives, and tests them for
 * the forms. The values are public fields, so the unit flag and the four lengths agree only when
 * they change together, as they do in Copy. Serialize checks a stored record for structure and
 * finite numbers, while Validate judges whether the values can cut and turns failures into
 * messages. Named extras such as the lock sit in the inherited parameter list, which Copy and
 * Serialize carry along.
 */
#include "machining/mcToolData.h"

#include "machining/mcToolType.h"
#include "platform/ArchiveVersion.h"
#include "platform/CArchive.h"
#include "resources/StringTable.h"
#include "util/MessageBoxes.h"
#include "util/ProfileSettings.h"

#include <cmath>
#include <new>

using namespace dz::util;

IMPLEMENT_SERIAL(mcToolData, CObject, 1)

namespace {

// The newest layout, separate from the class schema 1 above. A new field goes at the end of the
// record with a higher number here and a version test in the reading half, or older records would
// be read out of step.
constexpr std::int32_t kVersion = 3;
const QString kLockedKey = QStringLiteral("ToolIsLocked");

// The message box that shows the collected faults: the framework's
// HTML-capable box type.
constexpr unsigned kInvalidDataBoxType = 128;

enum StringId {
    kInvalidDataHeader = 230,
    kDiameterMessage = 231,
    kStepdownMessage = 233,
    kSpindleMessage = 234,
    kFeedMessage = 235,
    kPlungeMessage = 236,
    kStepoverMessage = 533,
    kClearStepoverMessage = 534,
};

} // namespace

mcToolData::mcToolData() = default;

mcToolData::~mcToolData() = default;

// The source may be this record itself: its lengths are then converted in place and the other
// members need no copying.
void mcToolData::Copy(const mcToolData& source, bool inMM)
{
    if (&source == this) {
        if (inMM == ToolInMM)
            return;
    } else {
        FeedRate = source.FeedRate;
        PlungeRate = source.PlungeRate;
        RateUnits = source.RateUnits;
        SpindleSpeed = source.SpindleSpeed;
        ToolNumber = source.ToolNumber;
        name_ = source.name_;
        CopyParameters(source);
    }
    ToolDia = source.ToolDia;
    Stepdown = source.Stepdown;
    Stepover = source.Stepover;
    ClearStepover = source.ClearStepover;
    // A diameter of 0.5 inch asked for in mm becomes 12.7; with equal units the lengths are copied
    // unchanged.
    if (inMM != source.ToolInMM) {
        const double f = inMM ? kMmPerInch : kInchPerMm;
        ToolDia *= f;
        Stepdown *= f;
        Stepover *= f;
        ClearStepover *= f;
    }
    // Set last, because when the source is this record an earlier assignment would make the units
    // above look equal and skip the conversion.
    ToolInMM = inMM;
}

void mcToolData::SetLocked(bool locked)
{
    SetBool(kLockedKey, locked);
}

bool mcToolData::IsLocked() const
{
    return Parameters().GetBool(kLockedKey, false);
}

void mcToolData::WriteToProfile(const QString& section) const
{
    WriteProfileBool(section, QStringLiteral("ToolInMM"), ToolInMM);
    WriteProfileDouble(section, QStringLiteral("ToolDia"), ToolDia);
    WriteProfileDouble(section, QStringLiteral("Stepdown"), Stepdown);
    WriteProfileDouble(section, QStringLiteral("Stepover"), Stepover);
    WriteProfileDouble(section, QStringLiteral("ClearStepover"), ClearStepover);
    WriteProfileDouble(section, QStringLiteral("FeedRate"), FeedRate);
    WriteProfileDouble(section, QStringLiteral("PlungeRate"), PlungeRate);
    WriteProfileIntValue(section, QStringLiteral("RateUnits"), RateUnits);
    WriteProfileIntValue(section, QStringLiteral("SpindleSpeed"), SpindleSpeed);
    WriteProfileIntValue(section, QStringLiteral("ToolNumber"), ToolNumber);
}

void mcToolData::ReadFromProfile(const QString& section)
{
    // A section holding only ToolDia 0.25, read into a record in mm, gives 0.25 mm.
    ToolInMM = GetProfileBool(section, QStringLiteral("ToolInMM"), ToolInMM);
    ToolDia = GetProfileDouble(section, QStringLiteral("ToolDia"), ToolDia);
    Stepdown = GetProfileDouble(section, QStringLiteral("Stepdown"), Stepdown);
    Stepover = GetProfileDouble(section, QStringLiteral("Stepover"), Stepover);
    // Must follow the Stepover read: a section with Stepover 2 and no ClearStepover yields 2, not
    // the record's previous clearing value.
    ClearStepover = GetProfileDouble(section, QStringLiteral("ClearStepover"), Stepover);
    FeedRate = GetProfileDouble(section, QStringLiteral("FeedRate"), FeedRate);
    PlungeRate = GetProfileDouble(section, QStringLiteral("PlungeRate"), PlungeRate);
    RateUnits = GetProfileIntValue(section, QStringLiteral("RateUnits"), RateUnits);
    SpindleSpeed = GetProfileIntValue(section, QStringLiteral("SpindleSpeed"), SpindleSpeed);
    ToolNumber = GetProfileIntValue(section, QStringLiteral("ToolNumber"), ToolNumber);
}

QString mcToolData::GetRateUnitsText() const
{
    return dz::machining::FeedRateUnitsText(RateUnits);
}

bool mcToolData::Validate(const ValidateOptions& options, QString* textOut) const
{
    QString messages;
    bool ok = true;
    // Collects the message and carries on, so one call reports several faults together.
    const auto fail = [&](int id) {
        messages += dz::resources::ResourceString(id);
        ok = false;
    };
    if (ToolDia <= 0.0)
        fail(kDiameterMessage);
    if (Stepdown <= 0.0)
        fail(kStepdownMessage);
    if (options.checkStepover) {
        // A stepover equal to the diameter passes; with a diameter of 6, a stepover of 7 fails and
        // the clearing stepover is then not tested.
        if (Stepover <= 0.0 || Stepover > ToolDia)
            fail(kStepoverMessage);
        else if (options.checkClearStepover && (ClearStepover <= 0.0 || ClearStepover > ToolDia))
            fail(kClearStepoverMessage);
    }
    if (FeedRate <= 0.0)
        fail(kFeedMessage);
    if (PlungeRate <= 0.0)
        fail(kPlungeMessage);
    if (SpindleSpeed <= 0)
        fail(kSpindleMessage);

    if (textOut)
        *textOut += messages;
    if (!ok && options.show)
        MessageBoxText(dz::resources::ResourceString(kInvalidDataHeader) + messages, kInvalidDataBoxType);
    return ok;
}

bool mcToolData::HasFiniteValues() const
{
    for (double v : {ToolDia, Stepdown, Stepover, ClearStepover, FeedRate, PlungeRate}) {
        if (!std::isfinite(v))
            return false;
    }
    return true;
}

void mcToolData::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kVersion << ToolInMM << ToolDia << Stepdown << Stepover << FeedRate << PlungeRate << RateUnits
           << SpindleSpeed << ToolNumber;
        if (name_) {
            // Works on a copy so that the added zero never enters the name. A present but empty
            // name is stored with length 1, which keeps it distinct from an absent one.
            QByteArray bytes = *name_;
            bytes.append('\0');
            ar << static_cast<std::int32_t>(bytes.size());
            ar.Write(bytes.constData(), bytes.size());
        } else {
            ar << std::int32_t{0};
        }
        ar << ClearStepover;
        ParametersSerialize(ar);
        return;
    }

    const std::int32_t version = dz::platform::ReadVersion(ar, 1, kVersion, "mcToolData::Serialize");
    ar >> ToolInMM >> ToolDia >> Stepdown >> Stepover >> FeedRate >> PlungeRate >> RateUnits >> SpindleSpeed
        >> ToolNumber;
    std::int32_t nameLength = 0;
    ar >> nameLength;
    if (nameLength > 0) {
        // The count must lie within the record before any memory is taken.
        ar.CheckCount(nameLength, 1);
        QByteArray bytes;
        try {
            bytes.resize(nameLength);
        } catch (const std::bad_alloc&) {
            throw StringException("mcToolData::Serialize - out of memory");
        }
        ar.Read(bytes.data(), nameLength);
        // Drops the stored terminator and whatever follows the first zero.
        const qsizetype end = bytes.indexOf('\0');
        if (end >= 0)
            bytes.truncate(end);
        name_ = bytes;
    } else if (nameLength == 0) {
        name_.reset();
    } else {
        throw ArchiveException(ArchiveException::Cause::badLength, "mcToolData: negative name length");
    }
    // A version 1 record has no clearing stepover and takes the ordinary one.
    if (version >= 2)
        ar >> ClearStepover;
    else
        ClearStepover = Stepover;
    if (version >= 3)
        ParametersSerialize(ar);
    // Tested after the whole record is read; the fields already hold the refused values when this
    // throws.
    if (!HasFiniteValues())
        throw ArchiveException(ArchiveException::Cause::badValue, "mcToolData: value is not a finite number");
}
