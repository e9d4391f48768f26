#include "import/CadDxfScan.h"

#include "import/CadStrings.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

using namespace dz::import;

namespace {

constexpr std::string_view kBinarySentinel = "AutoCAD Binary DXF";
constexpr int kLargestGroupCode = 1071;
constexpr int kTickLines = 8192;

enum class ValueKind { text, real, int32, int64 };

ValueKind KindOfCode(int code)
{
    if ((code >= 10 && code <= 59) || (code >= 110 && code <= 149) || (code >= 210 && code <= 239) ||
        (code >= 460 && code <= 469) || (code >= 1010 && code <= 1059))
        return ValueKind::real;
    if (code >= 160 && code <= 169)
        return ValueKind::int64;
    if ((code >= 60 && code <= 99) || (code >= 170 && code <= 179) || (code >= 270 && code <= 299) ||
        (code >= 370 && code <= 389) || (code >= 400 && code <= 409) || (code >= 420 && code <= 429) ||
        (code >= 440 && code <= 459) || (code >= 1060 && code <= 1071))
        return ValueKind::int32;
    return ValueKind::text;
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

std::optional<long long> ParseInteger(std::string_view s)
{
    s = Trim(s);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    long long value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || error != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return value;
}

// A real as the library reads it (a comma counts as the decimal point);
// nothing when the text is no finite number.
std::optional<double> ParseReal(std::string_view s)
{
    s = Trim(s);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty() || s.size() > 64)
        return std::nullopt;
    char buffer[65];
    std::memcpy(buffer, s.data(), s.size());
    for (std::size_t i = 0; i < s.size(); ++i)
        if (buffer[i] == ',')
            buffer[i] = '.';
    double value = 0.0;
    const auto [end, error] = std::from_chars(buffer, buffer + s.size(), value);
    if (error != std::errc() || end != buffer + s.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString Quoted(std::string_view s)
{
    constexpr std::size_t kShown = 40;
    QString text = QString::fromLatin1(s.data(), static_cast<qsizetype>(std::min(s.size(), kShown)));
    if (s.size() > kShown)
        text += QStringLiteral("...");
    return text;
}

// The arrays the library sizes from a stored count: the entity, the count's
// group code, the group code of the first pair of each item, and the pairs
// each item takes at the least.
struct CountedArray {
    std::string_view entity;
    int countCode;
    int itemCode;
    int pairsPerItem;
};

constexpr CountedArray kCountedArrays[] = {
    {"LWPOLYLINE", 90, 10, 2}, {"SPLINE", 72, 40, 1}, {"SPLINE", 73, 10, 2},
    {"SPLINE", 74, 11, 2},     {"LEADER", 76, 10, 2},
};
constexpr int kArrayCount = static_cast<int>(std::size(kCountedArrays));

class Scanner {
public:
    Scanner(const QByteArray& bytes, const std::function<bool()>& tick) : bytes_(bytes), tick_(tick) {}

    CadDxfScanResult Run();

private:
    bool Fail(QString reason)
    {
        result_.ok = false;
        result_.reason = std::move(reason);
        return false;
    }
    // The next line without its end; false at the end of the bytes.
    bool NextLine(std::string_view& line);
    bool CheckValue(int code, std::string_view value);
    void StartEntity(std::string_view name);
    bool EndEntity();

    const QByteArray& bytes_;
    const std::function<bool()>& tick_;
    CadDxfScanResult result_;
    qsizetype position_ = 0;
    long long lineNumber_ = 0;

    std::string section_;
    std::string entity_;
    bool awaitingSectionName_ = false;
    // Per counted array of the current entity: the count (-1 while none was
    // given), the line it was given on, and the items seen.
    long long counts_[kArrayCount] = {};
    long long countLines_[kArrayCount] = {};
    long long items_[kArrayCount] = {};
    bool inOldPolyline_ = false;
};

bool Scanner::NextLine(std::string_view& line)
{
    if (position_ >= bytes_.size())
        return false;
    const char* data = bytes_.constData();
    const char* start = data + position_;
    const auto left = static_cast<std::size_t>(bytes_.size() - position_);
    const void* found = std::memchr(start, '\n', left);
    const std::size_t length = found ? static_cast<std::size_t>(static_cast<const char*>(found) - start) : left;
    position_ += static_cast<qsizetype>(length) + (found ? 1 : 0);
    ++lineNumber_;
    line = std::string_view(start, length);
    if (line.size() > static_cast<std::size_t>(CadDxfScanLimits::kMaxLineBytes))
        return Fail(CadString(CadStrings::kLineTooLong, QString::number(lineNumber_),
                              QString::number(CadDxfScanLimits::kMaxLineBytes)));
    if (std::memchr(line.data(), '\0', line.size()) != nullptr)
        return Fail(CadString(CadStrings::kNulByte, QString::number(lineNumber_)));
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return true;
}

void Scanner::StartEntity(std::string_view name)
{
    entity_.assign(name);
    for (int i = 0; i < kArrayCount; ++i) {
        counts_[i] = -1;
        items_[i] = 0;
    }
    if (name == "LWPOLYLINE" || name == "POLYLINE") {
        CadDxfPolylineFacts facts;
        facts.lightweight = name == "LWPOLYLINE";
        result_.polylines.push_back(std::move(facts));
        inOldPolyline_ = name == "POLYLINE";
    } else if (name == "VERTEX" && inOldPolyline_) {
        result_.polylines.back().vertexFlags.push_back(0);
    } else if (name != "VERTEX") {
        inOldPolyline_ = false;
    }
    if (section_ == "ENTITIES")
        ++result_.entityTypes[entity_];
}

bool Scanner::EndEntity()
{
    for (int i = 0; i < kArrayCount; ++i) {
        if (kCountedArrays[i].entity != entity_)
            continue;
        const long long declared = std::max(counts_[i], 0LL);
        if (items_[i] > declared)
            return Fail(CadString(CadStrings::kCountTooSmall, QString::fromStdString(entity_),
                                  QString::number(counts_[i] < 0 ? lineNumber_ : countLines_[i]),
                                  QString::number(declared), QString::number(items_[i])));
    }
    entity_.clear();
    return true;
}

bool Scanner::CheckValue(int code, std::string_view value)
{
    const ValueKind kind = KindOfCode(code);
    long long integer = 0;
    if (kind == ValueKind::real) {
        if (!ParseReal(value))
            return Fail(CadString(CadStrings::kNotANumber, QString::number(lineNumber_), Quoted(value)));
    } else if (kind != ValueKind::text) {
        const std::optional<long long> parsed = ParseInteger(value);
        const bool inRange = parsed && (kind == ValueKind::int64 || (*parsed >= std::numeric_limits<int>::min() &&
                                                                     *parsed <= std::numeric_limits<int>::max()));
        if (!inRange)
            return Fail(CadString(CadStrings::kNotANumber, QString::number(lineNumber_), Quoted(value)));
        integer = *parsed;
    }
    if (entity_.empty())
        return true;
    for (int i = 0; i < kArrayCount; ++i) {
        const CountedArray& array = kCountedArrays[i];
        if (array.entity != entity_)
            continue;
        if (code == array.itemCode)
            ++items_[i];
        if (code != array.countCode)
            continue;
        const qsizetype left = bytes_.size() - position_;
        const long long room = left / (static_cast<long long>(array.pairsPerItem) * CadDxfScanLimits::kMinPairBytes);
        // Items before their count are lost by the library: as bad as a
        // count too small.
        if (integer < 0 || integer > room || items_[i] > 0)
            return Fail(CadString(CadStrings::kCountBeyondFile, QString::number(lineNumber_),
                                  QString::number(integer)));
        counts_[i] = integer;
        countLines_[i] = lineNumber_;
    }
    if (code == 70 && entity_ == "VERTEX" && inOldPolyline_)
        result_.polylines.back().vertexFlags.back() = static_cast<int>(integer);
    return true;
}

CadDxfScanResult Scanner::Run()
{
    if (bytes_.isEmpty())
        return Fail(CadString(CadStrings::kEmptyFile)), result_;
    if (bytes_.startsWith(QByteArray(kBinarySentinel.data(), static_cast<qsizetype>(kBinarySentinel.size()))))
        return Fail(CadString(CadStrings::kBinaryDxf)), result_;
    if (LooksLikeDwg(bytes_))
        return Fail(CadString(CadStrings::kDwgFile)), result_;
    if (bytes_.size() > CadDxfScanLimits::kMaxFileBytes)
        return Fail(CadString(CadStrings::kFileTooBig, QString::number(CadDxfScanLimits::kMaxFileBytes >> 20))),
               result_;
    // A byte-order mark is not part of the first group code.
    if (bytes_.startsWith("\xEF\xBB\xBF"))
        position_ = 3;

    std::string_view codeLine, value;
    while (true) {
        if (tick_ && lineNumber_ % kTickLines == 0 && !tick_()) {
            result_.cancelled = true;
            return Fail(QString()), result_;
        }
        if (!NextLine(codeLine)) {
            if (result_.reason.isEmpty())
                Fail(CadString(CadStrings::kTruncated));
            return result_;
        }
        const std::optional<long long> code = ParseInteger(codeLine);
        if (!code || *code < 0 || *code > kLargestGroupCode)
            return Fail(CadString(CadStrings::kBadGroupCode, QString::number(lineNumber_), Quoted(codeLine))),
                   result_;
        if (!NextLine(value)) {
            if (result_.reason.isEmpty())
                Fail(CadString(CadStrings::kTruncated));
            return result_;
        }
        if (*code == 0) {
            const std::string_view name = Trim(value);
            if (!entity_.empty() && !EndEntity())
                return result_;
            if (name == "EOF") {
                result_.text = bytes_.left(position_);
                result_.ok = true;
                return result_;
            }
            if (name == "SECTION")
                awaitingSectionName_ = true;
            else if (name == "ENDSEC")
                section_.clear();
            // The library reads an entity's data wherever the entity
            // stands, whatever the section is called: so are its counts
            // checked.
            StartEntity(name);
            continue;
        }
        if (*code == 2 && awaitingSectionName_) {
            awaitingSectionName_ = false;
            section_.assign(Trim(value));
            continue;
        }
        if (!CheckValue(static_cast<int>(*code), value))
            return result_;
    }
}

} // namespace

bool dz::import::LooksLikeDwg(const QByteArray& bytes)
{
    // "AC1012" and later: "AC10" and two digits, then binary data.
    return bytes.size() >= 6 && bytes.startsWith("AC10") && std::isdigit(static_cast<unsigned char>(bytes[4])) &&
           std::isdigit(static_cast<unsigned char>(bytes[5]));
}

CadDxfScanResult dz::import::ScanDxf(const QByteArray& bytes, const std::function<bool()>& tick)
{
    Scanner scanner(bytes, tick);
    return scanner.Run();
}
