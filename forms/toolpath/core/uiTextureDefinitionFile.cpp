/*
 * Turns the vector texture settings into a short labelled text and back, so that they can be kept
 * on disk and used with a tool of another radius. Saving goes from DefinitionOf to Write, which
 * lets Format build the text. Loading goes from Read through Parse to ApplyTo, and a text that
 * Parse refuses goes to ShowRefusal instead. The lengths stay absolute in the file, beside the
 * radius they were made for, and only ApplyTo rescales them. It divides by that radius, so Parse
 * must have accepted one above zero first.
 */
#include "forms/toolpath/core/uiTextureDefinitionFile.h"

#include "machining/mcTextureParameterData.h"
#include "platform/SaveFile.h"
#include "util/SaveFailureText.h"
#include "resources/StringTable.h"
#include "util/MessageBoxes.h"
#include "util/NumberFormat.h"

#include <QFile>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

using namespace dz::util;

namespace uiTextureFile {

namespace {

constexpr std::string_view kMagic = "Korvane Vector Texture Definition";
constexpr int kNotTexture = 44149;
constexpr int kBadVersion = 44150;
constexpr int kBadUnits = 44151;
constexpr int kBadRadius = 44152;
constexpr int kSliderMax = 100;
// Numbers are written with five decimals: a smaller radius would be written
// as 0, which no file may hold, so a file that gives one is refused rather
// than taken and written back as a file no reader takes.
constexpr double kFinestRadius = 0.00001;

// The text as the reader walks it: literal words and numbers, any white
// space between them.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    bool AtEnd()
    {
        SkipSpace();
        return pos_ >= text_.size();
    }
    // The word (with its colon) at the position; consumed when it is there.
    bool Word(std::string_view word)
    {
        // A mismatch moves the position past white space only, so Parse can try "Version:" and
        // still find "Type:" at the same place.
        SkipSpace();
        // Nothing is asked of the character after the word, so "Length:12.5" reads like "Length:
        // 12.5".
        if (text_.substr(pos_, word.size()) != word)
            return false;
        pos_ += word.size();
        return true;
    }
    std::optional<double> Double()
    {
        const std::string_view token = Token();
        double value = 0.0;
        const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
        // from_chars stops at the first character it cannot use and accepts "inf" and "nan", so
        // both the end of the token and the value are checked. "1,5" stops at the comma and is
        // refused.
        if (ec != std::errc() || end != token.data() + token.size() || !std::isfinite(value))
            return std::nullopt;
        return value;
    }
    std::optional<int> Int()
    {
        const std::string_view token = Token();
        int value = 0;
        const char* first = token.data();
        // from_chars takes no leading plus sign, so it is stepped over: "+50" reads as 50.
        if (!token.empty() && token.front() == '+')
            ++first;
        const auto [end, ec] = std::from_chars(first, token.data() + token.size(), value);
        if (ec != std::errc() || end != token.data() + token.size() || first == end)
            return std::nullopt;
        return value;
    }

private:
    void SkipSpace()
    {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\r' ||
                                       text_[pos_] == '\n' || text_[pos_] == '\f' || text_[pos_] == '\v'))
            ++pos_;
    }
    // Empty at the end of the text, which both number readers refuse. The view points into the
    // scanned text, so that text must outlive it.
    std::string_view Token()
    {
        SkipSpace();
        const std::size_t start = pos_;
        while (pos_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[pos_])))
            ++pos_;
        return text_.substr(start, pos_ - start);
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

// The definition stays empty, and that is what marks a refusal; the id only picks the message.
uiTextureReadResult Refused(int id)
{
    uiTextureReadResult result;
    result.messageId = id;
    return result;
}

bool HasOverlongLine(std::string_view text)
{
    std::size_t run = 0;
    for (char c : text) {
        run = c == '\n' ? 0 : run + 1;
        // The extra character leaves room for the CR before the LF: 1000 characters and a CR make
        // a run of 1001, which passes, while 1002 is refused.
        if (run > static_cast<std::size_t>(kLongestLine) + 1)
            return true;
    }
    return false;
}

QByteArray Line(const char* word, double value)
{
    return QByteArray(word) + ' ' + FormatFixed(value, 5).toLatin1() + "\r\n";
}

// A length of 12.5 with its slider at 40 becomes "Length: 12.50000 40".
QByteArray Line(const char* word, double value, int slider)
{
    return QByteArray(word) + ' ' + FormatFixed(value, 5).toLatin1() + ' ' + QByteArray::number(slider) + "\r\n";
}

} // namespace

// The values are copied without dividing by the radius. The radius must be in the same unit as the
// base values, because ApplyTo relies on their ratio.
uiTextureDefinition DefinitionOf(const mcTextureParameterData& record, double toolRadius, bool metric)
{
    uiTextureDefinition d;
    d.units = metric ? 1 : 2;
    d.toolRadius = toolRadius;
    d.length = record.Length.GetBaseValue();
    d.depth = record.Depth.GetBaseValue();
    d.stepover = record.Stepover.GetBaseValue();
    d.overlap = record.Overlap.GetBaseValue();
    d.angle = record.Angle.GetBaseValue();
    d.lengthSlider = record.LengthSlider;
    d.depthSlider = record.DepthSlider;
    d.stepoverSlider = record.StepoverSlider;
    d.overlapSlider = record.OverlapSlider;
    return d;
}

// Parse expects the items in exactly this order, so a change here needs the same change there.
QByteArray Format(const uiTextureDefinition& d)
{
    QByteArray text = QByteArray(kMagic.data(), static_cast<qsizetype>(kMagic.size())) + "\r\n";
    text += "Version: 1\r\n";
    text += "Type: 1\r\n";
    text += "Units: " + QByteArray::number(d.units) + "\r\n";
    text += Line("ToolRadius:", d.toolRadius);
    text += Line("Length:", d.length, d.lengthSlider);
    text += Line("Depth:", d.depth, d.depthSlider);
    text += Line("Stepover:", d.stepover, d.stepoverSlider);
    text += Line("Overlap:", d.overlap, d.overlapSlider);
    // The angle has no slider, but Parse reads a second number on this line too, so a 0 fills the
    // place.
    text += Line("Angle:", d.angle, 0);
    return text;
}

uiTextureReadResult Parse(const QByteArray& bytes)
{
    const std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (text.empty())
        return Refused(kReadFailed);
    // Tested before the size and line limits, so a large file of another kind is reported as not a
    // texture (44149) rather than as unreadable (337).
    if (text.substr(0, kMagic.size()) != kMagic)
        return Refused(kNotTexture);
    if (bytes.size() > kMostBytes || HasOverlongLine(text))
        return Refused(kReadFailed);
    Scanner scan(text.substr(kMagic.size()));
    if (scan.AtEnd())
        return Refused(kReadFailed);
    // Stays 1 when the line is missing, so such a file passes the test below.
    int version = 1;
    if (scan.Word("Version:")) {
        const std::optional<int> v = scan.Int();
        if (!v)
            return Refused(kReadFailed);
        version = *v;
    }
    if (version != 1)
        return Refused(kBadVersion);
    uiTextureDefinition d;
    // A whole number must follow "Type:", but its value is not compared or kept.
    if (!scan.Word("Type:") || !scan.Int())
        return Refused(kReadFailed);
    std::optional<int> units;
    if (!scan.Word("Units:") || !(units = scan.Int()))
        return Refused(kReadFailed);
    if (*units != 1 && *units != 2)
        return Refused(kBadUnits);
    d.units = *units;
    std::optional<double> radius;
    if (!scan.Word("ToolRadius:") || !(radius = scan.Double()))
        return Refused(kReadFailed);
    if (!(*radius >= kFinestRadius))
        return Refused(kBadRadius);
    d.toolRadius = *radius;
    struct Item {
        const char* word;
        double* value;
        int* slider;
    };
    // Takes the angle's second number so that the loop can treat the five lines alike; it is
    // dropped afterwards.
    int angleSlider = 0;
    // Listed in file order, since the scanner only moves forward. Each row points into d, where
    // the loop stores the value and the slider, a slider of 130 being held to 100.
    const Item items[] = {{"Length:", &d.length, &d.lengthSlider},
                          {"Depth:", &d.depth, &d.depthSlider},
                          {"Stepover:", &d.stepover, &d.stepoverSlider},
                          {"Overlap:", &d.overlap, &d.overlapSlider},
                          {"Angle:", &d.angle, &angleSlider}};
    for (const Item& item : items) {
        if (!scan.Word(item.word))
            return Refused(kReadFailed);
        const std::optional<double> value = scan.Double();
        const std::optional<int> slider = scan.Int();
        if (!value || !slider)
            return Refused(kReadFailed);
        *item.value = *value;
        *item.slider = std::clamp(*slider, 0, kSliderMax);
    }
    // The definition enters the result only here, so a refusal carries no half-read values.
    uiTextureReadResult result;
    result.definition = d;
    return result;
}

bool ApplyTo(const uiTextureDefinition& d, double toolRadius, mcTextureParameterData& record)
{
    // The file's units are not needed, because its lengths and radius share one. A file radius of
    // 0.125 inches and a tool radius of 3.175 mm give 25.4, so a length of 0.5 becomes 12.7 mm.
    const double scale = toolRadius / d.toolRadius;
    const double length = d.length * scale;
    const double depth = d.depth * scale;
    const double stepover = d.stepover * scale;
    // Checked before the first SetValue, so that a failure leaves the record untouched. A very
    // small file radius can push a rescaled length past the range of a double.
    for (double value : {length, depth, stepover, d.overlap, d.angle})
        if (!std::isfinite(value))
            return false;
    record.Length.SetValue(length);
    record.Depth.SetValue(depth);
    record.Stepover.SetValue(stepover);
    record.Overlap.SetValue(d.overlap);
    record.Angle.SetValue(d.angle);
    record.LengthSlider = d.lengthSlider;
    record.DepthSlider = d.depthSlider;
    record.StepoverSlider = d.stepoverSlider;
    record.OverlapSlider = d.overlapSlider;
    return true;
}

bool Write(const QString& path, const uiTextureDefinition& definition)
{
    dz::platform::SaveFailure failure;
    if (dz::platform::SaveFileBytes(path, Format(definition), &failure))
        return true;
    // Failing to create the file is told as "cannot open"; a failure at another step is told as a
    // failed write.
    const int id = failure.step == dz::platform::SaveFailure::Step::create ? kCannotOpen : kWriteFailed;
    MessageBoxText(dz::resources::ResourceString(id) + QStringLiteral("\n") +
                       dz::util::SaveFailureText(failure).toHtmlEscaped(),
                   MB_OK);
    return false;
}

void ShowRefusal(const uiTextureReadResult& result)
{
    if (result.messageId != 0)
        MessageBoxById(result.messageId);
    else
        MessageBoxText(result.message, MB_OK);
}

// A read that fails after opening gives no bytes, which Parse refuses with 337, so that case gets
// a message as well.
std::optional<uiTextureDefinition> Read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        MessageBoxById(kCannotOpen);
        return std::nullopt;
    }
    // One byte more than the reader takes tells a file that is too long.
    const uiTextureReadResult result = Parse(file.read(kMostBytes + 1));
    if (!result.definition)
        ShowRefusal(result);
    return result.definition;
}

} // namespace uiTextureFile
