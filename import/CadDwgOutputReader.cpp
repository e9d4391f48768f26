#include "import/CadDwgOutputReader.h"

#include "import/CadStrings.h"

#include <QList>

using dz::import::CadString;

namespace {

// The converter's two opening comments, each a "999" pair.
constexpr int kBannerLines = 4;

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

} // namespace

CadDxfReadResult dz::import::ReadDwgConverterOutput(const QByteArray& bytes, const CadDxfReadOptions& options)
{
    qsizetype at = 0;
    QByteArray lines[kBannerLines];
    for (QByteArray& line : lines)
        if (!NextLine(bytes, at, line))
            return Damaged();
    if (lines[0].trimmed() != "999" || lines[1] != kDwgStreamFormat)
        return Damaged();
    if (lines[2].trimmed() != "999" || !lines[3].startsWith("others "))
        return Damaged();
    const QByteArray count = lines[3].mid(7);
    bool ok = false;
    const int others = count.toInt(&ok);
    if (!ok || count.isEmpty() || count.front() < '0' || count.front() > '9' || others < 0 || others > kMaxOtherCount)
        return Damaged();

    CadDxfReadResult read = ReadDxfBytes(bytes.mid(at), options);
    if (read.drawing) {
        CadSkipped& skipped = read.drawing->Skipped();
        skipped.CountOther({}, others);
        const auto unnamed = skipped.missingBlocks.find(QString());
        if (unnamed != skipped.missingBlocks.end()) {
            skipped.unreadBlocks += unnamed->second;
            skipped.missingBlocks.erase(unnamed);
        }
    }
    return read;
}
