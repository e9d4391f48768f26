// Fuzz target: the reader of the DWG converter's output (its two opening
// comments, then DXF text). Rules no sanitizer sees: a stream is read only
// under the converter's format line; the entities the converter could not
// give, as its count says, are among those the drawing left out; an insert
// naming no block is the conversion's failure, never a block the drawing
// lacks; every entity read converts to contours or is refused.
//
// Seeds: the converter's output for the small drawings of tests/data/dwg,
// written by running it (node and its package, staged with the build).

#include "fuzz/FuzzCadEntities.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "import/CadDwgConverter.h"
#include "import/CadDwgOutputReader.h"

#include <QDir>
#include <QList>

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
    const QList<QByteArray> head = OpeningLines(bytes, 4);
    if (head.size() < 4 || head[1] != kDwgStreamFormat)
        FuzzFailure("a stream read without the converter's format line");
    const auto& others = read.drawing->Skipped().others;
    const auto unknown = others.find({});
    if ((unknown == others.end() ? 0 : unknown->second) < head[3].mid(7).toInt())
        FuzzFailure("the converter's count of entities left out was lost");
    if (read.drawing->Skipped().missingBlocks.count(QString()) != 0)
        FuzzFailure("an insert naming no block blamed on the drawing");
    ReadCadEntities(*read.drawing);
    return 0;
}

std::vector<FuzzSeed> FuzzSeeds()
{
    const char* const drawings[] = {"sample_2000",   "2000_entities-2d", "2007_Arc",       "2007_Ellipse",
                                    "2007_Polyline", "2007_Text",        "2010_gh209_1",   "r2.10_entities",
                                    "r11_entities-2d", "r1.4_entities"};
    CadDwgConverterOptions options = CadDwgConverterOptions::FromProgram(QStringLiteral(DZ_STAGE_DIR), nullptr);
    options.timeLimitSeconds = CadDwgConverterOptions::kDefaultTimeLimitSeconds;
    options.memoryLimitMegabytes = CadDwgConverterOptions::kDefaultMemoryLimitMegabytes;
    std::vector<FuzzSeed> seeds;
    for (const char* drawing : drawings) {
        const QString path = QStringLiteral(DZ_SOURCE_DIR "/tests/data/dwg/%1.dwg").arg(QLatin1String(drawing));
        const CadDwgConversion conversion = ConvertDwg(path, options);
        if (conversion.outcome != CadDwgOutcome::converted)
            FuzzFailure("the DWG converter did not run (node and its package are installed by scripts/install-deps.sh)");
        seeds.push_back({std::string("seed-") + drawing, conversion.output});
    }
    return seeds;
}
