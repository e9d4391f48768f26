/*
 * Reads the leading comments of a PostScript file and writes a copy with the procsets they name
 * put in after the first line. ScanPostScriptHeader works on bytes in memory and yields the
 * separator, names and box; WriteProcsetCopy takes that scan and streams from one device to
 * another. The separator found by the scan governs both: it splits the header into lines, marks
 * where the first line of the copy ends and closes each inserted line. The scan and the copy must
 * therefore belong to the same PostScript text.
 */
#include "import/PScriptHeader.h"

#include <QDir>
#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace {

// A procset file is read in pieces of at most this many bytes; a longer
// line is written as several lines.
constexpr qint64 kProcsetPieceBytes = 1023;
// The rest of the source is copied in blocks of this size.
constexpr qint64 kCopyBlockBytes = 4096;

// Keywords are matched at the very start of a line, case included; what follows them on the line
// is the value.
const QByteArray kBoundingBox = QByteArrayLiteral("%%BoundingBox:");
const QByteArray kIncludeResource = QByteArrayLiteral("%%IncludeResource: procset");
const QByteArray kDocumentProcSets = QByteArrayLiteral("%%DocumentProcSets:");
const QByteArray kAdobePrefix = QByteArrayLiteral("Adobe_");

// White space as the "C" locale knows it, whatever the process locale.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Stops at the end given, so the callers can pass a line that has no terminating null.
const char* SkipSpace(const char* p, const char* end)
{
    while (p < end && IsSpace(*p))
        ++p;
    return p;
}

// Four numbers after the keyword; nothing for other text (a deferral such
// as "(atend)" included).
void MergeBoundingBox(const char* p, const char* end, geBox2& box)
{
    // The box is touched only once all four values are read, so a line that breaks off after two
    // leaves it as it was.
    double values[4];
    for (double& value : values) {
        // std::from_chars skips no white space itself. It does accept "inf" and "nan", which the
        // finiteness test below turns away.
        p = SkipSpace(p, end);
        const auto [next, error] = std::from_chars(p, end, value);
        if (error != std::errc() || !std::isfinite(value))
            return;
        p = next;
    }
    // The values are two opposite corners: "0 0 612 792" merges (0, 0) and (612, 792).
    box.Merge(values[0], values[1]);
    box.Merge(values[2], values[3]);
}

// The first word after the keyword; a version behind it is left out, so " Adobe_AGM_Core 2.0 0"
// gives "Adobe_AGM_Core". A line with no word gives an empty name, which ProcsetFileName later
// refuses.
QByteArray NameAfter(const char* p, const char* end)
{
    p = SkipSpace(p, end);
    const char* start = p;
    while (p < end && !IsSpace(*p))
        ++p;
    return QByteArray(start, p - start);
}

bool StartsWith(const char* p, const char* end, const QByteArray& keyword)
{
    // The length is compared first, since std::equal reads as many bytes as the keyword has.
    return end - p >= keyword.size() && std::equal(keyword.begin(), keyword.end(), p);
}

bool WriteAll(QIODevice& out, const char* data, qint64 size)
{
    // A short write counts as a failure, as does the -1 of an error.
    return out.write(data, size) == size;
}

bool IsAllowedName(const QByteArray& name)
{
    if (name.isEmpty())
        return false;
    // Plain ASCII ranges, so the process locale cannot let further letters in. Dots and slashes
    // are refused with the rest.
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

} // namespace

bool dz::import::IsDosEpsHeader(const QByteArray& start)
{
    // The casts matter where char is signed: 0xC5 would otherwise compare as -59 and never match.
    return start.size() >= 4 && static_cast<unsigned char>(start[0]) == 0xC5 &&
           static_cast<unsigned char>(start[1]) == 0xD0 && static_cast<unsigned char>(start[2]) == 0xD3 &&
           static_cast<unsigned char>(start[3]) == 0xC6;
}

std::optional<PScriptHeaderScan> dz::import::ScanPostScriptHeader(const QByteArray& start)
{
    QByteArray text = start.left(kScanBytes);
    if (text.size() < kLeastScanBytes)
        return std::nullopt;
    if (dz::import::IsDosEpsHeader(text)) {
        const qsizetype percent = text.indexOf('%');
        if (percent < 0)
            return std::nullopt;
        text.remove(0, percent);
    }
    // The full stop after the major version is part of the match, so 3.0 and 3.1 pass alike.
    if (!text.startsWith("%!PS-Adobe-3.") && !text.startsWith("%!PS-Adobe-2."))
        return std::nullopt;

    PScriptHeaderScan scan;
    // The first line alone decides the separator. A carriage return followed by a line feed is one
    // separator of two bytes; either one alone is a separator of one.
    qsizetype lineEnd = 0;
    while (lineEnd < text.size() && text[lineEnd] != '\r' && text[lineEnd] != '\n')
        ++lineEnd;
    if (lineEnd == text.size())
        return std::nullopt;
    if (text[lineEnd] == '\r' && lineEnd + 1 < text.size() && text[lineEnd + 1] == '\n')
        scan.separator = QByteArrayLiteral("\r\n");
    else
        scan.separator = QByteArray(1, text[lineEnd]);

    const char* const begin = text.constData();
    const char* const end = begin + text.size();
    const char first = scan.separator[0];
    const char* line = begin + lineEnd + scan.separator.size();
    // With a two-byte separator, a carriage return as the window's last byte puts the next line
    // one past the end. The test must stay "less than", or the search would start beyond the text.
    while (line < end) {
        const char* stop = std::find(line, end, first);
        // A last line without its separator inside the window is not read:
        // it may be cut short.
        if (stop == end)
            break;
        if (StartsWith(line, stop, kBoundingBox)) {
            MergeBoundingBox(line + kBoundingBox.size(), stop, scan.pageBox);
        } else if (StartsWith(line, stop, kIncludeResource)) {
            scan.procsets.push_back(NameAfter(line + kIncludeResource.size(), stop));
        } else if (StartsWith(line, stop, kDocumentProcSets)) {
            scan.procsets.push_back(NameAfter(line + kDocumentProcSets.size(), stop));
        }
        line = stop + scan.separator.size();
    }
    return scan;
}

QString dz::import::ProcsetFileName(const QByteArray& name)
{
    // The prefix comes off once, before the check, so "Adobe_" alone leaves an empty name and is
    // refused.
    QByteArray base = name.startsWith(kAdobePrefix) ? name.mid(kAdobePrefix.size()) : name;
    if (!IsAllowedName(base))
        return QString();
    return QString::fromLatin1(base) + QStringLiteral(".ps_inc");
}

PScriptCopyResult dz::import::WriteProcsetCopy(QIODevice& source, QIODevice& out, const PScriptHeaderScan& scan,
                                   const QString& includeFolder)
{
    PScriptCopyResult result;
    const auto fail = [&result](PScriptCopyResult::Status status, const QByteArray& procset = QByteArray()) {
        result.status = status;
        result.procset = procset;
        return result;
    };
    // A default scan has no separator, and its first byte is read further down.
    if (scan.separator.isEmpty())
        return fail(PScriptCopyResult::noSeparator);

    // Every procset is found before anything is written, so that a missing
    // one is reported by name whatever its place in the list.
    std::vector<QString> files;
    const QDir folder(includeFolder);
    // An empty include folder is refused rather than searched, because QDir would take it for the
    // current directory. The paths keep the order of the names, duplicates included, so that one
    // index serves both lists below.
    for (const QByteArray& name : scan.procsets) {
        const QString file = dz::import::ProcsetFileName(name);
        if (file.isEmpty())
            return fail(PScriptCopyResult::badProcsetName, name);
        if (includeFolder.isEmpty() || !QFile::exists(folder.filePath(file)))
            return fail(PScriptCopyResult::missingProcset, name);
        files.push_back(folder.filePath(file));
    }

    char magic[4];
    // Four bytes are enough to tell PostScript here. They are read and passed on at once, so the
    // source is never rewound.
    if (source.read(magic, 4) != 4 || std::string_view(magic, 4) != "%!PS")
        return fail(PScriptCopyResult::notPostScript);
    if (!WriteAll(out, magic, 4))
        return fail(PScriptCopyResult::writeFailed);

    // The first line, its separator included.
    const char first = scan.separator[0];
    // Copied byte by byte so that the source stands exactly behind the separator's first byte when
    // the loop ends.
    for (;;) {
        char c = 0;
        if (!source.getChar(&c))
            return fail(PScriptCopyResult::noSeparator);
        if (!out.putChar(c))
            return fail(PScriptCopyResult::writeFailed);
        if (c == first)
            break;
    }
    // The second byte of a two-byte separator. A source that ends here is accepted.
    if (scan.separator.size() == 2) {
        char c = 0;
        if (source.getChar(&c) && !out.putChar(c))
            return fail(PScriptCopyResult::writeFailed);
    }

    for (std::size_t i = 0; i < files.size(); ++i) {
        QFile procset(files[i]);
        // A file that exists but cannot be opened is reported as missing too, by now with the
        // first line already written.
        if (!procset.open(QIODevice::ReadOnly))
            return fail(PScriptCopyResult::missingProcset, scan.procsets[i]);
        // Pieces as fgets reads them: up to a line feed, at most 1023 bytes.
        char piece[kProcsetPieceBytes + 1];
        for (;;) {
            // The size given counts the terminating null, so at most 1023 bytes arrive. A line of
            // 2000 bytes and its line feed comes as 1023 and 978 bytes and is written as lines of
            // 1023 and 977.
            const qint64 got = procset.readLine(piece, sizeof piece);
            if (got <= 0)
                break;
            qint64 length = got;
            if (const void* feed = std::memchr(piece, '\n', static_cast<std::size_t>(got)))
                length = static_cast<const char*>(feed) - piece;
            // The separator follows even a last line without a line feed, so the next procset or
            // the rest of the source starts on its own line.
            if (!WriteAll(out, piece, length) || !WriteAll(out, scan.separator.constData(), scan.separator.size()))
                return fail(PScriptCopyResult::writeFailed);
        }
    }

    // Everything behind the first line passes through unchanged, the comments that named the
    // procsets included.
    char block[kCopyBlockBytes];
    for (;;) {
        const qint64 got = source.read(block, kCopyBlockBytes);
        if (got < 0)
            return fail(PScriptCopyResult::writeFailed);
        if (got == 0)
            break;
        if (!WriteAll(out, block, got))
            return fail(PScriptCopyResult::writeFailed);
    }
    return result;
}
