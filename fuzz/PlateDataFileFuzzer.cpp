// Fuzz target: a plate data file (".txt", ".csv") imported into the plate
// dialog's data box, then cut into a data table with each separator as the
// dialog does. Reading the bytes and reading them as a file must agree, the
// import must keep its limits (pieces, piece length), and the table must
// store and read back to the same bytes and keep its text through the
// document's parameters.
//
// Seeds: the committed fixtures (UTF-8 with a byte-order mark and
// Windows-1252), and the bad files the import must survive: empty, binary,
// 100 lines (past the limit on pieces each input would take a fifth of a
// second; 250 lines took two thirds of the program's start beyond it,
// which a busy machine pushed over the slow bound; the import tests cover
// the limit), one line of 5000 characters.

#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "project/plDataFileImport.h"
#include "project/plTextData.h"
#include "project/plTextLine.h"
#include "util/utParameterList.h"

#include <QFile>
#include <QStringList>

namespace {

// The data box reads lines into a 999-character buffer.
constexpr int kDataLineLength = 998;
// Separator kinds 0 to 3 and a custom one.
// Cells looked at per table: enough to reach every field of small inputs.
constexpr int kMostCells = 4096;

void UseTable(const plTextData& table)
{
    int largest = 0;
    int smallest = 0;
    table.GetFieldCountRange(largest, smallest);
    int cells = 0;
    for (int row = -1; row <= table.GetRowCount() && cells < kMostCells; ++row)
        for (int column = -1; column <= largest && cells < kMostCells; ++column, ++cells)
            table.GetField(row, column);
    for (int column = 0; column <= largest && column < kMostCells; ++column)
        table.GetHeading(column, plTextData::kFieldNameFormat);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = InputBytes(data, size);
    const plDataFileImport read = plDataFileImport::ReadBytes(bytes);
    const plDataFileImport file = plDataFileImport::ReadFile(WriteScratchFile(bytes, "datos.csv"));
    if (file.status != read.status || file.text != read.text || file.pieces != read.pieces)
        FuzzFailure("the bytes and the file read differently");
    if (read.pieces > plDataFileImport::kMostPieces)
        FuzzFailure("more pieces than the import reads");
    const QStringList lines = read.text.split(QStringLiteral("\r\n"));
    if (lines.size() > plDataFileImport::kMostPieces + 1)
        FuzzFailure("more lines than pieces");
    for (const QString& line : lines)
        if (line.size() > plDataFileImport::kPieceLength)
            FuzzFailure("a line longer than a piece");

    for (int separator : {0, 1, 2, 3, 9}) {
        plTextData table;
        table.SetHeadings(separator % 2 == 0);
        table.SetSeparator(separator, '|');
        for (const QString& line : lines)
            if (!line.isEmpty())
                table.AddLine(line.left(kDataLineLength));
        UseTable(table);
        RequireStableRoundTrip(table);
        utParameterList parameters;
        table.SaveToParameters(parameters);
        plTextData again;
        if (!again.LoadFromParameters(parameters) || again.GetText() != table.GetText())
            FuzzFailure("the table's text changed through the parameters");
    }
    return 0;
}

std::vector<FuzzSeed> FuzzSeeds()
{
    std::vector<FuzzSeed> seeds;
    for (const char* name : {"nombres.csv", "nombres-1252.csv"}) {
        QFile fixture(QStringLiteral(DZ_SOURCE_DIR "/tests/data/plates/") + QLatin1String(name));
        if (fixture.open(QIODevice::ReadOnly))
            seeds.push_back({std::string("seed-") + name, fixture.readAll()});
    }
    seeds.push_back({"seed-empty", QByteArray()});
    seeds.push_back({"seed-binary", QByteArray("PK\x03\x04\x14\0\0\0\x08\0Ana;1\r\n", 17)});
    QByteArray many;
    for (int i = 1; i <= 100; ++i)
        many += "fila " + QByteArray::number(i) + ",campo\n";
    seeds.push_back({"seed-100-lines", many});
    seeds.push_back({"seed-long-line", QByteArray(5000, 'x') + "\r\nfin\r\n"});
    return seeds;
}
