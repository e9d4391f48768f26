// Fuzz target: the header scan of a file to import and the copy that writes
// the named procsets in after its first line, with the procsets the
// program ships. A copy that succeeds starts with the source's first line
// and ends with the rest of the source.
//
// Seeds: the PostScript import's test drawings (tools/MakePostScriptFixtures),
// among them an Illustrator file that names four procsets, a DOS EPS and
// the drawings of bitmap fonts and of names.

#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "import/PScriptHeader.h"
#include "tools/MakePostScriptFixtures/PostScriptFixtures.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray source = InputBytes(data, size);
    const std::optional<PScriptHeaderScan> scan = dz::import::ScanPostScriptHeader(source);
    if (!scan)
        return 0;
    if (scan->separator.isEmpty() || scan->separator.size() > 2)
        FuzzFailure("a scan that succeeds has a line separator of one or two bytes");
    QBuffer in;
    in.setData(source);
    in.open(QIODevice::ReadOnly);
    QByteArray copy;
    QBuffer out(&copy);
    out.open(QIODevice::WriteOnly);
    const PScriptCopyResult result =
        dz::import::WriteProcsetCopy(in, out, *scan, QStringLiteral(DZ_SOURCE_DIR "/data/PSInclude"));
    if (result.status != PScriptCopyResult::ok)
        return 0;
    const qsizetype firstLine = source.indexOf(scan->separator[0]) + scan->separator.size();
    if (!copy.startsWith(source.left(firstLine)) || !copy.endsWith(source.mid(firstLine)) ||
        copy.size() < source.size())
        FuzzFailure("the copy keeps the source around the procsets");
    return 0;
}

std::vector<FuzzSeed> FuzzSeeds()
{
    std::vector<FuzzSeed> seeds;
    for (const PostScriptFixture& fixture : PostScriptFixtures())
        seeds.push_back({"seed-" + fixture.name, QByteArray::fromStdString(fixture.bytes)});
    return seeds;
}
