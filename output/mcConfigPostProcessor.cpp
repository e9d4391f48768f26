/*
 * Writes toolpaths as machine code by filling a table of master variables and expanding sections
 * of text lines that refer to them. Begin opens the save file and writes the header, OutputMove
 * turns a move into variable values and picks a section, NextToolpath switches to another
 * toolpath's data in the same file, and End writes the footer and commits. Arcs that no written
 * centre fits are broken up and go back through OutputMove. The methods share writeFailed_: once
 * it is set, no more bytes are written and End drops the file.
 */
#include "output/mcConfigPostProcessor.h"

#include "geometry/gePoint3.h"
#include "output/mcPP_ArcCentre.h"
#include "output/mcPP_Line.h"
#include "output/mcPP_MasterVariable.h"
#include "machining/mcToolpathMove.h"
#include "machining/mcToolpathOutputData.h"
#include "util/SaveFailureText.h"
#include "util/MessageBoxes.h"
#include "util/TextConversion.h"
#include "util/UnitFactors.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

using namespace dz::util;

IMPLEMENT_DYNAMIC(mcConfigPostProcessor, mcToolpathOutput)

namespace {

constexpr double kPi = 3.141592653589793;
// Wrapping needs a cylinder at least this large around.
constexpr double kSmallestCircumference = 0.0001;
// Two home A values closer than this are one index position.
constexpr double kSameIndex = 0.001;
// The kinds the run keeps besides those of the moves.
constexpr int kAfterFileStart = 7;
constexpr int kAfterToolChange = 8;
// Differs from the move kinds, so the next rapid, feed or arc counts as the first of its kind.
constexpr int kNoKind = 9;
// An arc of this many degrees or more goes all the way round.
constexpr double kWholeCircleDegrees = 359.999;
// An arc that no written centre suits is written as two halves down to
// this sweep, and as lines below it.
constexpr double kSmallestSplitDegrees = 10.0;
// An arc written as lines gets at most this many.
constexpr int kMostArcLines = 100000;

// One row of the table below. Variables are reached by position, with the Variable value as index,
// so the rows and that enumeration must keep the same order.
struct MasterEntry {
    const char* longName;
    const char* format; // the default format, or the short name of a text
    bool numeric;
};

// The 44 master variables in table order.
constexpr MasterEntry kMasters[mcConfigPostProcessor::kVariableCount] = {
    {"SPINDLE_SPEED", "[S|A||1.0]", true},
    {"PLUNGE_RATE", "[FP|A||1.0]", true},
    {"FEED_RATE", "[F|A||1.0]", true},
    {"CUT_RATE", "[FC|A||1.0]", true},
    {"LINE_NUMBER", "[N|A||1.0]", true},
    {"X_POSITION", "[X|A||1.3]", true},
    {"Y_POSITION", "[Y|A||1.3]", true},
    {"Z_POSITION", "[Z|A||1.3]", true},
    {"X_HOME_POSITION", "[XH|A||1.3]", true},
    {"Y_HOME_POSITION", "[YH|A||1.3]", true},
    {"Z_HOME_POSITION", "[ZH|A||1.3]", true},
    {"SAFE_Z_HEIGHT", "[SAFEZ|A||1.3]", true},
    {"X_MIN", "[XMIN|A||1.3]", true},
    {"Y_MIN", "[YMIN|A||1.3]", true},
    {"Z_MIN", "[ZMIN|A||1.3]", true},
    {"X_MAX", "[XMAX|A||1.3]", true},
    {"Y_MAX", "[YMAX|A||1.3]", true},
    {"Z_MAX", "[ZMAX|A||1.3]", true},
    {"X_LENGTH", "[XLENGTH|A||1.3]", true},
    {"Y_LENGTH", "[YLENGTH|A||1.3]", true},
    {"Z_LENGTH", "[ZLENGTH|A||1.3]", true},
    {"WRAP_DIAMETER", "[WRAP_DIA|A||1.3]", true},
    {"TOOL_NUMBER", "[T|A||1.0]", true},
    {"PREVIOUS_TOOL_NUMBER", "[TP|A||1.0]", true},
    {"TOOL_NAME", "TOOLNAME", false},
    {"TOOLPATH_NAME", "TOOLPATH_NAME", false},
    {"TOOLPATH_PATHNAME", "PATHNAME", false},
    {"TOOLPATH_FILENAME", "TP_FILENAME", false},
    {"TOOLPATH_DIR", "TP_DIR", false},
    {"TOOLPATH_EXTENSION", "TP_EXT", false},
    {"ARC_START_X_POSITION", "[ArcStartX|A||1.3]", true},
    {"ARC_START_Y_POSITION", "[ArcStartY|A||1.3]", true},
    {"ARC_MID_X_POSITION", "[ArcMidX|A||1.3]", true},
    {"ARC_MID_Y_POSITION", "[ArcMidY|A||1.3]", true},
    {"ARC_MID_X_INC_POSITION", "[ArcMidXI|A||1.3]", true},
    {"ARC_MID_Y_INC_POSITION", "[ArcMidYI|A||1.3]", true},
    {"ARC_CENTRE_I_INC_POSITION", "[I|A||1.3]", true},
    {"ARC_CENTRE_J_INC_POSITION", "[J|A||1.3]", true},
    {"ARC_CENTRE_I_ABS_POSITION", "[IA|A||1.3]", true},
    {"ARC_CENTRE_J_ABS_POSITION", "[JA|A||1.3]", true},
    {"ARC_RADIUS", "[Radius|A||1.3]", true},
    {"ARC_ANGLE", "[Angle|A||1.3]", true},
    {"A_POSITION", "[A|A||1.3]", true},
    {"A_HOME_POSITION", "[AH|A||1.3]", true},
};

// False at the first NaN or infinity. It is the gate that toolpath data and moves pass before they
// reach a variable.
bool AllFinite(std::initializer_list<double> values)
{
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

} // namespace

mcConfigPostProcessor::mcConfigPostProcessor(const QString& path) : path_(path)
{
    MakeMasterVariables();
    // A failed read is only remembered here; Begin then refuses to start a run.
    readingFailed_ = !ReadFile();
}

// An unended run's save file is dropped uncommitted: no file, no footer.
mcConfigPostProcessor::~mcConfigPostProcessor() = default;

void mcConfigPostProcessor::MakeMasterVariables()
{
    variables_.reserve(kVariableCount);
    for (const MasterEntry& entry : kMasters) {
        if (entry.numeric) {
            auto numeric = std::make_unique<mcPP_MasterNumericVariable>(entry.longName, entry.format);
            // The size before the push is the index the new variable will get, so the plain
            // pointer must be stored first; after the push it would land one slot too far.
            // variables_ stays the owner, and the slots of text variables are not set here.
            numerics_[variables_.size()] = numeric.get();
            variables_.push_back(std::move(numeric));
        } else {
            variables_.push_back(std::make_unique<mcPP_MasterStringVariable>(entry.longName, entry.format));
        }
    }
}

// The pointer returned still belongs to variables_; nullptr means that no row has the name.
mcPP_MasterVariable* mcConfigPostProcessor::FindByLongName(const QByteArray& name) const
{
    for (const auto& v : variables_)
        if (v->longName.compare(name, Qt::CaseInsensitive) == 0)
            return v.get();
    return nullptr;
}

mcPP_MasterVariable* mcConfigPostProcessor::FindByShortName(const QByteArray& name) const
{
    for (const auto& v : variables_)
        if (v->shortName.compare(name, Qt::CaseInsensitive) == 0)
            return v.get();
    return nullptr;
}

mcPP_MasterStringVariable& mcConfigPostProcessor::Text(Variable v) const
{
    // The cast is unchecked, so v must be a row marked as not numeric, from kToolName to
    // kToolpathExtension.
    return static_cast<mcPP_MasterStringVariable&>(*variables_[static_cast<std::size_t>(v)]);
}

bool mcConfigPostProcessor::Supports(int capability) const
{
    switch (capability) {
    case kToolChanges:
        return HasSection(kToolChange);
    case kArcs:
        // Both directions are needed, as a toolpath may hold either. Wrapping rules arcs out
        // because one axis is then written in degrees.
        return wrapMode_ == 0 && HasSection(kCwArcMove) && HasSection(kCcwArcMove);
    case kPrintDirect:
        return printDirect_;
    case kRotary:
        return rotarySupport_;
    case kWrapX:
        return wrapMode_ == 1;
    case kWrapY:
        return wrapMode_ == 2;
    case kRotaryIndex:
        return HasSection(kRotaryAIndex);
    case kDirectOutputTarget:
        return !directOutput_.isEmpty();
    default:
        return false;
    }
}

// ---- Values ---------------------------------------------------------------

bool mcConfigPostProcessor::UnitsDiffer() const
{
    const mcToolpathOutputData* data = GetOutputData();
    // A documentUnits of 1 counts as metric. Without output data the answer is false, and Length
    // then leaves values unscaled.
    return data && IsMetricOutput() != (data->documentUnits == 1);
}

double mcConfigPostProcessor::Length(double value) const
{
    // The value is cut to float before scaling, so a result carries about seven significant digits
    // although it is returned as a double. Two inches in a metric output give 50.8 to that
    // precision.
    float v = static_cast<float>(value);
    if (UnitsDiffer()) {
        const float factor = static_cast<float>(kMmPerInch);
        v = IsMetricOutput() ? v * factor : v / factor;
    }
    return v;
}

double mcConfigPostProcessor::WrapX(double x) const
{
    // Turns a length around the cylinder into degrees: with a circumference of 100, an x of 25
    // gives 90. The circumference is in output units, so x must have been through Length. One too
    // small to divide by leaves x unchanged.
    if (wrapMode_ == 1 && wrapCircumference_ > kSmallestCircumference)
        return x / wrapCircumference_ * 360.0;
    return x;
}

double mcConfigPostProcessor::WrapY(double y) const
{
    // Wrap mode 2 turns Y and mode 1 turns X, so at most one of the two is in degrees.
    if (wrapMode_ == 2 && wrapCircumference_ > kSmallestCircumference)
        return y / wrapCircumference_ * 360.0;
    return y;
}

double mcConfigPostProcessor::WrapZ(double z) const
{
    // Either wrap mode shifts Z, by an offset that Begin has already converted to output units.
    if (wrapMode_ != 0 && wrapCircumference_ > kSmallestCircumference)
        return z + wrapZOffset_;
    return z;
}

// Maps the range of speeds linearly onto the range of output values and rounds to the nearest
// whole number. With 0 to 24000 mapped onto 0 to 255, a speed of 12000 gives 127.5 and is written
// as 128. Speeds beyond the range take its end values; zero and negative speeds pass through
// unchanged.
int mcConfigPostProcessor::MapSpindleSpeed(int speed) const
{
    if (!spindleRangeOn_ || speed <= 0)
        return speed;
    if (speed <= minRpm_)
        return minOutput_;
    if (speed >= maxRpm_)
        return maxOutput_;
    // The two limit tests above leave only speeds strictly between minRpm_ and maxRpm_, so the
    // divisor cannot be zero here.
    const double share = double(speed - minRpm_) / double(maxRpm_ - minRpm_);
    const double mapped = minOutput_ + std::floor(share * double(maxOutput_ - minOutput_) + 0.5);
    return static_cast<int>(std::min(mapped, double(maxOutput_)));
}

// Loads the values of the current toolpath, which the header and segment sections then print. The
// finite test comes before the first SetValue, so refused data leaves the variables as they were.
// The line number is set for the first toolpath alone, so numbering runs on through a file of
// several.
bool mcConfigPostProcessor::SetToolpathVariables(bool first)
{
    const mcToolpathOutputData& d = *GetOutputData();
    const mcToolpathPosData& pos = d.posData;
    const mcToolData& tool = d.toolData;
    const double safeZ = d.safeZ;
    if (!AllFinite({tool.FeedRate, tool.PlungeRate, double(pos.HomeX), double(pos.HomeY), double(pos.HomeZ),
                    double(pos.HomeA), safeZ, d.materialMinX, d.materialMinY, d.materialMinZ, d.materialMaxX,
                    d.materialMaxY, d.materialMaxZ, d.wrapDiameter, d.wrapZOffset})) {
        RefuseNonFinite();
        return false;
    }
    Numeric(kSpindleSpeed).SetValue(MapSpindleSpeed(tool.SpindleSpeed));
    Numeric(kPlungeRate).SetValue(ConvertFeedRate(tool.PlungeRate));
    Numeric(kFeedRate).SetValue(ConvertFeedRate(tool.FeedRate));
    Numeric(kCutRate).SetValue(ConvertFeedRate(tool.FeedRate));
    if (first)
        Numeric(kLineNumber).SetValue(lineNumberStart_);
    // Units are converted before wrapping, because the wrap values are in output units. The
    // position variables take the home values too, so a section written before the first move
    // shows home as the current position.
    const double hx = WrapX(Length(pos.HomeX));
    const double hy = WrapY(Length(pos.HomeY));
    const double hz = WrapZ(Length(pos.HomeZ));
    Numeric(kXPosition).SetValue(hx);
    Numeric(kXHome).SetValue(hx);
    Numeric(kYPosition).SetValue(hy);
    Numeric(kYHome).SetValue(hy);
    Numeric(kZPosition).SetValue(hz);
    Numeric(kZHome).SetValue(hz);
    Numeric(kAPosition).SetValue(pos.HomeA);
    Numeric(kAHome).SetValue(pos.HomeA);
    Numeric(kSafeZ).SetValue(WrapZ(Length(safeZ)));
    for (int v = kArcStartX; v <= kArcAngle; ++v)
        Numeric(Variable(v)).SetValue(0.0);
    Numeric(kXMin).SetValue(Length(d.materialMinX));
    Numeric(kYMin).SetValue(Length(d.materialMinY));
    Numeric(kZMin).SetValue(Length(d.materialMinZ));
    Numeric(kXMax).SetValue(Length(d.materialMaxX));
    Numeric(kYMax).SetValue(Length(d.materialMaxY));
    Numeric(kZMax).SetValue(Length(d.materialMaxZ));
    // Subtracting before Length rounds to float once; subtracting two converted limits would carry
    // the rounding of both.
    Numeric(kXLength).SetValue(Length(d.materialMaxX - d.materialMinX));
    Numeric(kYLength).SetValue(Length(d.materialMaxY - d.materialMinY));
    Numeric(kZLength).SetValue(Length(d.materialMaxZ - d.materialMinZ));
    Numeric(kWrapDiameter).SetValue(Length(d.wrapDiameter));
    Numeric(kToolNumber).SetValue(tool.ToolNumber);
    // Equal to the tool number for the first toolpath; NextToolpath replaces it with the earlier
    // tool's number after this call.
    Numeric(kPreviousToolNumber).SetValue(tool.ToolNumber);
    Text(kToolName).SetText(tool.GetName().value_or(QByteArray()));
    Text(kToolpathName).SetText(d.toolpathName.value_or(QByteArray()));
    const QByteArray path = d.outputFileName.value_or(QByteArray());
    // The parts below come from outputPath when it is given, while the path name variable keeps
    // the narrow bytes of outputFileName.
    const QFileInfo info(d.outputPath.isEmpty() ? ToWide(path) : d.outputPath);
    Text(kToolpathPathName).SetText(path);
    // For "C:/jobs/a.b.nc" the name is "a.b", the directory "C:/jobs" and the extension ".nc" with
    // its dot; a path without a suffix gives an empty extension, not a lone dot.
    Text(kToolpathFileName).SetText(path.isEmpty() ? QByteArray() : ToNarrow(info.completeBaseName()));
    Text(kToolpathDir).SetText(path.isEmpty() ? QByteArray() : ToNarrow(info.path()));
    Text(kToolpathExtension).SetText(info.suffix().isEmpty() ? QByteArray() : ToNarrow("." + info.suffix()));
    // A count of zero makes OutputMove write the toolpath's first move even if its position texts
    // repeat the last ones.
    moveCount_ = 0;
    return true;
}

// ---- Writing --------------------------------------------------------------

void mcConfigPostProcessor::RefuseNonFinite()
{
    // writeFailed_ stops the output, and nonFinite_ records that bad numbers, not the disk, were
    // the reason.
    nonFinite_ = true;
    writeFailed_ = true;
}

// Drops the bytes without an open file or after a failure, so no later line can follow a lost one
// and callers may test writeFailed_ once at the end.
void mcConfigPostProcessor::WriteLineBytes(const std::string& bytes)
{
    if (!file_ || writeFailed_)
        return;
    if (!file_->Write(bytes.data(), static_cast<std::int64_t>(bytes.size())))
        writeFailed_ = true;
}

void mcConfigPostProcessor::AdvanceLineNumber()
{
    mcPP_MasterNumericVariable& n = Numeric(kLineNumber);
    double next = n.GetValue() + lineNumberIncrement_;
    if (next > lineNumberMaximum_)
        next = lineNumberStart_;
    n.SetValue(next);
}

// Expands the lines with the values the variables hold now, so callers must set them first. A
// section that the configuration lacks writes nothing and is no error. The number advances after
// each line, whether or not the line prints it.
void mcConfigPostProcessor::WriteSection(Section section)
{
    const mcPP_Paragraph* paragraph = sections_[section].get();
    if (!paragraph)
        return;
    for (const auto& line : paragraph->Lines()) {
        line_.clear();
        // A number that is none would be written as 0: the machine would go
        // there. The run stops before the line.
        if (!line->AppendTo(line_)) {
            RefuseNonFinite();
            return;
        }
        WriteLineBytes(line_);
        AdvanceLineNumber();
    }
}

// Refuses to start if the configuration was not read, a run is already open or there is no output
// name. A later failure sets the output data back to null, so no run is left half open.
bool mcConfigPostProcessor::Begin(mcToolpathOutputData* data, mcToolpath*)
{
    if (readingFailed_ || file_ || !data || !data->outputFileName || data->outputFileName->isEmpty())
        return false;
    SetOutputData(data);
    const QString path = data->outputPath.isEmpty() ? ToWide(*data->outputFileName) : data->outputPath;
    saveFailure_.clear();
    nonFinite_ = false;
    // The file stays local until the variables are set. An early return then destroys it
    // uncommitted and leaves file_ empty, which is how the other methods know that no run is open.
    auto file = std::make_unique<dz::platform::SaveFile>(path);
    if (!file->Open()) {
        saveFailure_ = dz::util::SaveFailureText(file->Failure());
        SetOutputData(nullptr);
        return false;
    }
    // Must come before SetToolpathVariables, which sends the home position and safe height through
    // the wrap functions. A diameter of 100 in output units gives a circumference of about 314.16.
    if (wrapMode_ != 0) {
        wrapCircumference_ = Length(data->wrapDiameter) * kPi;
        wrapZOffset_ = Length(data->wrapZOffset);
    }
    if (!SetToolpathVariables(true)) {
        SetOutputData(nullptr);
        return false;
    }
    file_ = std::move(file);
    // Clears a failure left by an earlier run; while it is set, WriteLineBytes would drop the
    // header.
    writeFailed_ = false;
    previousKind_ = kAfterFileStart;
    currentKind_ = kNoKind;
    lastTexts_ = {};
    WriteSection(kHeader);
    // The start of a file counts as A 0: a home A of 90 writes the index section after the header,
    // one of 0.0005 does not.
    if (std::fabs(Numeric(kAHome).GetValue()) > kSameIndex && HasSection(kRotaryAIndex))
        WriteSection(kRotaryAIndex);
    return !writeFailed_;
}

bool mcConfigPostProcessor::NextToolpath(mcToolpathOutputData* data)
{
    if (!file_ || !data)
        return false;
    // Read before SetToolpathVariables overwrites both; the tool and index comparisons below need
    // the earlier toolpath's values.
    const double toolNumber = Numeric(kToolNumber).GetValue();
    const double homeA = Numeric(kAHome).GetValue();
    SetOutputData(data);
    if (!SetToolpathVariables(false))
        return false;
    Numeric(kPreviousToolNumber).SetValue(toolNumber);
    // Marked by hand, so these count as changed even where the new toolpath has the same number as
    // the last one.
    for (Variable v : {kXPosition, kYPosition, kZPosition, kAPosition, kSpindleSpeed, kCutRate, kToolNumber})
        Numeric(v).MarkChanged();
    for (int v = kArcStartX; v <= kArcCentreJAbs; ++v)
        Numeric(Variable(v)).MarkChanged();
    previousKind_ = currentKind_ = kNoKind;
    // Slots 0 to 2 are X, Y and Z, in the order of the positions array in OutputMove.
    lastTexts_[0].clear();
    lastTexts_[1].clear();
    lastTexts_[2].clear();
    // Tool 3 after tool 3 writes no change. previousKind_ moves on only if the section was
    // written, and it lets the next rapid use the initial rapid section.
    if (Numeric(kPreviousToolNumber).GetValue() != Numeric(kToolNumber).GetValue() && HasSection(kToolChange)) {
        WriteSection(kToolChange);
        previousKind_ = kAfterToolChange;
    }
    const double newHomeA = data->posData.HomeA;
    // Compared with the earlier toolpath's home A, so an index of 90 kept from one toolpath to the
    // next is not written again.
    if (std::fabs(newHomeA - homeA) > kSameIndex) {
        if (HasSection(kRotaryAIndex)) {
            Numeric(kAHome).SetValue(newHomeA);
            Numeric(kAHome).MarkChanged();
            WriteSection(kRotaryAIndex);
        } else {
            MessageBoxText(QStringLiteral("ERROR: Attempt to output index file through non-indexed PP"));
        }
    }
    WriteSection(kNewSegment);
    return !writeFailed_;
}

mcConfigPostProcessor::Section mcConfigPostProcessor::FeedSection() const
{
    // A feed after another kind takes the first-feed section if there is one; otherwise the plain
    // section serves for both.
    return previousKind_ != mcToolpathMove::Feed && HasSection(kFirstFeedMove) ? kFirstFeedMove : kFeedMove;
}

// Picks a section from currentKind_ and previousKind_, falling back from the particular to the
// general where the configuration lacks one. The variables must hold the move's values already. A
// kind that the switch does not know gives false.
bool mcConfigPostProcessor::WriteMove()
{
    // Tries the most particular section first: the initial rapid after a file start or tool
    // change, then the first rapid after another kind, then the plain one. No result means that
    // the rapid has to be written as a feed.
    const auto rapidSection = [this]() -> std::optional<Section> {
        if (previousKind_ != mcToolpathMove::Rapid) {
            if ((previousKind_ == kAfterFileStart || previousKind_ == kAfterToolChange) &&
                HasSection(kInitialRapidMove))
                return kInitialRapidMove;
            if (HasSection(kFirstRapidMove))
                return kFirstRapidMove;
        }
        if (HasSection(kRapidMove))
            return kRapidMove;
        return std::nullopt;
    };
    const auto writeRapid = [&]() {
        if (const std::optional<Section> s = rapidSection()) {
            WriteSection(*s);
            return;
        }
        // Recording the rapid as a feed makes OutputMove keep Feed as the previous kind, so a feed
        // that follows uses the plain feed section and not the first-feed one.
        currentKind_ = mcToolpathMove::Feed;
        WriteSection(FeedSection());
    };
    switch (currentKind_) {
    case mcToolpathMove::Rapid:
        writeRapid();
        break;
    case mcToolpathMove::Feed:
        WriteSection(FeedSection());
        break;
    case mcToolpathMove::ClockwiseArc:
        // The first-arc section is for a change of kind; the second of two clockwise arcs in a row
        // takes the plain one.
        WriteSection(previousKind_ != currentKind_ && HasSection(kFirstCwArcMove) ? kFirstCwArcMove : kCwArcMove);
        break;
    case mcToolpathMove::AnticlockwiseArc:
        WriteSection(previousKind_ != currentKind_ && HasSection(kFirstCcwArcMove) ? kFirstCcwArcMove
                                                                                   : kCcwArcMove);
        break;
    case mcToolpathMove::Plunge:
        if (HasSection(kPlungeMove)) {
            WriteSection(kPlungeMove);
        } else if (HasSection(kFirstFeedMove)) {
            WriteSection(kFirstFeedMove);
        } else {
            // FeedSection ends up with the plain feed section here. The kind is then set back to
            // Plunge, so the next feed still counts as the first after another kind.
            currentKind_ = mcToolpathMove::Feed;
            WriteSection(FeedSection());
            currentKind_ = mcToolpathMove::Plunge;
        }
        break;
    case mcToolpathMove::Retract:
        if (HasSection(kRetractMove)) {
            WriteSection(kRetractMove);
        } else {
            // The kind is Rapid just for this call. Setting it back to Retract also undoes the
            // change to Feed that writeRapid makes when there is no rapid section.
            currentKind_ = mcToolpathMove::Rapid;
            writeRapid();
            currentKind_ = mcToolpathMove::Retract;
        }
        break;
    default:
        return false;
    }
    return true;
}

// Gives the position as the controller will read it, after the X and Y formats have rounded it:
// with three decimals, 1.23456 is 1.235.
gePoint2 mcConfigPostProcessor::WrittenPosition(double x, double y) const
{
    return {Numeric(kXPosition).NumberFormat().WrittenValue(x), Numeric(kYPosition).NumberFormat().WrittenValue(y)};
}

// Looks for centre offsets that still describe an arc once the ends and the offsets are rounded
// for writing. An empty result makes OutputMove break the arc up.
std::optional<mcConfigPostProcessor::WrittenArc> mcConfigPostProcessor::ChooseWrittenArc(
    const mcToolpathMove& move) const
{
    WrittenArc arc;
    arc.offsets = {Length(move.arcCentreX - move.arcStartX), Length(move.arcCentreY - move.arcStartY)};
    // A wrapped axis is written in degrees, which no centre is measured in:
    // the arc keeps its own offsets.
    if (wrapMode_ != 0) {
        arc.start = {Length(move.arcStartX), Length(move.arcStartY)};
        return arc;
    }
    // The controller stands where the last move's numbers put it.
    arc.start = WrittenPosition(Numeric(kXPosition).GetValue(), Numeric(kYPosition).GetValue());
    arc.end = WrittenPosition(Length(move.endX), Length(move.endY));
    // Ends written alike make a controller cut a whole circle.
    if (arc.start == arc.end && std::fabs(move.arcAngle) < kWholeCircleDegrees)
        return std::nullopt;
    const gePoint2 centre{Length(move.arcCentreX), Length(move.arcCentreY)};
    // The check is a length in millimetres, so an inch output needs it divided by kMmPerInch.
    const double check = IsMetricOutput() ? kControllerArcCheckMm : kControllerArcCheckMm / kMmPerInch;
    // The strictest of the three holds: resolutions of 0.001 and 0.01 with a check of 0.005 give a
    // limit of 0.001.
    const double limit = std::min({Numeric(kXPosition).NumberFormat().Resolution(),
                                   Numeric(kYPosition).NumberFormat().Resolution(), check});
    const std::optional<gePoint2> offsets =
        dz::output::ChooseWrittenArcOffsets(arc.start, arc.end, arc.offsets, centre, Numeric(kArcCentreIInc).NumberFormat(),
                                Numeric(kArcCentreJInc).NumberFormat(), limit);
    if (!offsets)
        return std::nullopt;
    arc.offsets = *offsets;
    // Tells SetArcVariables to derive the absolute centre and the radius from the rounded ends and
    // not from the move.
    arc.fromWrittenEnds = true;
    return arc;
}

// Fills the start, mid point, relative and absolute centre, radius and angle together, so a
// section may use whichever form its controller takes. The lengths are in output units and are not
// wrapped.
void mcConfigPostProcessor::SetArcVariables(const mcToolpathMove& move, const WrittenArc& arc)
{
    Numeric(kArcStartX).SetValue(Length(move.arcStartX));
    Numeric(kArcStartY).SetValue(Length(move.arcStartY));
    Numeric(kArcMidX).SetValue(Length(move.arcMidX));
    Numeric(kArcMidY).SetValue(Length(move.arcMidY));
    Numeric(kArcMidXInc).SetValue(Length(move.arcMidX - move.arcStartX));
    Numeric(kArcMidYInc).SetValue(Length(move.arcMidY - move.arcStartY));
    Numeric(kArcCentreIInc).SetValue(arc.offsets.x);
    Numeric(kArcCentreJInc).SetValue(arc.offsets.y);
    // Radius and angle are written without a sign; the direction lies in the section chosen.
    double radius = std::fabs(Length(move.arcRadius));
    if (arc.fromWrittenEnds) {
        // The absolute centre is the one the offsets give from the written
        // start; a radius below half the written chord makes no arc.
        Numeric(kArcCentreIAbs).SetValue(arc.start.x + arc.offsets.x);
        Numeric(kArcCentreJAbs).SetValue(arc.start.y + arc.offsets.y);
        const mcPP_NumberFormat& r = Numeric(kArcRadius).NumberFormat();
        const double halfChord = (arc.end - arc.start).Length() / 2;
        // If the written ends are 10.002 apart, a radius written as 5.000 cannot reach both, as
        // half the chord is 5.001. Half a resolution step is added before rounding so that the
        // result does not fall below that half.
        if (r.WrittenValue(radius) < halfChord)
            radius = r.WrittenValue(halfChord + r.Resolution() / 2);
    } else {
        Numeric(kArcCentreIAbs).SetValue(Length(move.arcCentreX));
        Numeric(kArcCentreJAbs).SetValue(Length(move.arcCentreY));
    }
    Numeric(kArcRadius).SetValue(radius);
    Numeric(kArcAngle).SetValue(std::fabs(move.arcAngle));
}

// Replaces an arc by two half arcs or by a row of feed lines, each sent through OutputMove, which
// may bring a half back here. The halving ends because the sweep shrinks: 90 degrees goes to 45,
// 22.5, 11.25 and 5.625, and the last is below the smallest split and becomes lines.
bool mcConfigPostProcessor::OutputArcInPieces(const mcToolpathMove& move)
{
    const gePoint2 centre{move.arcCentreX, move.arcCentreY};
    const gePoint2 start{move.arcStartX, move.arcStartY};
    const gePoint2 end{move.endX, move.endY};
    // The two radii may differ a little; blending from one to the other lets the path meet both
    // ends.
    const double r0 = (start - centre).Length();
    const double r1 = (end - centre).Length();
    const double a0 = std::atan2(start.y - centre.y, start.x - centre.x);
    double a1 = std::atan2(end.y - centre.y, end.x - centre.x);
    const bool clockwise = move.kind == mcToolpathMove::ClockwiseArc;
    // atan2 gives angles from -pi to pi, so a turn is added or taken off until the sweep runs the
    // arc's way. Anticlockwise from 170 to -170 degrees becomes 170 to 190. Equal angles become a
    // whole turn.
    if (clockwise && a1 >= a0)
        a1 -= 2 * kPi;
    if (!clockwise && a1 <= a0)
        a1 += 2 * kPi;
    // A move carries no start height, so Z starts where the last move ended; if none is known, the
    // arc stays level at its own end height.
    const double startZ = previousEndZ_.value_or(move.endZ);
    const auto at = [&](double t) {
        const double angle = a0 + (a1 - a0) * t;
        const double r = r0 + (r1 - r0) * t;
        return gePoint3{centre.x + r * std::cos(angle), centre.y + r * std::sin(angle),
                        startZ + (move.endZ - startZ) * t};
    };
    // Chords within the resolution of the written positions, counted in
    // double: a radius far beyond the resolution makes the step vanish, and
    // the count must stop at the cap before it becomes an int.
    const double radius = std::max(std::fabs(Length(r0)), std::fabs(Length(r1)));
    const double sag = std::min(Numeric(kXPosition).NumberFormat().Resolution(),
                                Numeric(kYPosition).NumberFormat().Resolution());
    // The middle of a chord lies radius * (1 - cos(step / 2)) inside the circle; solved for the
    // sag, that gives this step. A radius of 10 with a sag of 0.001 gives about 0.0283 radians, so
    // a quarter turn needs 56 lines. A radius no larger than the sag takes quarter turns.
    const double step = radius > sag ? 2.0 * std::acos(1.0 - sag / radius) : kPi / 2;
    const double wanted = step > 0.0 ? std::ceil(std::fabs(a1 - a0) / step) : kMostArcLines;
    const int pieces = wanted >= kMostArcLines ? kMostArcLines : wanted >= 1.0 ? static_cast<int>(wanted) : 1;
    // Halves meet at a point written anew: a centre suits their ends more
    // often than not. An arc that would need the most lines already (a
    // radius far beyond the written resolution) or sweeps past a whole turn
    // (no arc a toolpath makes) is not halved: each half would write as
    // many lines again.
    const double sweepLines = step > 0.0 ? std::fabs(move.arcAngle) * kPi / 180.0 / step : kMostArcLines;
    if (std::fabs(move.arcAngle) > kSmallestSplitDegrees && std::fabs(move.arcAngle) <= 360.0 &&
        sweepLines < kMostArcLines) {
        // The copies keep kind, centre and radius. The second half needs no start height of its
        // own, as it finds the first half's end in previousEndZ_.
        mcToolpathMove first = move;
        mcToolpathMove second = move;
        const gePoint3 middle = at(0.5), firstMiddle = at(0.25), secondMiddle = at(0.75);
        first.endX = second.arcStartX = middle.x;
        first.endY = second.arcStartY = middle.y;
        first.endZ = middle.z;
        first.arcMidX = firstMiddle.x;
        first.arcMidY = firstMiddle.y;
        second.arcMidX = secondMiddle.x;
        second.arcMidY = secondMiddle.y;
        first.arcAngle = second.arcAngle = move.arcAngle / 2;
        // The order matters: the second half takes its written start from the position variables
        // that the first has set. If the first fails, the second is not tried.
        return OutputMove(first, false) && OutputMove(second, false);
    }
    for (int i = 1; i <= pieces; ++i) {
        const gePoint3 p = at(static_cast<double>(i) / pieces);
        mcToolpathMove line;
        line.kind = mcToolpathMove::Feed;
        line.factor = move.factor;
        line.a = move.a;
        // The last line ends on the move's own X and Y, so the rounding of sine and cosine does
        // not shift the point where the next move starts.
        line.endX = i == pieces ? move.endX : p.x;
        line.endY = i == pieces ? move.endY : p.y;
        line.endZ = p.z;
        if (!OutputMove(line, false))
            return false;
    }
    return true;
}

// Sets the variables for one move, writes a feed rate change if there is a section for it, then
// writes the move unless its position texts repeat the last ones. False means that the move was
// refused or that writing has failed.
bool mcConfigPostProcessor::OutputMove(const mcToolpathMove& move, bool firstRapid)
{
    if (!file_ || writeFailed_ || !GetOutputData())
        return false;
    if (move.kind < mcToolpathMove::Rapid || move.kind > mcToolpathMove::Retract)
        return false;
    if (!AllFinite({move.endX, move.endY, move.endZ, move.a, move.arcStartX, move.arcStartY, move.arcMidX,
                    move.arcMidY, move.arcCentreX, move.arcCentreY, move.arcRadius, move.arcAngle})) {
        RefuseNonFinite();
        return false;
    }
    const bool arc = move.kind == mcToolpathMove::ClockwiseArc || move.kind == mcToolpathMove::AnticlockwiseArc;
    std::optional<WrittenArc> writtenArc;
    // Must run before the position variables take the new end, because the arc's start is read
    // from them. If no centre fits, no variable has changed yet and the pieces do the work.
    if (arc && !(writtenArc = ChooseWrittenArc(move)))
        return OutputArcInPieces(move);
    Numeric(kXPosition).SetValue(WrapX(Length(move.endX)));
    Numeric(kYPosition).SetValue(WrapY(Length(move.endY)));
    Numeric(kZPosition).SetValue(WrapZ(Length(move.endZ)));
    Numeric(kAPosition).SetValue(move.a);
    if (firstRapid)
        for (Variable v : {kXPosition, kYPosition, kZPosition, kAPosition})
            Numeric(v).MarkChanged();
    if (arc)
        SetArcVariables(move, *writtenArc);
    currentKind_ = move.kind;
    mcPP_MasterNumericVariable& feed = Numeric(kFeedRate);
    const double remembered = feed.GetValue();
    const mcToolData& tool = GetOutputData()->toolData;
    double value = tool.FeedRate;
    // With a feed rate of 1000 a rapid or retract gets 2000 and a plunge its own rate. Rapids need
    // a value too, since WriteMove may have to write them as feeds.
    if (move.kind == mcToolpathMove::Rapid || move.kind == mcToolpathMove::Retract)
        value = 2.0 * tool.FeedRate;
    else if (move.kind == mcToolpathMove::Plunge)
        value = tool.PlungeRate;
    feed.SetValue(ConvertFeedRate(value));
    // Copied before any section is written, so the test after the move does not depend on what
    // writing does to the flag.
    const bool feedChanged = feed.changed;
    bool feedChangeWritten = false;
    if (feedChanged && HasSection(kFeedRateChange)) {
        WriteSection(kFeedRateChange);
        feedChangeWritten = true;
    }
    const std::array<mcPP_MasterNumericVariable*, 4> positions = {&Numeric(kXPosition), &Numeric(kYPosition),
                                                                  &Numeric(kZPosition), &Numeric(kAPosition)};
    bool same = true;
    // Texts are compared, not numbers: with three decimals, a step in X from 1.0001 to 1.0002
    // leaves the written position as it was.
    for (std::size_t i = 0; i < positions.size() && same; ++i)
        same = positions[i]->PeekText() == lastTexts_[i];
    bool written = false;
    if (!same || moveCount_ == 0) {
        if (!WriteMove())
            return false;
        written = true;
    }
    ++moveCount_;
    // A move left out does not touch previousKind_, so the next one is judged against the last
    // move that was written.
    if (written)
        previousKind_ = currentKind_;
    else if (feedChanged && !feedChangeWritten)
        feed.SetValue(remembered);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const std::string_view text = positions[i]->PeekText();
        // The characters are copied because a string_view does not own them.
        lastTexts_[i].assign(text.data(), text.size());
    }
    // Kept unconverted, in the move's own units, because OutputArcInPieces computes in them.
    previousEndZ_ = move.endZ;
    return !writeFailed_;
}

bool mcConfigPostProcessor::End()
{
    if (!file_)
        return false;
    WriteSection(kFooter);
    // Taking the file out of file_ closes the run whatever happens next, so Begin can be called
    // again.
    std::unique_ptr<dz::platform::SaveFile> file = std::move(file_);
    SetOutputData(nullptr);
    // After a failed write Commit is not even tried, so output with missing lines does not become
    // the finished file.
    if (writeFailed_ || !file->Commit()) {
        saveFailure_ = dz::util::SaveFailureText(file->Failure());
        file->Abort();
        return false;
    }
    return true;
}
