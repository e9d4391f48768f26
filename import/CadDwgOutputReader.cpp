/*
 * Checks the head of the converter's stream and passes the rest to the DXF reader. A single
 * position moves through the bytes: each helper reads from it and advances it, so the format line
 * and the counts have to be read in stream order. Any mismatch there refuses the whole stream with
 * one general reason. When the reader returns a drawing, the counts are added to its own tally of
 * what was left out.
 */
#include "import/CadDwgOutputReader.h"

#include "import/CadStrings.h"

#include <algorithm>
#include <iterator>
#include <optional>

using dz::import::CadString;

namespace {

CadDxfReadResult Damaged()
{
    CadDxfReadResult result;
    result.reason = CadString(CadStrings::kDwgOutputUnreadable);
    return result;
}

// The next line from `at` (without its end), moving `at` past it; false at
// the end of the bytes or on a line that does not end.
bool NextLine(const QByteArray& bytes, qsizetype& at, QByteArray& line)
{
    const qsizetype end = bytes.indexOf('\n', at);
    if (end < 0)
        return false;
    line = bytes.mid(at, end - at);
    if (line.endsWith('\r'))
        line.chop(1);
    at = end + 1;
    return true;
}

// The text of the next comment ("999" and its line), or nothing.
std::optional<QByteArray> NextComment(const QByteArray& bytes, qsizetype& at)
{
    QByteArray code;
    QByteArray text;
    // The code line may be padded with blanks, as in "  999"; the text is compared as it stands.
    // On failure the position may already have moved, so callers give up instead of trying again.
    if (!NextLine(bytes, at, code) || code.trimmed() != "999" || !NextLine(bytes, at, text))
        return std::nullopt;
    return text;
}

// The count of the comment "<name> N": digits only, at most kMaxOtherCount.
std::optional<int> CountIn(const QByteArray& comment, const char* name)
{
    const QByteArray prefix = QByteArray(name) + ' ';
    if (!comment.startsWith(prefix))
        return std::nullopt;
    const QByteArray digits = comment.mid(prefix.size());
    // Nine digits, at most 999999999, fit an int, so toInt cannot overflow. With the name
    // "others", "others 12" gives 12, while "others -1" and "others " give nothing.
    if (digits.isEmpty() || digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const int count = digits.toInt();
    if (count > dz::import::kMaxOtherCount)
        return std::nullopt;
    return count;
}

} // namespace

CadDxfReadResult dz::import::ReadDwgConverterOutput(const QByteArray& bytes, const CadDxfReadOptions& options)
{
    qsizetype at = 0;
    if (NextComment(bytes, at) != QByteArray(kDwgStreamFormat))
        return Damaged();
    int counts[std::size(kDwgStreamCounts)] = {};
    for (std::size_t i = 0; i < std::size(kDwgStreamCounts); ++i) {
        const std::optional<QByteArray> comment = NextComment(bytes, at);
        const std::optional<int> count = comment ? CountIn(*comment, kDwgStreamCounts[i]) : std::nullopt;
        if (!count)
            return Damaged();
        counts[i] = *count;
    }
    // The binding needs one name per array element, so a name added to kDwgStreamCounts does not
    // compile until it is handled here.
    const auto [others, damaged, dimensionBlocks, lost] = counts;

    CadDxfReadResult read = ReadDxfBytes(bytes.mid(at), options);
    if (read.drawing) {
        CadSkipped& skipped = read.drawing->Skipped();
        skipped.CountOther({}, others);
        skipped.damagedRecords += damaged;
        skipped.unreadDimensionBlocks += dimensionBlocks;
        skipped.lostObjects += lost;
        // With 3 inserts of no name and 1 of a missing "DOOR", unreadBlocks grows by 3 and only
        // "DOOR" stays listed.
        const auto unnamed = skipped.missingBlocks.find(QString());
        if (unnamed != skipped.missingBlocks.end()) {
            skipped.unreadBlocks += unnamed->second;
            skipped.missingBlocks.erase(unnamed);
        }
    }
    return read;
}
