#include "import/CadDxfScan.h"

#include "import/CadDxfPairs.h"
#include "import/CadStrings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <string_view>

using namespace dz::import;
using cad_detail::PairName;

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

// Sections whose records are no drawing entities: no embedded parts are
// taken out of them.
bool HoldsEntities(std::string_view section)
{
    return section != "HEADER" && section != "CLASSES" && section != "TABLES" && section != "OBJECTS";
}

// The records that go on an old-style polyline or an insert, to its SEQEND.
bool SequencePart(std::string_view name)
{
    return name == "VERTEX" || name == "ATTRIB" || name == "SEQEND";
}


// The longest start of a text value that fits the library's line, cut
// where a character starts.
std::string_view ShortenedText(std::string_view value)
{
    std::size_t keep = static_cast<std::size_t>(CadDxfScanLimits::kLibraryLineBytes) - 1;
    if (value.size() <= keep)
        return value;
    while (keep > 0 && (static_cast<unsigned char>(value[keep]) & 0xC0) == 0x80)
        --keep;
    return value.substr(0, keep);
}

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
    void TakeFacts(int code, std::string_view value);
    void StartEntity(std::string_view name, qsizetype at);
    bool EndEntity(qsizetype at);
    void DropEntity(qsizetype to);
    void ShortenPair(int code, std::string_view value, qsizetype from);

    // The text handed on is the file's bytes until something is left out or
    // shortened; from then on it is written in `out_`, up to `copied_`.
    void CopyUpTo(qsizetype at);
    void Cut(qsizetype from, qsizetype to);

    const QByteArray& bytes_;
    const std::function<bool()>& tick_;
    CadDxfScanResult result_;
    qsizetype position_ = 0;
    long long lineNumber_ = 0;
    // Pairs of the record being scanned, its "0" pair among them.
    std::int64_t recordPairs_ = 0;

    std::string section_;
    std::string entity_;
    bool awaitingSectionName_ = false;
    // Per counted array of the current entity: the count (-1 while none was
    // given), the line it was given on, and the items seen.
    long long counts_[kArrayCount] = {};
    long long countLines_[kArrayCount] = {};
    long long items_[kArrayCount] = {};
    bool inOldPolyline_ = false;

    bool rewriting_ = false;
    QByteArray out_;
    qsizetype copied_ = 0;
    // Where the current entity starts, in the bytes and in the text handed on.
    qsizetype entityStart_ = 0;
    qsizetype entityMark_ = 0;
    // Where its embedded part starts; -1 without one.
    qsizetype embeddedFrom_ = -1;
    bool inReactors_ = false;
    bool ownerSeen_ = false;
    bool paperSpace_ = false;
    // Inside the VERTEX, ATTRIB and SEQEND records of an entity left out.
    bool droppingSequence_ = false;
    bool pushedPolyline_ = false;
    bool counted_ = false;
    // A block record's name and handle, and the handles of paper-space ones.
    std::string recordName_, recordHandle_;
    std::set<std::string> paperSpaceOwners_;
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
    if (std::memchr(line.data(), '\0', line.size()) != nullptr)
        return Fail(CadString(CadStrings::kNulByte, QString::number(lineNumber_)));
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return true;
}

void Scanner::CopyUpTo(qsizetype at)
{
    if (!rewriting_) {
        rewriting_ = true;
        out_.reserve(bytes_.size());
    }
    if (at > copied_)
        out_.append(bytes_.constData() + copied_, at - copied_);
    copied_ = std::max(copied_, at);
}

void Scanner::Cut(qsizetype from, qsizetype to)
{
    CopyUpTo(from);
    copied_ = to;
}

void Scanner::StartEntity(std::string_view name, qsizetype at)
{
    entity_.assign(name);
    entityStart_ = at;
    entityMark_ = (rewriting_ ? out_.size() : copied_) + (at - copied_);
    embeddedFrom_ = -1;
    inReactors_ = false;
    ownerSeen_ = false;
    paperSpace_ = false;
    pushedPolyline_ = false;
    recordName_.clear();
    recordHandle_.clear();
    for (int i = 0; i < kArrayCount; ++i) {
        counts_[i] = -1;
        items_[i] = 0;
    }
    counted_ = false;
    if (!SequencePart(name))
        droppingSequence_ = false;
    if (droppingSequence_)
        return;
    if (name == "LWPOLYLINE" || name == "POLYLINE") {
        CadDxfPolylineFacts facts;
        facts.lightweight = name == "LWPOLYLINE";
        result_.polylines.push_back(std::move(facts));
        pushedPolyline_ = true;
        inOldPolyline_ = name == "POLYLINE";
    } else if (name == "VERTEX" && inOldPolyline_) {
        result_.polylines.back().vertexFlags.push_back(0);
    } else if (name != "VERTEX") {
        inOldPolyline_ = false;
    }
    if (section_ == "ENTITIES") {
        ++result_.entityTypes[entity_];
        counted_ = true;
    }
}

void Scanner::DropEntity(qsizetype to)
{
    if (counted_) {
        const auto counted = result_.entityTypes.find(entity_);
        if (counted != result_.entityTypes.end() && --counted->second == 0)
            result_.entityTypes.erase(counted);
    }
    if (pushedPolyline_) {
        result_.polylines.pop_back();
        inOldPolyline_ = false;
    }
    // What was written of it goes too.
    CopyUpTo(to);
    out_.truncate(entityMark_);
    copied_ = to;
    for (auto it = result_.longValues.lower_bound(entityMark_); it != result_.longValues.end();) {
        result_.longValueBytes -= it->second.size();
        it = result_.longValues.erase(it);
    }
}

bool Scanner::EndEntity(qsizetype at)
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
    if (entity_ == "BLOCK_RECORD" && PairName(recordName_).rfind("*PAPER_SPACE", 0) == 0)
        paperSpaceOwners_.insert(PairName(recordHandle_));
    if (droppingSequence_) {
        DropEntity(at);
    } else if (paperSpace_ && section_ == "ENTITIES" && !SequencePart(entity_)) {
        if (entity_ != "VIEWPORT")
            ++result_.paperSpace;
        droppingSequence_ = entity_ == "POLYLINE" || entity_ == "INSERT";
        DropEntity(at);
    } else if (embeddedFrom_ >= 0) {
        Cut(embeddedFrom_, at);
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
    // What an embedded part holds is not the entity's.
    if (entity_.empty() || embeddedFrom_ >= 0)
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
    if (code == 70 && entity_ == "VERTEX" && inOldPolyline_ && !droppingSequence_)
        result_.polylines.back().vertexFlags.back() = static_cast<int>(integer);
    return true;
}

// The entity's space, its owner and a block record's name and handle.
void Scanner::TakeFacts(int code, std::string_view value)
{
    if (entity_.empty() || embeddedFrom_ >= 0)
        return;
    if (code == 102) {
        const std::string_view v = Trim(value);
        inReactors_ = !v.empty() && v.front() == '{';
    } else if (code == 67) {
        paperSpace_ = paperSpace_ || ParseInteger(value).value_or(0) != 0;
    } else if (code == 330 && !inReactors_ && !ownerSeen_) {
        ownerSeen_ = true;
        paperSpace_ = paperSpace_ || paperSpaceOwners_.count(PairName(value)) > 0;
    } else if (entity_ == "BLOCK_RECORD" && code == 2) {
        recordName_.assign(value);
    } else if (entity_ == "BLOCK_RECORD" && code == 5) {
        recordHandle_.assign(value);
    }
}

// A pair with a line longer than the library's buffer, from `from` to the
// current position, handed on shortened.
void Scanner::ShortenPair(int code, std::string_view value, qsizetype from)
{
    Cut(from, position_);
    out_ += QByteArray::number(code);
    out_ += '\n';
    if (KindOfCode(code) == ValueKind::text) {
        const std::string_view shortened = ShortenedText(value);
        QByteArray whole(value.data(), static_cast<qsizetype>(value.size()));
        result_.longValueBytes += whole.size();
        result_.longValues[out_.size()] = std::move(whole);
        out_.append(shortened.data(), static_cast<qsizetype>(shortened.size()));
    } else {
        // A number that passed its check is short without its blanks.
        const std::string_view number = Trim(value);
        out_.append(number.data(), static_cast<qsizetype>(number.size()));
    }
    out_ += '\n';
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

    constexpr auto kLongest = static_cast<qsizetype>(CadDxfScanLimits::kLibraryLineBytes);
    std::string_view codeLine, value;
    while (true) {
        if (tick_ && lineNumber_ % kTickLines == 0 && !tick_()) {
            result_.cancelled = true;
            return Fail(QString()), result_;
        }
        const qsizetype pairStart = position_;
        if (!NextLine(codeLine)) {
            if (result_.reason.isEmpty())
                Fail(CadString(CadStrings::kTruncated));
            return result_;
        }
        const qsizetype valueStart = position_;
        const std::optional<long long> code = ParseInteger(codeLine);
        if (!code || *code < 0 || *code > kLargestGroupCode)
            return Fail(CadString(CadStrings::kBadGroupCode, QString::number(lineNumber_), Quoted(codeLine))),
                   result_;
        if (!NextLine(value)) {
            if (result_.reason.isEmpty())
                Fail(CadString(CadStrings::kTruncated));
            return result_;
        }
        const bool tooLong = valueStart - pairStart > kLongest + 1 || position_ - valueStart > kLongest + 1;
        ++recordPairs_;
        if (*code == 0) {
            result_.mostRecordPairs = std::max(result_.mostRecordPairs, recordPairs_);
            recordPairs_ = 0;
            const std::string_view name = Trim(value);
            if (!entity_.empty() && !EndEntity(pairStart))
                return result_;
            if (name == "EOF") {
                if (rewriting_) {
                    CopyUpTo(position_);
                    result_.text = std::move(out_);
                } else {
                    result_.text = bytes_.left(position_);
                }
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
            StartEntity(name, pairStart);
            if (tooLong)
                ShortenPair(0, value, pairStart);
            continue;
        }
        if (*code == 2 && awaitingSectionName_) {
            awaitingSectionName_ = false;
            section_.assign(Trim(value));
            if (tooLong)
                ShortenPair(2, value, pairStart);
            continue;
        }
        if (!CheckValue(static_cast<int>(*code), value))
            return result_;
        TakeFacts(static_cast<int>(*code), value);
        if (*code == 101 && !entity_.empty() && embeddedFrom_ < 0 && HoldsEntities(section_)) {
            embeddedFrom_ = pairStart;
            continue;
        }
        if (tooLong && embeddedFrom_ < 0 && !droppingSequence_)
            ShortenPair(static_cast<int>(*code), value, pairStart);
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
