// Plate data: lines cut into fields, the table with its heading line, its
// stored form against bytes built by hand, its parameter and profile keys,
// the layout records' keys with their unit conversion, and the import of
// data files (UTF-8 and Windows-1252, long lines, many lines, binary).

#include "platform/ArchiveException.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"
#include "tests/support/ArchiveRoundTrip.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/TempFolder.h"
#include "project/plDataFileImport.h"
#include "project/plPlateLayoutData.h"
#include "project/plTextData.h"
#include "project/plTextLine.h"
#include "util/MetricUnits.h"
#include "util/ProfileSettings.h"
#include "util/utParameter.h"
#include "util/utParameterList.h"

#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

#include <variant>

using namespace dz::util;

namespace {

// Follows plate data from one line of text to a whole file: plTextLine cuts a line into fields,
// plTextData holds the lines and their heading, plPlateLayoutData keeps the sizes, and
// plDataFileImport turns bytes into text. The stored forms are compared with tables or bytes
// written by hand and then read back, so a mistake shared by writer and reader still shows. The
// unit of measure is shared state that UnitsScope switches, and it has to be set before a layout
// is saved or loaded. DataFile builds its path from the source folder, so the tests do not depend
// on the working directory.
QString DataFile(const char* name)
{
    return QStringLiteral(DZ_SOURCE_DIR "/tests/data/plates/") + QLatin1String(name);
}

// One entry of a parameter list as the tables below spell it.
using Value = std::variant<int, bool, double, QString>;
struct Entry {
    QString name;
    Value value;
};

// Keeps the list's order and the kind of each value. Two variants are equal only when they hold
// the same alternative, so an integer 1 does not pass for true. Types other than the three named
// come out as strings.
std::vector<Entry> EntriesOf(const utParameterList& list)
{
    std::vector<Entry> entries;
    for (const auto& p : list.Entries()) {
        switch (p->GetType()) {
        case utp_Int: entries.push_back({p->GetName(), p->GetInt()}); break;
        case utp_Bool: entries.push_back({p->GetName(), p->GetBool()}); break;
        case utp_Double: entries.push_back({p->GetName(), p->GetDouble()}); break;
        default: entries.push_back({p->GetName(), p->GetString()}); break;
        }
    }
    return entries;
}

void ExpectEntries(const utParameterList& list, const std::vector<Entry>& expected)
{
    const std::vector<Entry> entries = EntriesOf(list);
    // Both lists are indexed by one counter below, so differing sizes must end the check here. The
    // order of the entries is compared along with their names and values.
    ASSERT_EQ(entries.size(), expected.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].name, expected[i].name) << i;
        EXPECT_EQ(entries[i].value, expected[i].value) << expected[i].name.toStdString();
    }
}

// Puts a fixed answer in place of the current source of the metric setting for one scope.
// SetMetricUnitsSource hands back the source it replaces, which the destructor puts in again.
// Scopes may therefore be nested, as in the layout tests, where the inner one ends first and
// brings back the outer one's answer.
class UnitsScope {
public:
    explicit UnitsScope(bool metric) : previous_(SetMetricUnitsSource([metric] { return metric; })) {}
    ~UnitsScope() { SetMetricUnitsSource(std::move(previous_)); }

private:
    std::function<bool()> previous_;
};

TEST(PlateTextLine, FieldsAreExactlyTheTextBetweenSeparators)
{
    struct Case {
        const char* text;
        int kind;
        int custom;
        QStringList fields;
    };
    // A separator ends a field, so nothing is added after a last one: "a,b," has two fields, "," a
    // single empty one and an empty line none. Quotes have no meaning and blanks are not trimmed.
    // Kind 7 is none of the named kinds and uses the custom code, 124 being '|'; -5 is no
    // character, so that line stays whole.
    const Case cases[] = {
        {"a,,b", plTextLine::kComma, 0, {"a", "", "b"}},
        {"a,b,", plTextLine::kComma, 0, {"a", "b"}},
        {",a", plTextLine::kComma, 0, {"", "a"}},
        {"Ana, Pérez", plTextLine::kComma, 0, {"Ana", " Pérez"}},
        {"\"Ana, Pérez\",3", plTextLine::kComma, 0, {"\"Ana", " Pérez\"", "3"}},
        {"a\tb c", plTextLine::kTab, 0, {"a", "b c"}},
        {"Ana;Pérez;Madrid", plTextLine::kSemicolon, 0, {"Ana", "Pérez", "Madrid"}},
        {"a b  c", plTextLine::kSpace, 0, {"a", "b", "", "c"}},
        {"a|b,c", 7, 124, {"a", "b,c"}},
        {"a|b", 7, -5, {"a|b"}},
        {",", plTextLine::kComma, 0, {""}},
        {"", plTextLine::kComma, 0, {}},
    };
    for (const Case& c : cases) {
        const plTextLine line(QString::fromUtf8(c.text), c.kind, c.custom);
        EXPECT_EQ(line.GetFields(), c.fields) << c.text;
    }
}

TEST(PlateTextData, RowsFieldsAndHeadings)
{
    plTextData data;
    data.SetHeadings(true);
    // The heading is an ordinary line in the table, but rows are counted from the line after it.
    // An empty line is refused and leaves the table as it was.
    EXPECT_TRUE(data.AddLine(QStringLiteral("Nombre,  ,Ciudad")));
    EXPECT_EQ(data.GetRowCount(), 0) << "a heading line alone is no row";
    EXPECT_FALSE(data.AddLine(QString()));
    data.AddLine(QStringLiteral("Ana,Pérez,Madrid"));
    data.AddLine(QStringLiteral("Luis"));
    EXPECT_EQ(data.GetRowCount(), 2);
    EXPECT_EQ(data.GetField(0, 1), QStringLiteral("Pérez"));
    EXPECT_EQ(data.GetField(1, 2), QString()) << "a short row still counts";
    EXPECT_EQ(data.GetField(2, 0), QString());
    EXPECT_EQ(data.GetField(0, -1), QString());
    EXPECT_EQ(data.GetHeading(0, plTextData::kFieldNameFormat), QStringLiteral("Nombre"));
    // The second heading holds only blanks and the fourth does not exist; both fall back to the
    // format filled with the index, counted from 0.
    EXPECT_EQ(data.GetHeading(1, plTextData::kFieldNameFormat), QStringLiteral("Campo 1"));
    EXPECT_EQ(data.GetHeading(3, plTextData::kFieldNameFormat), QStringLiteral("Campo 3"));
    int largest = 0;
    int smallest = 0;
    // "Ana" has three fields and "Luis" one, which gives the range 3 to 1.
    data.GetFieldCountRange(largest, smallest);
    EXPECT_EQ(largest, 3);
    EXPECT_EQ(smallest, 1);
    // Changing the separator cuts the lines already held once more. None of them contains a
    // semicolon, so field 0 becomes the whole line, while GetText still returns the lines as they
    // were added, heading included.
    EXPECT_TRUE(data.SetSeparator(plTextLine::kSemicolon, 124));
    EXPECT_EQ(data.GetField(0, 0), QStringLiteral("Ana,Pérez,Madrid"));
    EXPECT_EQ(data.GetText(), QStringLiteral("Nombre,  ,Ciudad\r\nAna,Pérez,Madrid\r\nLuis\r\n"));
    data.SetHeadings(false);
    EXPECT_EQ(data.GetHeading(0, plTextData::kFieldNameFormat), QStringLiteral("Campo 0"));

    plTextData empty;
    // Both variables still hold 3 and 1 from above, so the zeros show that the call writes them
    // for an empty table too.
    empty.GetFieldCountRange(largest, smallest);
    EXPECT_EQ(largest, 0);
    EXPECT_EQ(smallest, 0);
    EXPECT_EQ(empty.GetRowCount(), 0);
}

// Appends what follows a line's class tag: version 1, the whole text, the number of fields and the
// fields. Text and fields are both stored, so the caller must pass fields that match the text. The
// same builder is returned.
ByteBuilder& LineBytes(ByteBuilder& b, std::string_view text, std::initializer_list<std::string_view> fields)
{
    b.i32(1).shortString(text).i32(static_cast<std::int32_t>(fields.size()));
    for (std::string_view field : fields)
        b.shortString(field);
    return b;
}

TEST(PlateTextData, TheStoredFormIsTheBytesBuiltByHand)
{
    plTextData data;
    data.SetHeadings(true);
    data.SetSeparator(plTextLine::kSemicolon, 124);
    data.AddLine(QStringLiteral("Nombre;Num"));
    data.AddLine(QStringLiteral("Ana;1"));
    data.AddLine(QStringLiteral("Luis;2"));
    ByteBuilder b;
    // After the class come version 1, the heading flag, the separator kind 2 for the semicolon,
    // the custom code and the number of lines. The heading line is among the 3.
    b.newClass("plTextData").i32(1).u8(1).i32(2).i32(124).i32(3);
    b.newClass("plTextLine");
    LineBytes(b, "Nombre;Num", {"Nombre", "Num"});
    // Classes and objects share one numbering: plTextData takes 1, its object 2 and plTextLine 3.
    // Later lines name their class by that index with the top bit set, 0x8003, instead of writing
    // it out again.
    b.u16(0x8003);
    LineBytes(b, "Ana;1", {"Ana", "1"});
    b.u16(0x8003);
    LineBytes(b, "Luis;2", {"Luis", "2"});
    EXPECT_EQ(StoreObject(data), QByteArray(b)) << HexDump(StoreObject(data));
    const auto loaded = LoadObject<plTextData>(b);
    EXPECT_EQ(loaded->GetRowCount(), 2);
    EXPECT_EQ(loaded->GetField(1, 0), QStringLiteral("Luis"));
    EXPECT_EQ(loaded->GetSeparatorKind(), plTextLine::kSemicolon);
}

TEST(PlateTextData, WrongVersionsAndImpossibleCountsAreRefused)
{
    struct Case {
        QByteArray bytes;
        const char* text;
    };
    // The bytes stop right after the version. The check must come before the next field is read,
    // or the end of the data would raise a different error. One case is above the known version 1,
    // the other below it.
    const Case cases[] = {
        {ByteBuilder().newClass("plTextData").i32(2), "plTextData::Serialize - wrong version"},
        {ByteBuilder().newClass("plTextLine").i32(0), "plTextLine::Serialize - wrong version"},
    };
    for (const Case& c : cases) {
        CMemFile file(c.bytes);
        CArchive ar(file, CArchive::load);
        try {
            ar.ReadOwnedObject(nullptr);
            // Reached only when nothing was thrown. An exception of another type is not caught
            // here and fails the test by itself.
            ADD_FAILURE() << c.text;
        } catch (const StringException& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
    }
    // One record claims 900000000 lines with none behind it, the other -1 fields. Such counts end
    // in an ArchiveException, a different type from the StringException used for versions.
    for (const QByteArray& bytes :
         {QByteArray(ByteBuilder().newClass("plTextData").i32(1).u8(0).i32(0).i32(124).i32(900000000)),
          QByteArray(ByteBuilder().newClass("plTextLine").i32(1).shortString("a").i32(-1))}) {
        CMemFile file(bytes);
        CArchive ar(file, CArchive::load);
        EXPECT_THROW(ar.ReadOwnedObject(nullptr), ArchiveException);
    }
}

TEST(PlateTextData, ParameterAndProfileKeysAreTheTablesWrittenByHand)
{
    plTextData data;
    data.SetHeadings(true);
    data.SetSeparator(plTextLine::kTab, 35);
    data.AddLine(QStringLiteral("Nombre"));
    data.AddLine(QStringLiteral("Pérez"));
    utParameterList parameters;
    data.SaveToParameters(parameters);
    // In the parameters a line ends with a bare line feed, not the \r\n of GetText, and the
    // heading is the first line. The custom code 35 is kept although the tab is the separator in
    // use.
    ExpectEntries(parameters, {{"_pltdVersion", 1},
                               {"_plpldFirstLineIsHeadings", true},
                               {"_plpldSeparator", 1},
                               {"_plpldCustomSeparator", 35},
                               {"_plpldData", QStringLiteral("Nombre\nPérez\n")}});

    // Reading appends; text after the last line feed is no line, empty
    // pieces are refused.
    parameters.SetString(QStringLiteral("_plpldData"), QStringLiteral("Uno\n\nDos\nTres"));
    plTextData read;
    read.AddLine(QStringLiteral("held"));
    ASSERT_TRUE(read.LoadFromParameters(parameters));
    EXPECT_EQ(read.GetText(), QStringLiteral("held\r\nUno\r\nDos\r\n"));
    EXPECT_TRUE(read.GetHeadings());
    utParameterList none;
    // A list without the table's keys gives false.
    EXPECT_FALSE(read.LoadFromParameters(none));

    ScopedTestProfile profile;
    data.SaveSettings(QStringLiteral("PlateLayoutDialog"));
    QSettings ini(profile.iniPath(), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("PlateLayoutDialog"));
    // The profile holds the settings only: there is no key for the lines themselves. The names
    // also lack the underscore the parameter keys start with.
    EXPECT_EQ(ini.childKeys(), (QStringList{"pltdCustomSeparator", "pltdFirstLineIsHeadings", "pltdSeparator",
                                            "pltdVersion"}));
    plTextData settings;
    settings.LoadSettings(QStringLiteral("PlateLayoutDialog"));
    EXPECT_TRUE(settings.GetHeadings());
    EXPECT_EQ(settings.GetSeparatorKind(), plTextLine::kTab);
    EXPECT_EQ(settings.GetCustomSeparator(), 35);
}

// The numbers all differ, so two swapped keys show up. The margins are filled by position: left,
// right, top, bottom, then the spacing in x and y. The record names no unit; the numbers count in
// whichever unit is in force when it is saved.
plPlateLayoutData SampleLayout()
{
    plPlateLayoutData layout;
    layout.sheetWidth = 300;
    layout.sheetHeight = 200;
    layout.plateWidth = 40;
    layout.plateHeight = 15;
    layout.margins = {10, 11, 12, 13, 5, 6};
    layout.platesX = 3;
    layout.platesY = 2;
    return layout;
}

TEST(PlateLayout, ParameterKeysAreTheTableWrittenByHand)
{
    // Has to stand before the save, because the two InMM entries take their value from the unit in
    // force at that moment.
    const UnitsScope metric(true);
    utParameterList parameters;
    SampleLayout().SaveToParameters(parameters);
    // The margins write their own version and unit flag, in the middle of the layout's entries, so
    // the order of this table matters.
    ExpectEntries(parameters, {{"_plpldVersion", 1},
                               {"_plpldInMM", true},
                               {"_plmVersion", 1},
                               {"_plmInMM", true},
                               {"_plmMarginLeft", 10.0},
                               {"_plmMarginRight", 11.0},
                               {"_plmMarginTop", 12.0},
                               {"_plmMarginBottom", 13.0},
                               {"_plmMarginXSpacing", 5.0},
                               {"_plmMarginYSpacing", 6.0},
                               {"_plpldSheetWidth", 300.0},
                               {"_plpldSheetHeight", 200.0},
                               {"_plpldPlateWidth", 40.0},
                               {"_plpldPlateHeight", 15.0},
                               {"_plpldNumPlatesX", 3},
                               {"_plpldNumPlatesY", 2}});
    plPlateLayoutData read;
    ASSERT_TRUE(read.LoadFromParameters(parameters));
    EXPECT_EQ(read, SampleLayout());

    // Millimetres read into an inch document.
    const UnitsScope inches(false);
    plPlateLayoutData converted;
    ASSERT_TRUE(converted.LoadFromParameters(parameters));
    // The list still says millimetres while inches are now in force, so lengths are converted: 300
    // mm become about 11.81 inches. The margins convert as well, but the number of plates is no
    // length and stays 3.
    EXPECT_DOUBLE_EQ(converted.sheetWidth, 300 * 0.03937007874);
    EXPECT_DOUBLE_EQ(converted.plateHeight, 15 * 0.03937007874);
    EXPECT_DOUBLE_EQ(converted.margins.ySpacing, 6 * 0.03937007874);
    EXPECT_EQ(converted.platesX, 3);
    utParameterList none;
    EXPECT_FALSE(converted.LoadFromParameters(none));
    plMargins margins;
    EXPECT_FALSE(margins.LoadFromParameters(none));
}

TEST(PlateLayout, ProfileKeysAreTheTableWrittenByHand)
{
    // Saved while inches are in force, the sample's 300 means 300 inches. Read back below under
    // millimetres, it becomes 300 * 25.4 = 7620, and the left margin of 10 becomes 254.
    const UnitsScope inches(false);
    ScopedTestProfile profile;
    SampleLayout().SaveSettings(QStringLiteral("PlateLayoutDialog"));
    QSettings ini(profile.iniPath(), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("PlateLayoutDialog"));
    QStringList keys = ini.childKeys();
    // Sorted so that the comparison does not depend on the order in which the settings list their
    // keys.
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"plmInMM", "plmMarginBottom", "plmMarginLeft", "plmMarginRight", "plmMarginTop",
                                 "plmMarginXSpacing", "plmMarginYSpacing", "plmVersion", "plpldInMM",
                                 "plpldNumPlatesX", "plpldNumPlatesY", "plpldPlateHeight", "plpldPlateWidth",
                                 "plpldSheetHeight", "plpldSheetWidth", "plpldVersion"}));
    // The default passed in is true, so false can only come from the stored key.
    EXPECT_FALSE(GetProfileBool(QStringLiteral("PlateLayoutDialog"), QStringLiteral("plpldInMM"), true));
    const UnitsScope metric(true);
    plPlateLayoutData read;
    read.LoadSettings(QStringLiteral("PlateLayoutDialog"));
    EXPECT_DOUBLE_EQ(read.sheetWidth, 300 * 25.4);
    EXPECT_DOUBLE_EQ(read.margins.left, 10 * 25.4);
}

// Builds text in the form the import returns: \r\n after each line, the last one included.
QString Lines(std::initializer_list<const char*> lines)
{
    QString text;
    for (const char* line : lines)
        text += QString::fromUtf8(line) + QStringLiteral("\r\n");
    return text;
}

TEST(PlateDataFile, BothEncodingsOfTheFixtureReadTheSameText)
{
    const QString expected = Lines({"Nombre;Apellido;Ciudad", "Ana;Pérez;Madrid", "Luis;García;Sevilla",
                                    "Marta;López;Valencia", "Jorge;Martín;Bilbao", "Elena;Sánchez;Toledo",
                                    "Pablo;Díaz;Burgos", "Sofía;Ruiz;Cádiz"});
    // The second file holds the same names in Windows-1252, so equal text shows that the encoding
    // is told from the bytes. Both give 8 pieces, the heading and seven people.
    for (const char* name : {"nombres.csv", "nombres-1252.csv"}) {
        const plDataFileImport read = plDataFileImport::ReadFile(DataFile(name));
        EXPECT_EQ(read.status, plDataFileImport::Status::kRead) << name;
        EXPECT_EQ(read.text, expected) << name;
        EXPECT_EQ(read.pieces, 8) << name;
    }
    // A file that is not there has a status of its own and is not taken for an empty one, which
    // reads well with 0 pieces.
    EXPECT_EQ(plDataFileImport::ReadFile(DataFile("absent.csv")).status, plDataFileImport::Status::kCannotOpen);
}

TEST(PlateDataFile, PiecesLimitsAndBadFiles)
{
    QByteArray many;
    // More lines than the import takes: it stops after 1001 pieces, and the status still says the
    // file was read.
    for (int i = 1; i <= 2000; ++i)
        many += "fila " + QByteArray::number(i) + "\n";
    QByteArray longLine(5000, 'x');
    longLine += "\n";
    struct Case {
        const char* what;
        QByteArray bytes;
        plDataFileImport::Status status;
        int pieces;
        int lines;
    };
    // Pieces count what was taken from the file, lines what was kept: the three blank lines give 3
    // pieces and no line. A piece holds at most 998 characters, so 5000 make five full ones and a
    // rest of 10, six in all. The binary sample needs its length spelled out, because it contains
    // zero bytes that would end the literal early.
    const Case cases[] = {
        {"empty", QByteArray(), plDataFileImport::Status::kRead, 0, 0},
        {"blank lines", "  \r\n\t\n\n", plDataFileImport::Status::kRead, 3, 0},
        {"binary", QByteArray("PK\x03\x04\0\0\x08\0", 8), plDataFileImport::Status::kNotText, 0, 0},
        {"2000 lines", many, plDataFileImport::Status::kRead, 1001, 1001},
        {"one 5000-character line", longLine, plDataFileImport::Status::kRead, 6, 6},
        {"no line end", "Ana;1", plDataFileImport::Status::kRead, 1, 1},
        {"Windows-1252", "P\xe9rez\r\n", plDataFileImport::Status::kRead, 1, 1},
        {"cut UTF-8", "P\xc3", plDataFileImport::Status::kRead, 1, 1},
    };
    for (const Case& c : cases) {
        const plDataFileImport read = plDataFileImport::ReadBytes(c.bytes);
        EXPECT_EQ(read.status, c.status) << c.what;
        EXPECT_EQ(read.pieces, c.pieces) << c.what;
        EXPECT_EQ(read.text.count(QStringLiteral("\r\n")), c.lines) << c.what;
    }
    const plDataFileImport many1001 = plDataFileImport::ReadBytes(many);
    EXPECT_TRUE(many1001.text.endsWith(QStringLiteral("fila 1001\r\n")));
    const plDataFileImport pieces = plDataFileImport::ReadBytes(longLine);
    EXPECT_TRUE(pieces.text.startsWith(QString(998, QLatin1Char('x')) + QStringLiteral("\r\n")));
    // A single 0xE9 with an ordinary letter after it is no valid UTF-8, so the bytes are read as
    // Windows-1252, where it is é. The line end missing from the input is added.
    EXPECT_EQ(plDataFileImport::ReadBytes("P\xe9rez").text, QStringLiteral("Pérez\r\n"));
    // 0xC3 opens a two-byte UTF-8 character whose second byte does not come. The text falls back
    // to Windows-1252 in the same way, and there the byte is Ã.
    EXPECT_EQ(plDataFileImport::ReadBytes("P\xc3").text, QStringLiteral("PÃ\r\n"));
}

} // namespace
