// Fuzz target: the reader of the DWG converter's output (its five opening
// comments, then DXF text). Rules no sanitizer sees: a stream is read only
// under the converter's format line; what the converter left out, as its
// counts say (entities it could not give, damaged records, dimensions whose
// block it could not tell, objects lost), is among what the drawing left
// out; an insert naming no block is the conversion's failure, never a block
// the drawing lacks; every entity read converts to contours or is refused.
//
// Seeds: the converter's output for the small drawings of tests/data/dwg,
// and for damaged copies (of the old ones a record with a field that is no
// finite number, a block table of no entries or read from a moved address,
// records whose option bits announce fields they do not hold, a vertex
// sequence broken by a vertex turned line; of newer ones an object whose
// check word fails, an object of size 0, an object map entry moved),
// written by running it (node and its package, staged with the build).

#include "fuzz/FuzzCadEntities.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "import/CadDwgConverter.h"
#include "import/CadDwgOutputReader.h"
#include "tests/support/DamagedDwgCopy.h"
#include "tests/support/DamagedOldDwg.h"

#include <QDir>
#include <QList>

#include <limits>

using namespace dz::import;

namespace {

// The converter's opening lines as the reader splits them: each up to its
// "\n" without a "\r" before it, however long (a first line of "999"
// and blanks is still the comment's code).
QList<QByteArray> OpeningLines(const QByteArray& bytes, int count)
{
    QList<QByteArray> lines;
    qsizetype at = 0;
    while (lines.size() < count) {
        const qsizetype end = bytes.indexOf('\n', at);
        if (end < 0)
            break;
        QByteArray line = bytes.mid(at, end - at);
        if (line.endsWith('\r'))
            line.chop(1);
        lines << line;
        at = end + 1;
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = InputBytes(data, size);
    CadDxfReadResult read = ReadDwgConverterOutput(bytes);
    if (!read.drawing) {
        if (read.reason.isEmpty())
            FuzzFailure("a refusal without its reason");
        return 0;
    }
    const QList<QByteArray> head = OpeningLines(bytes, 10);
    if (head.size() < 10 || head[1] != kDwgStreamFormat)
        FuzzFailure("a stream read without the converter's format line");
    const auto count = [&](int line) { return head[line].mid(head[line].indexOf(' ') + 1).toInt(); };
    const CadSkipped& skipped = read.drawing->Skipped();
    const auto unknown = skipped.others.find({});
    if ((unknown == skipped.others.end() ? 0 : unknown->second) < count(3))
        FuzzFailure("the converter's count of entities left out was lost");
    if (skipped.damagedRecords < count(5))
        FuzzFailure("the converter's count of damaged records was lost");
    if (skipped.unreadDimensionBlocks < count(7))
        FuzzFailure("the converter's count of dimensions without their block was lost");
    if (skipped.lostObjects < count(9))
        FuzzFailure("the converter's count of lost objects was lost");
    if (skipped.missingBlocks.count(QString()) != 0)
        FuzzFailure("an insert naming no block blamed on the drawing");
    ReadCadEntities(*read.drawing);
    return 0;
}

std::vector<FuzzSeed> FuzzSeeds()
{
    using namespace dz::test;
    const char* const drawings[] = {"sample_2000",   "2000_entities-2d", "2007_Arc",        "2007_Ellipse",
                                    "2007_Polyline", "2007_Text",        "2010_gh209_1",    "2010_Leader",
                                    "2018_Helix",    "r2.10_entities",   "r11_entities-2d", "r10_entities",
                                    "r2.6_dim",      "r1.4_entities"};
    const QByteArray r11Drawing = DwgDrawing("r11_entities-2d");
    CadDwgConverterOptions options = CadDwgConverterOptions::FromProgram(QStringLiteral(DZ_STAGE_DIR), nullptr);
    const auto newer = [&](const char* drawing, const char* damage, const char* type) {
        const QByteArray copy = DamagedDwgCopy(options.nodeProgram, "DamagedDwgObjects.mjs", drawing,
                                               {QLatin1String(damage), QLatin1String(type)});
        if (copy.isEmpty())
            FuzzFailure("a damaged copy of a DWG drawing could not be made");
        return copy;
    };
    const std::pair<const char*, QByteArray> damaged[] = {
        {"damaged-r11-insert",
         WithCheckWord(Patched(r11Drawing, r11::kInsertPoint, StoredDouble(std::numeric_limits<double>::quiet_NaN())),
                       r11::kInsert)},
        {"damaged-r11-block-table", Patched(r11Drawing, r11::kBlockCount, QByteArray(2, '\0'))},
        {"damaged-r11-block-table-moved",
         WithBlockTableMoved(r11Drawing, r11::kBlockTableAddress, r11::kBlockEntrySize, 1)},
        {"damaged-r11-text-options",
         WithCheckWord(Patched(r11Drawing, r11::kTextOptions, QByteArray("\x61\x00", 2)), r11::kText)},
        {"damaged-r11-vertex-options",
         WithCheckWord(Patched(r11Drawing, r11::kFirstVertex + 6, QByteArray("\xff\xff", 2)), r11::kFirstVertex)},
        {"damaged-r11-vertex-sequence",
         WithCheckWord(Patched(r11Drawing, r11::kSecondVertex, RecordKind(1)), r11::kSecondVertex)},
        {"damaged-2000-polyline-bit", newer("sample_2000", "object-bit", "77")},
        {"damaged-2000-line-size-0", newer("sample_2000", "object-size-0", "19")},
        {"damaged-2000-circle-moved", newer("sample_2000", "map-entry-moved", "18")}};
    options.timeLimitSeconds = CadDwgConverterOptions::kDefaultTimeLimitSeconds;
    options.memoryLimitMegabytes = CadDwgConverterOptions::kDefaultMemoryLimitMegabytes;
    std::vector<FuzzSeed> seeds;
    const auto convert = [&](const std::string& name, const QString& path) {
        const CadDwgConversion conversion = ConvertDwg(path, options);
        if (conversion.outcome != CadDwgOutcome::converted)
            FuzzFailure("the DWG converter did not run (node and its package are installed by scripts/install-deps.sh)");
        seeds.push_back({name, conversion.output});
    };
    for (const char* drawing : drawings)
        convert(std::string("seed-") + drawing,
                QStringLiteral(DZ_SOURCE_DIR "/tests/data/dwg/%1.dwg").arg(QLatin1String(drawing)));
    for (const auto& [name, bytes] : damaged)
        convert(std::string("seed-") + name, WriteScratchFile(bytes, ".dwg"));
    return seeds;
}
