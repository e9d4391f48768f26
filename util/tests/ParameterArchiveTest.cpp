// Stored forms of parameters, lists, parameter objects and class data,
// against bytes built by hand.

#include "platform/CArchive.h"
#include "platform/CMemFile.h"
#include "util/utClassData.h"
#include "util/utParameterList.h"
#include "util/utParameterObject.h"
#include "tests/support/ArchiveRoundTrip.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SampleGuid.h"

#include <gtest/gtest.h>

namespace {

// A list of five entries, one of each type, as stored.
QByteArray FiveTypesFixture()
{
    // Classes and objects share one running index, as the notes beside them show. A later object
    // of a known class refers to it by 0x8000 plus the class index, so class 3 gives 0x8003. An
    // entry is its version, name, type code and value; the codes run from 0 to 4 for double, int,
    // bool, string and GUID. The two numbers after the list's class are its version and its count.
    return ByteBuilder()
        .newClass("utParameterList")  // class 1, object 2
        .i32(1).i32(5)
        .newClass("utParameter")      // class 3, object 4
        .i32(2).shortString("Dbl").i32(0).f64(2.5)
        .u16(0x8003)
        .i32(2).shortString("Int").i32(1).i32(-7)
        .u16(0x8003)
        .i32(2).shortString("Bool").i32(2).u8(1)
        .u16(0x8003)
        .i32(2).shortString("Str").i32(3).shortString("uno")
        .u16(0x8003)
        .i32(2).shortString("Id").i32(4)
        .raw({0x44, 0x33, 0x22, 0x11, 0x66, 0x55, 0x88, 0x77, 1, 2, 3, 4, 5, 6, 7, 8});
}

TEST(ParameterArchive, ListOfAllFiveTypesMatchesHandBuiltBytes)
{
    utParameterList list;
    list.SetDouble("Dbl", 2.5);
    list.SetInt("Int", -7);
    list.SetBool("Bool", true);
    list.SetString("Str", "uno");
    list.SetGuid("Id", SampleGuid());
    EXPECT_EQ(StoreObject(list), FiveTypesFixture());

    // Loading starts from the hand-built bytes, not from what was just stored, so an error made
    // the same way in writing and reading cannot cancel out. The lower-case names show that
    // lookups ignore case.
    auto read = LoadObject<utParameterList>(FiveTypesFixture());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetCount(), 5);
    EXPECT_EQ(read->GetDouble("dbl", 0), 2.5);
    EXPECT_EQ(read->GetInt("int", 0), -7);
    EXPECT_TRUE(read->GetBool("bool", false));
    EXPECT_EQ(read->GetString("str", ""), QStringLiteral("uno"));
    EXPECT_EQ(read->GetGuid("id", GUID{}), SampleGuid());
}

TEST(ParameterArchive, OlderParameterVersionsReadTheSameFields)
{
    // Version 1 has the same layout as version 2: name, type code and value.
    const QByteArray stored = ByteBuilder().newClass("utParameter").i32(1).shortString("v").i32(1).i32(12);
    auto entry = LoadObject<utParameter>(stored);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->GetInt(), 12);
}

// Adds nothing of its own, so the tests see just what utParameterObject does.
struct Holder : utParameterObject {};

// Reads stored parameters into an object that may already hold entries.
void LoadParameters(Holder& holder, const QByteArray& stored)
{
    CMemFile file(stored);
    CArchive ar(file, CArchive::load);
    holder.ParametersSerialize(ar);
    // Nothing may be left over; a reader that stopped too early would leave the archive at the
    // wrong place for whatever follows.
    EXPECT_EQ(ar.BytesRemaining(), 0);
}

// Loading used to append behind entries already present, so a default set
// before the load hid the stored value.
TEST(ParameterArchive, StoredValueReplacesADefaultSetBeforeLoading)
{
    Holder holder;
    holder.SetInt("Int", 100);
    holder.SetString("Other", "kept");
    // The three leading numbers are the version of the parameter block, the version of the list
    // and the count. The list is written in place without a class tag, so utParameter becomes
    // class 1 and the second entry refers to it by 0x8001.
    LoadParameters(holder, ByteBuilder()
                               .i32(1).i32(1).i32(2)
                               .newClass("utParameter")  // class 1, object 2
                               .i32(2).shortString("Dbl").i32(0).f64(2.5)
                               .u16(0x8001)
                               .i32(2).shortString("INT").i32(1).i32(-7));

    EXPECT_EQ(holder.GetInt("Int", 0), -7);
    EXPECT_EQ(holder.GetString("Other", ""), QStringLiteral("kept"));
    EXPECT_EQ(holder.GetDouble("dbl", 0), 2.5);
    // Int was replaced, Other was kept and Dbl was added: 2 + 2 - 1 = 3.
    EXPECT_EQ(holder.Parameters().GetCount(), 3);
    // The stored entry took the place of the older one.
    EXPECT_EQ(holder.Parameters().Entries()[0]->GetName(), QStringLiteral("INT"));
}

TEST(ParameterArchive, StoredDuplicatesKeepTheirLookups)
{
    // "Depth" and "DEPTH" are the same key, as both are doubles and case does not count. The third
    // entry is an int and so has a key of its own.
    const QByteArray stored = ByteBuilder()
                                  .i32(1).i32(1).i32(3)
                                  .newClass("utParameter")
                                  .i32(2).shortString("Depth").i32(0).f64(1.0)
                                  .u16(0x8001)
                                  .i32(2).shortString("DEPTH").i32(0).f64(2.0)
                                  .u16(0x8001)
                                  .i32(2).shortString("Depth").i32(1).i32(5);
    Holder fresh;
    LoadParameters(fresh, stored);
    EXPECT_EQ(fresh.Parameters().GetCount(), 3);
    // Duplicates inside the stored data are all kept in their order, and the first one answers:
    // 1.0, not 2.0.
    EXPECT_EQ(fresh.GetDouble("depth", 0), 1.0);
    EXPECT_EQ(fresh.GetInt("depth", 0), 5);

    // Over a list that holds the key: the first stored entry replaces the
    // older one and wins lookups; the second still follows it.
    Holder target;
    // The old 9.0 gives its place to the stored 1.0. If the second stored double replaced an entry
    // as well, it would overwrite the one just loaded; it is added instead, which makes the count
    // 1 + 3 - 1 = 3.
    target.SetDouble("Depth", 9.0);
    LoadParameters(target, stored);
    EXPECT_EQ(target.Parameters().GetCount(), 3);
    EXPECT_EQ(target.GetDouble("depth", 0), 1.0);
    EXPECT_EQ(target.GetInt("depth", 0), 5);
}

TEST(ParameterArchive, ParametersSerializeWritesItsVersionThenTheList)
{
    Holder holder;
    holder.SetInt("n", 1);
    CMemFile file;
    {
        // Closes the archive before file.Data() is compared below.
        CArchive ar(file, CArchive::store);
        holder.ParametersSerialize(ar);
    }
    // The three ones are the block's version, the list's version and the count. These bytes are a
    // stored format, so a change in their order would make existing data unreadable.
    const QByteArray expected = ByteBuilder().i32(1).i32(1).i32(1)
                                    .newClass("utParameter").i32(2).shortString("n").i32(1).i32(1);
    EXPECT_EQ(file.Data(), expected);

    Holder read;
    CMemFile in(expected);
    CArchive ar(in, CArchive::load);
    read.ParametersSerialize(ar);
    EXPECT_EQ(read.GetInt("n", 0), 1);
}

TEST(ParameterArchive, ClassDataNodesMatchHandBuiltBytes)
{
    utClassData data;
    auto params = std::make_unique<utParameterList>();
    params->SetBool("on", false);
    // The list moves into the class data, which owns it from here on; params is null afterwards.
    data.AddNode("Nodo", std::move(params));
    // After its own version and the node count, each node is a name followed by its list. Unlike
    // in ParametersSerialize, the list is stored as an object with a class tag.
    const QByteArray expected = ByteBuilder()
                                    .newClass("utClassData")
                                    .i32(1).i32(1)
                                    .shortString("Nodo")
                                    .newClass("utParameterList").i32(1).i32(1)
                                    .newClass("utParameter").i32(2).shortString("on").i32(2).u8(0);
    EXPECT_EQ(StoreObject(data), expected);
    auto read = LoadObject<utClassData>(expected);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->Nodes().size(), 1u);
    EXPECT_EQ(read->Nodes()[0].name, QStringLiteral("Nodo"));
    ASSERT_TRUE(read->Nodes()[0].parameters);
    EXPECT_TRUE(read->Nodes()[0].parameters->Has("ON", utp_Bool));
}

// text also chooses the exception that is expected, so a case passes only when the read fails in
// the right way.
struct FailureCase {
    const char* name;
    QByteArray stored;
    const char* text;  // the string exception's text, or nullptr for an archive failure
};

class ParameterArchiveFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ParameterArchiveFailure, IsRefused)
{
    CMemFile file(GetParam().stored);
    CArchive ar(file, CArchive::load);
    try {
        // The class to create comes from the stored tag, so this one call serves parameters, lists
        // and class data alike.
        ar.ReadOwnedObject(nullptr);
        FAIL() << "read succeeded";
    } catch (const StringException& e) {
        // Stops the test here if an archive failure was expected, before the null text is used in
        // the comparison.
        ASSERT_NE(GetParam().text, nullptr) << e.what();
        EXPECT_EQ(e.text(), QString::fromLatin1(GetParam().text));
    } catch (const ArchiveException& e) {
        EXPECT_EQ(GetParam().text, nullptr) << e.what();
    }
}

// The version cases end right after the version number, so it has to be checked before anything
// else is read; otherwise the missing data would raise an archive failure instead. The counts must
// be refused as well: a million entries with no bytes behind them, and -1. "truncatedDouble" holds
// only 4 of the 8 bytes of its value.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParameterArchiveFailure,
    ::testing::Values(
        FailureCase{"parameterVersion3", ByteBuilder().newClass("utParameter").i32(3),
                    "utParameter::Serialize - wrong version"},
        FailureCase{"listVersion2", ByteBuilder().newClass("utParameterList").i32(2),
                    "utParameterList::Serialize - wrong version"},
        FailureCase{"classDataVersion0", ByteBuilder().newClass("utClassData").i32(0),
                    "utClassData::Serialize - wrong version"},
        FailureCase{"countLargerThanData", ByteBuilder().newClass("utParameterList").i32(1).i32(1000000), nullptr},
        FailureCase{"negativeCount", ByteBuilder().newClass("utParameterList").i32(1).i32(-1), nullptr},
        FailureCase{"entryOfWrongClass",
                    ByteBuilder().newClass("utParameterList").i32(1).i32(1).newClass("utClassData").i32(1).i32(0),
                    nullptr},
        FailureCase{"truncatedDouble",
                    ByteBuilder().newClass("utParameter").i32(2).shortString("d").i32(0).u32(0), nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
