// Variables in text: the scan of a text block for !!name!! markers, the
// values a variable is given (texts, numbers, counters) and the stored
// forms of a variable and of the list of them, against bytes built by hand.

#include "platform/ArchiveException.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"
#include "tests/support/ArchiveRoundTrip.h"
#include "tests/support/ByteBuilder.h"
#include "text/tests/support/TextFixtures.h"
#include "text/txtBlock.h"
#include "text/txtVariable.h"
#include "text/txtVariableList.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The fields differ from one another, so a swapped field or byte order shows up in the stored
// bytes. VariableBody writes the same numbers.
GUID BlockId()
{
    GUID id;
    id.Data1 = 0x11223344;
    id.Data2 = 0x5566;
    id.Data3 = 0x7788;
    id.Data4 = {1, 2, 3, 4, 5, 6, 7, 8};
    return id;
}

std::unique_ptr<txtBlock> Block(const QString& text)
{
    BoxFont font;
    auto block = std::make_unique<txtBlock>(text, font, gePoint2{0, 0}, geVector2{1, 0}, false);
    block->SetId(BlockId());
    return block;
}

// The block is a temporary that is gone before the names are read, so the listed variables must
// stand on their own. Names come in list order with repeats kept.
QStringList NamesIn(const QString& text)
{
    txtVariableList list;
    Block(text)->FindVariables(&list);
    QStringList names;
    for (const auto& variable : list.GetVariables())
        names << variable->GetName();
    return names;
}

// Each marker gives a variable, so a name written twice is listed twice. Blanks around a name are
// cut, a blank name gives nothing, and a marker cannot run over a line break. In !!Uno!!!!Dos!!
// the four marks in the middle close one marker and open the next.
TEST(FindVariables, MarkersFollowTheSyntax)
{
    struct Case {
        const char* text;
        QStringList names;
    };
    const Case cases[] = {
        {"Sr. !!Nombre!!", {"Nombre"}},
        {"!!Nombre!!\nfin", {"Nombre"}},
        {"!Nombre!", {}},
        {"!!  !!", {}},
        {"!!!!", {}},
        {"!!Nom\nbre!!", {}},
        {"!!A!! y !!A!! y !!B!!", {"A", "A", "B"}},
        {"!! Nombre !!", {"Nombre"}},
        {"!!!Nombre!!", {"Nombre"}},
        {"!!Nombre!", {}},
        {"!!Uno!!!!Dos!!", {"Uno", "Dos"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NamesIn(QString::fromUtf8(c.text)), c.names) << c.text;
}

// The name keeps a space inside it: a text written !!Nom bre!! is filled by
// the variable "Nom bre", so plate production finds its marker again.
TEST(FindVariables, ASpaceInsideANameIsPartOfIt)
{
    EXPECT_EQ(NamesIn(QStringLiteral("!!Nom bre!!")), QStringList{QStringLiteral("Nom bre")});
}

// A position is line, word and character, each counted from 0, and the end is inclusive:
// !!Nombre!! has ten characters, so it runs from character 0 to character 9 of its word.
TEST(FindVariables, VariablesKnowTheirBlockAndWhereTheirMarksStand)
{
    auto block = Block(QStringLiteral("Placa\nSr. !!Nombre!!"));
    txtVariableList list;
    ASSERT_TRUE(block->FindVariables(&list));
    ASSERT_EQ(list.Count(), 1);
    const txtVariable& v = *list.Get(0);
    EXPECT_EQ(v.GetBlockId(), BlockId());
    EXPECT_EQ(v.GetKind(), txtVariable::kText);
    // Line 1: word 0 "Sr.", word 1 " ", word 2 "!!Nombre!!".
    EXPECT_EQ(v.GetStart(), (txtPosition{1, 2, 0}));
    EXPECT_EQ(v.GetEnd(), (txtPosition{1, 2, 9}));

    EXPECT_FALSE(block->FindVariables(nullptr));
    BoxFont font;
    txtBlock empty(QString(), font, gePoint2{0, 0}, geVector2{1, 0}, false);
    EXPECT_FALSE(empty.FindVariables(&list));
}

// A number is read from the front of the text, so "  42abc" gives 42 and "abc" gives 0. With no
// decimals the fraction is cut, not rounded: 7.9 becomes 7, then 007 with three digits. Digits are
// a least width, so 12345 is kept whole with two digits.
TEST(Variable, ValuesFollowTheKindDigitsAndDecimals)
{
    struct Case {
        int kind;
        int digits;
        int decimals;
        const char* fed;
        const char* value;
    };
    const Case cases[] = {
        {txtVariable::kText, 3, 2, "Pérez", "Pérez"},
        {txtVariable::kText, 0, 0, "", ""},
        {txtVariable::kNumber, 0, 2, "3.14159", "3.14"},
        {txtVariable::kNumber, 0, 2, "abc", "0.00"},
        {txtVariable::kNumber, 3, 0, "-5", "0-5"},
        {txtVariable::kNumber, 3, 0, "7.9", "007"},
        {txtVariable::kNumber, 0, 0, "-7.9", "-7"},
        {txtVariable::kNumber, 2, 0, "12345", "12345"},
        {txtVariable::kNumber, 0, 0, "  42abc", "42"},
    };
    for (const Case& c : cases) {
        txtVariable v(QStringLiteral("v"), GUID{}, {}, {}, c.kind);
        v.SetDigits(c.digits);
        v.SetDecimals(c.decimals);
        v.SetValue(QString::fromUtf8(c.fed));
        EXPECT_EQ(v.GetValue(), QString::fromUtf8(c.value)) << c.fed;
    }
}

TEST(Variable, ACounterCountsFromItsStartByItsIncrement)
{
    txtVariable counter(QStringLiteral("Num"), GUID{}, {}, {}, txtVariable::kCounter);
    counter.SetDigits(3);
    counter.SetCounter(1.0, 1.0);
    counter.ResetCounter();
    QStringList values;
    // The value is read before each step, so the three rounds give 1, 2 and 3 and leave the
    // counter standing at 4.
    for (int i = 0; i < 3; ++i) {
        values << counter.GetValue();
        counter.Increment();
    }
    EXPECT_EQ(values, (QStringList{"001", "002", "003"}));
    // The width counts the point and the decimals too: 4.0 already fills three characters, so no
    // zero is put before it.
    counter.SetDecimals(1);
    EXPECT_EQ(counter.GetValue(), QStringLiteral("4.0"));

    // Other kinds do not count.
    txtVariable text(QStringLiteral("T"), GUID{}, {}, {}, txtVariable::kText);
    text.SetValue(QStringLiteral("x"));
    text.Increment();
    text.ResetCounter();
    EXPECT_EQ(text.GetValue(), QStringLiteral("x"));
    EXPECT_DOUBLE_EQ(text.GetCurrentValue(), 1.0);
}

// Whole values were written through a 32-bit "%d": beyond its range the
// text was undefined. They are written exactly up to 1e15; NaN and larger
// values give 0, as the decimals path does.
TEST(Variable, WholeValuesBeyondThirtyTwoBitsAreWrittenExactlyAndNaNGivesZero)
{
    // The limit itself still passes: 1e15 is written in full, while 2e15 gives 0, or 0.00 with two
    // decimals.
    struct Case {
        double x;
        int decimals;
        const char* value;
    };
    const Case cases[] = {
        {3000000000.0, 0, "3000000000"},
        {-987654321012345.0, 0, "-987654321012345"},
        {1e15, 0, "1000000000000000"},
        {2e15, 0, "0"},
        {-1e300, 0, "0"},
        {std::numeric_limits<double>::infinity(), 0, "0"},
        {std::numeric_limits<double>::quiet_NaN(), 0, "0"},
        {std::numeric_limits<double>::quiet_NaN(), 2, "0.00"},
        {2e15, 2, "0.00"},
    };
    for (const Case& c : cases) {
        txtVariable v(QStringLiteral("v"), GUID{}, {}, {}, txtVariable::kNumber);
        v.SetDecimals(c.decimals);
        v.FormatValue(c.x);
        EXPECT_EQ(v.GetValue(), QString::fromLatin1(c.value)) << c.x;
    }
}

// Digits and decimals without bound made texts of any length: they are
// kept within 0..20 and 0..10.
TEST(Variable, DigitsAndDecimalsStayWithinTheirLimits)
{
    txtVariable v(QStringLiteral("v"), GUID{}, {}, {}, txtVariable::kCounter);
    // Settings out of range are brought to the nearest limit instead of being refused, and the
    // length of the value shows that the padding uses the limited width.
    v.SetDigits(2000000000);
    v.SetDecimals(-4);
    EXPECT_EQ(v.GetDigits(), txtVariable::kMostDigits);
    EXPECT_EQ(v.GetDecimals(), 0);
    EXPECT_EQ(v.GetValue().size(), txtVariable::kMostDigits);
    v.SetDecimals(99);
    EXPECT_EQ(v.GetDecimals(), txtVariable::kMostDecimals);
}

// Names need not be unique: both entries stay and the search returns the one added first. A
// refused null takes no place in the list, and an empty name finds nothing.
TEST(VariableList, FindsTheFirstOfANameWithCaseCounting)
{
    txtVariableList list;
    EXPECT_FALSE(list.Add(nullptr));
    list.Add(std::make_unique<txtVariable>(QStringLiteral("Nombre"), GUID{}, txtPosition{}, txtPosition{}, 0));
    list.Add(std::make_unique<txtVariable>(QStringLiteral("Nombre"), GUID{}, txtPosition{}, txtPosition{}, 2));
    EXPECT_EQ(list.FindByName(QStringLiteral("Nombre")), list.Get(0));
    EXPECT_EQ(list.FindByName(QStringLiteral("nombre")), nullptr);
    EXPECT_EQ(list.FindByName(QString()), nullptr);
}

// The bytes of SampleVariable after its class header: version, name, kind, value text, block id,
// the two positions, digits, decimals, the counter's three doubles and a closing -1. The order is
// part of the stored form.
ByteBuilder& VariableBody(ByteBuilder& b)
{
    b.i32(1).shortString("Num").i32(2).shortString("007");
    b.u32(0x11223344).u16(0x5566).u16(0x7788).raw({1, 2, 3, 4, 5, 6, 7, 8});
    b.i32(1).i32(1).i32(2).i32(0);  // start
    b.i32(1).i32(1).i32(2).i32(6);  // end
    b.i32(3).i32(0).f64(5.0).f64(2.0).f64(7.0).i32(-1);
    return b;
}

// The calls must end in the state that VariableBody writes: ResetCounter sets the current value to
// 5, Increment adds 2, and 7 with three digits gives the text 007.
std::unique_ptr<txtVariable> SampleVariable()
{
    auto v = std::make_unique<txtVariable>(QStringLiteral("Num"), BlockId(), txtPosition{1, 2, 0},
                                           txtPosition{1, 2, 6}, txtVariable::kCounter);
    v->SetDigits(3);
    v->SetCounter(5.0, 2.0);
    v->ResetCounter();
    v->Increment();
    return v;
}

TEST(VariableArchive, AVariableAndAListAreTheBytesBuiltByHand)
{
    ByteBuilder one;
    one.newClass("txtVariable");
    VariableBody(one);
    const auto variable = SampleVariable();
    EXPECT_EQ(StoreObject(*variable), QByteArray(one)) << HexDump(StoreObject(*variable));
    const auto loaded = LoadObject<txtVariable>(one);
    EXPECT_EQ(loaded->GetName(), QStringLiteral("Num"));
    EXPECT_EQ(loaded->GetValue(), QStringLiteral("007"));
    EXPECT_EQ(loaded->GetEnd(), (txtPosition{1, 2, 6}));
    EXPECT_DOUBLE_EQ(loaded->GetCurrentValue(), 7.0);

    txtVariableList list;
    list.Add(SampleVariable());
    list.Add(SampleVariable());
    ByteBuilder b;
    // The list writes its version, a flag byte and the count, then each variable as an object. The
    // class name goes out with the first variable; the second refers back to it with 0x8000 plus
    // the class index.
    b.newClass("txtVariableList").i32(1).u8(1).i32(2).newClass("txtVariable");
    VariableBody(b);
    // The second variable's class is known: index 3 (list class 1, list 2,
    // variable class 3, first variable 4).
    b.u16(0x8003);
    VariableBody(b);
    EXPECT_EQ(StoreObject(list), QByteArray(b));
    // A stored borrowing flag still loads an owning list.
    QByteArray borrowing = b;
    // The flag stands right after the class header and the version, so the length of those two is
    // its index.
    borrowing[static_cast<int>(ByteBuilder().newClass("txtVariableList").i32(1).bytes().size())] = 0;
    const auto read = LoadObject<txtVariableList>(borrowing);
    ASSERT_EQ(read->Count(), 2);
    EXPECT_EQ(read->Get(1)->GetName(), QStringLiteral("Num"));
}

TEST(VariableArchive, WrongVersionsAndImpossibleCountsAreRefused)
{
    // Nothing is returned because only the exception counts; ADD_FAILURE below is reached when a
    // wrong version is read without one.
    const auto read = [](const QByteArray& bytes) {
        CMemFile file(bytes);
        CArchive ar(file, CArchive::load);
        ar.ReadOwnedObject(nullptr);
    };
    try {
        read(ByteBuilder().newClass("txtVariable").i32(2));
        ADD_FAILURE();
    } catch (const StringException& e) {
        EXPECT_STREQ(e.what(), "txtVariable::Serialize - wrong version");
    }
    try {
        read(ByteBuilder().newClass("txtVariableList").i32(0));
        ADD_FAILURE();
    } catch (const StringException& e) {
        EXPECT_STREQ(e.what(), "txtVariableList::Serialize - wrong version");
    }
    EXPECT_THROW(read(ByteBuilder().newClass("txtVariableList").i32(1).u8(1).i32(1000000)), ArchiveException);
    ByteBuilder digits;
    digits.newClass("txtVariable");
    VariableBody(digits);
    QByteArray bytes = digits;
    // Digits stored far beyond what a text can hold.
    const qsizetype at = bytes.size() - (4 + 4 + 8 + 8 + 8 + 4);
    bytes.replace(at, 4, QByteArray(ByteBuilder().i32(100000000)));
    EXPECT_THROW(read(bytes), ArchiveException);
}

} // namespace
