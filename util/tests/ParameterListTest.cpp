// Lookups, setters and getters of the parameter store.

#include "util/utParameterList.h"
#include "util/utParameterObject.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SampleGuid.h"

#include <gtest/gtest.h>

namespace {

// An entry is identified by name and type together, so five setters under one name leave five
// entries, and each getter finds the entry of its own type.
TEST(ParameterList, OneNameCanCarryEveryType)
{
    utParameterList list;
    list.SetInt("Depth", 3);
    list.SetDouble("Depth", 2.5);
    list.SetBool("Depth", true);
    list.SetString("Depth", "tres");
    list.SetGuid("Depth", SampleGuid());
    EXPECT_EQ(list.GetCount(), 5);
    EXPECT_EQ(list.GetInt("Depth", 0), 3);
    EXPECT_EQ(list.GetDouble("Depth", 0), 2.5);
    EXPECT_TRUE(list.GetBool("Depth", false));
    EXPECT_EQ(list.GetString("Depth", ""), QStringLiteral("tres"));
    EXPECT_EQ(list.GetGuid("Depth", GUID{}), SampleGuid());
}

TEST(ParameterList, NamesFoldAsciiCaseOnlyAndKeepTheFirstSpelling)
{
    utParameterList list;
    list.SetDouble("stepover", 1.0);
    list.SetDouble("STEPOVER", 2.0);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.Entries()[0]->GetName(), QStringLiteral("stepover"));
    EXPECT_EQ(list.GetDouble("StepOver", 0), 2.0);

    // Folding stops at ASCII. "AÑO" differs from the stored "Año" in Ñ against ñ, so it is not
    // found, while "aÑo" with its Ñ replaced becomes "año", which differs only in A against a and
    // matches.
    list.SetInt(QString::fromUtf8("Año"), 1);
    EXPECT_FALSE(list.Has(QString::fromUtf8("AÑO"), utp_Int));
    EXPECT_TRUE(list.Has(QString::fromUtf8("aÑo").replace(QString::fromUtf8("Ñ"), QString::fromUtf8("ñ")), utp_Int));
}

// The third argument decides whether a miss is stored. The first call adds Flag with true, so the
// later default of false loses to the stored value; the miss on Missing returns 7 and leaves the
// count at 1.
TEST(ParameterList, GetterWithCreateAddsTheDefault)
{
    utParameterList list;
    EXPECT_TRUE(list.GetBool("Flag", true, true));
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_TRUE(list.GetBool("Flag", false, false));
    EXPECT_EQ(list.GetInt("Missing", 7, false), 7);
    EXPECT_EQ(list.GetCount(), 1);
}

TEST(ParameterList, EmptyNamesAreNeverFound)
{
    utParameterList list;
    // An empty name matches no entry, not even another empty one, so the second setter appends
    // instead of overwriting and the count reaches 2.
    list.SetInt("", 1);
    list.SetInt("", 2);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_FALSE(list.Has("", utp_Int));
    EXPECT_EQ(list.GetInt("", 9), 9);
}

TEST(ParameterList, SettingAgainOverwritesInPlace)
{
    utParameterList list;
    list.SetString("A", "uno");
    list.SetInt("B", 1);
    // The lower-case name finds entry 0, which keeps its place and its spelling "A". The empty
    // text is a stored value, so the getter returns it rather than the default.
    list.SetString("a", "");
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.Entries()[0]->GetName(), QStringLiteral("A"));
    EXPECT_TRUE(list.GetString("A", "default").isEmpty());
}

TEST(ParameterList, CopyKeepsNamesTypesValuesAndOrder)
{
    utParameterList source;
    source.SetDouble("d", 1.5);
    source.SetInt("i", -4);
    source.SetBool("b", true);
    source.SetString("s", QString::fromUtf8("ñandú"));
    source.SetGuid("g", SampleGuid());

    utParameterList copy;
    copy.SetInt("old", 1);
    copy.CopyFrom(&source);
    ASSERT_EQ(copy.GetCount(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(copy.Entries()[i]->GetName(), source.Entries()[i]->GetName());
        EXPECT_EQ(copy.Entries()[i]->GetType(), source.Entries()[i]->GetType());
    }
    EXPECT_FALSE(copy.Has("old", utp_Int));
    EXPECT_EQ(copy.GetString("s", ""), QString::fromUtf8("ñandú"));
    EXPECT_EQ(copy.GetGuid("g", GUID{}), SampleGuid());

    // Copying a list onto itself must not clear it before reading it. A null source, by contrast,
    // empties the list.
    copy.CopyFrom(&copy);
    EXPECT_EQ(copy.GetCount(), 5);
    copy.CopyFrom(nullptr);
    EXPECT_EQ(copy.GetCount(), 0);
}

TEST(ParameterObject, ForwardsToItsList)
{
    struct Holder : utParameterObject {};
    Holder a, b;
    a.SetDouble("x", 3.0);
    a.SetString("name", "pieza");
    b.CopyParameters(a);
    EXPECT_TRUE(b.Has("X", utp_Double));
    EXPECT_EQ(b.GetString("name", ""), QStringLiteral("pieza"));
    // The copy has no count entry, so the getter returns 4 and, asked to create, adds it as an
    // int.
    EXPECT_EQ(b.GetInt("count", 4, true), 4);
    EXPECT_TRUE(b.Has("count", utp_Int));
}

} // namespace
