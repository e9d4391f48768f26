// Object records: class records written once, back-references, big indices
// and the refusal of records that do not name what the reader expects.

#include "platform/CArchive.h"
#include "platform/CMemFile.h"
#include "platform/ClassRegistry.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <vector>

// Small classes of the test program, registered like the program's own.
class tsValue : public CObject {
    DECLARE_SERIAL(tsValue)
public:
    tsValue() = default;
    explicit tsValue(std::int32_t v) : value(v) {}
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << value;
        else
            ar >> value;
    }
    std::int32_t value = 0;
};
IMPLEMENT_SERIAL(tsValue, CObject, 1)

class tsOtherValue : public tsValue {
    DECLARE_SERIAL(tsOtherValue)
public:
    tsOtherValue() = default;
    explicit tsOtherValue(std::int32_t v) : tsValue(v) {}
};
IMPLEMENT_SERIAL(tsOtherValue, tsValue, 1)

class tsUnrelated : public CObject {
    DECLARE_SERIAL(tsUnrelated)
};
IMPLEMENT_SERIAL(tsUnrelated, CObject, 1)

// Holds two children, written as objects; reads them as owned.
class tsPair : public CObject {
    DECLARE_SERIAL(tsPair)
public:
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar.WriteObject(first.get());
            ar.WriteObject(second.get());
        } else {
            first = ar.ReadOwned<tsValue>();
            second = ar.ReadOwned<tsValue>();
        }
    }
    std::unique_ptr<tsValue> first, second;
};
IMPLEMENT_SERIAL(tsPair, CObject, 1)

namespace {

QByteArray StoreObjects(const std::vector<const CObject*>& objects)
{
    CMemFile file;
    CArchive ar(file, CArchive::store);
    for (const CObject* object : objects)
        ar.WriteObject(object);
    return file.Data();
}

TEST(ArchiveObjects, NullIsTheWordZero)
{
    EXPECT_EQ(StoreObjects({nullptr}), ByteBuilder().u16(0).bytes());
    CMemFile file(ByteBuilder().u16(0));
    CArchive ar(file, CArchive::load);
    EXPECT_EQ(ar.ReadOwned<tsValue>(), nullptr);
}

TEST(ArchiveObjects, TwoObjectsOfOneClassNameTheClassOnce)
{
    tsValue a(5), b(6);
    const QByteArray expected = ByteBuilder()
                                    .newClass("tsValue")  // class index 1
                                    .i32(5)               // object index 2
                                    .u16(0x8001)
                                    .i32(6);              // object index 3
    EXPECT_EQ(StoreObjects({&a, &b}), expected);

    CMemFile file(expected);
    CArchive ar(file, CArchive::load);
    auto readA = ar.ReadOwned<tsValue>();
    auto readB = ar.ReadOwned<tsValue>();
    ASSERT_TRUE(readA && readB);
    EXPECT_EQ(readA->value, 5);
    EXPECT_EQ(readB->value, 6);
}

TEST(ArchiveObjects, AnObjectWrittenTwiceIsABackReference)
{
    tsValue a(9);
    tsOtherValue b(10);
    const QByteArray expected = ByteBuilder()
                                    .newClass("tsValue")
                                    .i32(9)
                                    .u16(2)  // a again
                                    .newClass("tsOtherValue")  // class index 3
                                    .i32(10)                   // object index 4
                                    .u16(4);
    EXPECT_EQ(StoreObjects({&a, &a, &b, &b}), expected);

    CMemFile file(expected);
    CArchive ar(file, CArchive::load);
    auto first = ar.ReadOwned<tsValue>();
    EXPECT_EQ(ar.ReadReference(RUNTIME_CLASS(tsValue)), first.get());
    auto other = ar.ReadOwned<tsValue>();
    ASSERT_TRUE(other && other->IsKindOf(RUNTIME_CLASS(tsOtherValue)));
    EXPECT_EQ(ar.ReadReference(RUNTIME_CLASS(tsOtherValue)), other.get());
}

TEST(ArchiveObjects, AnotherArchiveWritesTheObjectAgainInFull)
{
    // Archives on one thread, one after another or one inside another,
    // share storage for what they wrote but never each other's objects.
    tsValue a(3);
    const QByteArray whole = ByteBuilder().newClass("tsValue").i32(3).u16(2);
    EXPECT_EQ(StoreObjects({&a, &a}), whole);
    EXPECT_EQ(StoreObjects({&a, &a}), whole);

    CMemFile outerFile;
    CArchive outer(outerFile, CArchive::store);
    outer.WriteObject(&a);
    EXPECT_EQ(StoreObjects({&a, &a}), whole);
    outer.WriteObject(&a);
    EXPECT_EQ(outerFile.Data(), whole);
}

TEST(ArchiveObjects, IndicesFrom0x7FFFUseTheBigTag)
{
    // Class index 1, objects 2 ... 0x8001.
    std::vector<std::unique_ptr<tsValue>> values;
    std::vector<const CObject*> objects;
    for (int i = 0; i < 0x8000; ++i) {
        values.push_back(std::make_unique<tsValue>(i));
        objects.push_back(values.back().get());
    }
    tsOtherValue late(77);
    objects.push_back(values[0x7FFD].get());  // index 0x7FFF: big object tag
    objects.push_back(values[0x7FFC].get());  // index 0x7FFE: still a word
    objects.push_back(&late);                 // class 0x8002, object 0x8003
    objects.push_back(&late);
    tsOtherValue late2(78);
    objects.push_back(&late2);                // known class at index 0x8002

    const QByteArray bytes = StoreObjects(objects);
    ByteBuilder tail;
    tail.u16(0x7FFF).u32(0x7FFF)
        .u16(0x7FFE)
        .newClass("tsOtherValue").i32(77)
        .u16(0x7FFF).u32(0x8003)
        .u16(0x7FFF).u32(0x80008002).i32(78);
    ASSERT_GT(bytes.size(), tail.bytes().size());
    EXPECT_EQ(bytes.right(tail.bytes().size()), tail.bytes());
    // The first 0x7FFD objects are written with a word tag each.
    EXPECT_EQ(bytes.mid(ByteBuilder().newClass("tsValue").bytes().size() + 4, 2), ByteBuilder().u16(0x8001).bytes());

    CMemFile file(bytes);
    CArchive ar(file, CArchive::load);
    std::vector<std::unique_ptr<tsValue>> read;
    for (int i = 0; i < 0x8000; ++i)
        read.push_back(ar.ReadOwned<tsValue>());
    EXPECT_EQ(read[0x7FFF]->value, 0x7FFF);
    EXPECT_EQ(ar.ReadReference(RUNTIME_CLASS(tsValue)), read[0x7FFD].get());
    EXPECT_EQ(ar.ReadReference(RUNTIME_CLASS(tsValue)), read[0x7FFC].get());
    auto readLate = ar.ReadOwned<tsOtherValue>();
    EXPECT_EQ(readLate->value, 77);
    EXPECT_EQ(ar.ReadReference(RUNTIME_CLASS(tsOtherValue)), readLate.get());
    auto readLate2 = ar.ReadOwned<tsOtherValue>();
    EXPECT_EQ(readLate2->value, 78);
    EXPECT_EQ(ar.BytesRemaining(), 0);
}

TEST(ArchiveObjects, NestedObjectsAreOwnedByTheirParent)
{
    tsPair pair;
    pair.first = std::make_unique<tsValue>(1);
    pair.second = std::make_unique<tsOtherValue>(2);
    const QByteArray expected = ByteBuilder()
                                    .newClass("tsPair")
                                    .newClass("tsValue").i32(1)
                                    .newClass("tsOtherValue").i32(2);
    EXPECT_EQ(StoreObjects({&pair}), expected);

    CMemFile file(expected);
    CArchive ar(file, CArchive::load);
    auto read = ar.ReadOwned<tsPair>();
    ASSERT_TRUE(read && read->first && read->second);
    EXPECT_EQ(read->second->value, 2);
    EXPECT_TRUE(read->second->IsKindOf(RUNTIME_CLASS(tsOtherValue)));
}

using Cause = ArchiveException::Cause;

struct RefusedCase {
    const char* name;
    QByteArray stored;
    Cause cause;
};

class ArchiveRefusedObject : public ::testing::TestWithParam<RefusedCase> {};

// Every case must throw for its own reason (an object of the wrong class
// refused as such, not by running out of data later), leave no object
// behind (the sanitizers check the leak) and make the archive refuse
// further reads.
TEST_P(ArchiveRefusedObject, ThrowsCleanly)
{
    CMemFile file(GetParam().stored);
    CArchive ar(file, CArchive::load);
    try {
        auto pair = ar.ReadOwned<tsPair>();
        auto more = ar.ReadOwned<tsPair>();
        ADD_FAILURE() << "read a refused record";
    } catch (const ArchiveException& e) {
        EXPECT_EQ(e.cause(), GetParam().cause) << e.what();
    }
    EXPECT_THROW(ar.ReadOwned<tsPair>(), ArchiveException);
}

// A reference to an object read before is checked for its kind too.
TEST(ArchiveObjects, AReferenceOfTheWrongKindIsRefused)
{
    tsValue value(3);
    CMemFile file(StoreObjects({&value, &value}));
    CArchive ar(file, CArchive::load);
    auto read = ar.ReadOwned<tsValue>();
    ASSERT_TRUE(read);
    try {
        ar.ReadReference(RUNTIME_CLASS(tsOtherValue));
        ADD_FAILURE() << "a tsValue was taken as a tsOtherValue";
    } catch (const ArchiveException& e) {
        EXPECT_EQ(e.cause(), Cause::badClass) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArchiveRefusedObject,
    ::testing::Values(
        RefusedCase{"unknownClass", ByteBuilder().newClass("tsNoSuchClass"), Cause::badClass},
        RefusedCase{"classNameInOtherCase", ByteBuilder().newClass("TSPAIR"), Cause::badClass},
        RefusedCase{"wrongSchema", ByteBuilder().newClass("tsPair", 2), Cause::badSchema},
        // Followed by enough bytes for a pair, so only the kind check can
        // refuse it.
        RefusedCase{"wrongKind", ByteBuilder().newClass("tsUnrelated").u16(0).u16(0), Cause::badClass},
        RefusedCase{"wrongKindInside", ByteBuilder().newClass("tsPair").newClass("tsUnrelated").u16(0),
                    Cause::badClass},
        // The class word of tsValue, met and accepted as a child, then met
        // where a tsPair is asked for: a word answered before is checked
        // again when asked as another kind.
        RefusedCase{"knownClassWordAskedAsAnotherKind",
                    ByteBuilder().newClass("tsPair").newClass("tsValue").i32(1).u16(0x8003).i32(2).u16(0x8003).i32(9),
                    Cause::badClass},
        RefusedCase{"abstractBase", ByteBuilder().newClass("CObject"), Cause::badClass},
        RefusedCase{"truncatedClassRecord", ByteBuilder().u16(0xFFFF).u16(1).u16(6).ascii("tsP"), Cause::endOfFile},
        RefusedCase{"truncatedObject", ByteBuilder().newClass("tsPair").newClass("tsValue").u16(1), Cause::endOfFile},
        RefusedCase{"nameLongerThanData", ByteBuilder().u16(0xFFFF).u16(1).u16(60).ascii("tsPair"), Cause::endOfFile},
        RefusedCase{"classIndexNeverDefined", ByteBuilder().u16(0x8005), Cause::badIndex},
        RefusedCase{"objectIndexNeverDefined", ByteBuilder().u16(0x0003), Cause::badIndex},
        RefusedCase{"bigIndexNeverDefined", ByteBuilder().u16(0x7FFF).u32(0x80001234), Cause::badIndex},
        RefusedCase{"classIndexUsedAsObject", ByteBuilder().newClass("tsPair").newClass("tsValue").i32(1).u16(1),
                    Cause::badIndex},
        RefusedCase{"ownedObjectStoredTwice", ByteBuilder().newClass("tsPair").newClass("tsValue").i32(1).u16(4),
                    Cause::badIndex},
        RefusedCase{"parentStoredAsItsOwnChild", ByteBuilder().newClass("tsPair").u16(2), Cause::badIndex}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClassRegistryLookup, IsExactAndCaseSensitive)
{
    const ClassRegistry& registry = ClassRegistry::Instance();
    EXPECT_EQ(registry.Find("tsValue"), RUNTIME_CLASS(tsValue));
    EXPECT_EQ(registry.Find("tsvalue"), nullptr);
    EXPECT_EQ(registry.Find("tsValu"), nullptr);
    auto created = std::unique_ptr<CObject>(registry.Find("tsOtherValue")->CreateObject());
    EXPECT_TRUE(created->IsKindOf(RUNTIME_CLASS(tsValue)));
    EXPECT_FALSE(created->IsKindOf(RUNTIME_CLASS(tsUnrelated)));
}

} // namespace
