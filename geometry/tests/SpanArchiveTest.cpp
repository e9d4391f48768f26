// Stored forms of the spans, byte for byte, and the refusal of records that
// cannot be used: wrong versions, kinds that do not match the class, values
// that are not finite.

#include "geometry/vdArcSpan.h"
#include "geometry/vdBezierSpan.h"
#include "geometry/vdTabLineSpan.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"
#include "platform/OutOfReachException.h"
#include "tests/support/ArchiveRoundTrip.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// The base block: version, type word, start, end.
ByteBuilder& BaseBlock(ByteBuilder& b, std::int32_t version, std::int32_t type, const gePoint3& s, const gePoint3& e)
{
    // The block takes 56 bytes: two 32-bit integers and six doubles. The sizes checked below build
    // on that.
    return b.i32(version).i32(type).f64(s.x).f64(s.y).f64(s.z).f64(e.x).f64(e.y).f64(e.z);
}

// Gives the text of the error that loading raises, or an empty string when the record loads. Both
// exception types are turned into text, so a test that cares about the type has to call LoadObject
// itself.
QString LoadError(const QByteArray& bytes)
{
    try {
        LoadObject<vdSpan>(bytes);
    } catch (const StringException& e) {
        return e.text();
    } catch (const ArchiveException& e) {
        return QString::fromStdString(e.what());
    }
    return QString();
}

TEST(SpanArchive, TabLineIsItsRecordNameAnd88Bytes)
{
    vdTabLineSpan tab({1, 2, 3}, {4, 5, 6}, 0.5);
    tab.SetZParameters(0.25, 0.75);
    ByteBuilder b;
    b.newClass("vdTabLineSpan");
    // After the base block come two version numbers, the line's (1) and then the tab's (2),
    // followed by the thickness and the two Z parameters.
    BaseBlock(b, 2, 7, {1, 2, 3}, {4, 5, 6}).i32(1).i32(2).f64(0.5).f64(0.25).f64(0.75);
    const QByteArray bytes = StoreObject(tab);
    ASSERT_EQ(bytes, b.bytes()) << HexDump(bytes);
    // What is taken off is the 6 bytes of class header and the 13 letters of the name. The rest is
    // 56 for the base block, 8 for the two versions and 24 for three doubles.
    EXPECT_EQ(bytes.size() - (6 + 13), 88);

    const auto loaded = LoadObject<vdTabLineSpan>(bytes);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->End(), gePoint3(4, 5, 6));
    EXPECT_EQ(loaded->StartZParameter(), 0.25);
    EXPECT_EQ(loaded->EndZParameter(), 0.75);
}

TEST(SpanArchive, VersionOneTabLoadsWithRatiosOne)
{
    ByteBuilder b;
    b.newClass("vdTabLineSpan");
    // A version 1 tab ends after its thickness. The two Z parameters are not in the record, so the
    // loader has to supply 1 for both.
    BaseBlock(b, 2, 7, {0, 0, 0}, {1, 0, 0}).i32(1).i32(1).f64(0.3);
    const auto tab = LoadObject<vdTabLineSpan>(b);
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->Thickness(), 0.3);
    EXPECT_EQ(tab->StartZParameter(), 1);
    EXPECT_EQ(tab->EndZParameter(), 1);
}

TEST(SpanArchive, LineArcAndBezierForms)
{
    ByteBuilder line;
    line.newClass("vdLineSpan");
    // The type word is stored whole: the mark 0x100 goes into the record along with the low bits.
    BaseBlock(line, 2, 0x109, {0, 0, 0}, {1, 1, 0}).i32(1);
    EXPECT_EQ(StoreObject(vdLineSpan({0, 0, 0}, {1, 1, 0}, 0x109)), line.bytes());

    ByteBuilder arc;
    arc.newClass("vdArcSpan");
    BaseBlock(arc, 2, 0, {0, 0, 0}, {2, 0, 0}).i32(1).f64(0.5);
    const QByteArray arcBytes = StoreObject(vdArcSpan({0, 0, 0}, {2, 0, 0}, 0.5));
    ASSERT_EQ(arcBytes, arc.bytes());
    // 56 bytes of base block, 4 for the arc's version and 8 for the bulge.
    EXPECT_EQ(arcBytes.size() - (6 + 9), 68);

    ByteBuilder bezier;
    bezier.newClass("vdBezierSpan");
    // The two control points follow the version as x, y pairs: (0,1) and then (1,1).
    BaseBlock(bezier, 2, 6, {0, 0, 0}, {1, 0, 0}).i32(1).f64(0).f64(1).f64(1).f64(1);
    const QByteArray bezierBytes = StoreObject(vdBezierSpan({0, 0, 0}, {1, 0, 0}, {0, 1}, {1, 1}));
    ASSERT_EQ(bezierBytes, bezier.bytes());

    // A loaded arc keeps a bulge above 1; a loaded Bezier is normalised.
    ByteBuilder bigArc;
    bigArc.newClass("vdArcSpan");
    BaseBlock(bigArc, 0, 0, {0, 0, 0}, {2, 0, 0}).i32(1).f64(2.5);  // version 0 reads like 2
    EXPECT_EQ(LoadObject<vdArcSpan>(bigArc)->Bulge(), 2.5);
    ByteBuilder onEnd;
    onEnd.newClass("vdBezierSpan");
    // The second control lies exactly on the end point (1,0). Loading moves it back along the
    // chord to (0.99,0), so a loaded curve need not equal its stored bytes.
    BaseBlock(onEnd, 2, 6, {0, 0, 0}, {1, 0, 0}).i32(1).f64(0).f64(1).f64(1).f64(0);
    EXPECT_EQ(LoadObject<vdBezierSpan>(onEnd)->Control2(), gePoint2(0.99, 0));
}

// What a span's record may hold is one rule, asked by its writer and by
// whoever makes spans that must be saved: its ends, an arc's sweep and a
// curve's controls within the drawing's reach (a million units).
TEST(SpanArchive, WhatLiesBeyondTheReachIsNeitherStorableNorStored)
{
    struct Case {
        const char* name;
        std::unique_ptr<vdSpan> span;
        bool storable;
    };
    // The half circle with bulge -1 has its centre at (0,5e5) and radius 9e5, so it climbs to y =
    // 1.4e6 although both ends are within reach. The last curve is refused for its control point
    // alone: the curve itself rises only to about 0.89e6, since a control weighs at most 4/9. The
    // line that ends at z = 2e6 shows that height counts too.
    Case cases[] = {
        {"line within", std::make_unique<vdLineSpan>(gePoint3{-9e5, 0, 0}, gePoint3{9e5, 1, 0}), true},
        {"line end beyond", std::make_unique<vdLineSpan>(gePoint3{0, 0, 0}, gePoint3{0, 0, 2e6}), false},
        {"half circle within", std::make_unique<vdArcSpan>(gePoint3{-9e5, 0, 0}, gePoint3{9e5, 0, 0}, 1.0), true},
        {"half circle whose sweep leaves the reach between ends within",
         std::make_unique<vdArcSpan>(gePoint3{-9e5, 5e5, 0}, gePoint3{9e5, 5e5, 0}, -1.0), false},
        {"curve within", std::make_unique<vdBezierSpan>(gePoint3{0, 0, 0}, gePoint3{1, 0, 0}, gePoint2{0, 9e5},
                                                         gePoint2{1, -9e5}),
         true},
        {"curve control beyond", std::make_unique<vdBezierSpan>(gePoint3{0, 0, 0}, gePoint3{1, 0, 0},
                                                                 gePoint2{0, 2e6}, gePoint2{1, 1}),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The question and the writer must agree on every case. If they drifted apart, a span
        // reported as storable could still throw while it is being saved.
        EXPECT_EQ(c.span->IsWithinDrawingReach(), c.storable);
        if (c.storable)
            EXPECT_NO_THROW(StoreObject(*c.span));
        else
            EXPECT_THROW(StoreObject(*c.span), OutOfReachException);
    }
}

TEST(SpanArchive, VersionErrorsRaiseTheirTexts)
{
    struct Case {
        const char* name;
        std::int32_t baseVersion, type, ownVersion;
        const char* text;
    };
    // Base version 1 and base version 3 are both refused, but with different texts. The class's
    // own version is only reached once the base block has passed, so the rows that test it keep
    // base version 2.
    const Case cases[] = {
        {"vdLineSpan", 1, 1, 1, "vdSpan::Serialize - unsupported version"},
        {"vdLineSpan", 3, 1, 1, "vdSpan::Serialize - wrong version"},
        {"vdLineSpan", 2, 1, 2, "vdLineSpan::Serialize - wrong version"},
        {"vdArcSpan", 2, 0, 2, "vdArcSpan::Serialize - wrong version"},
        {"vdBezierSpan", 2, 6, 2, "vdArcSpan::Serialize - wrong version"},
    };
    for (const Case& c : cases) {
        ByteBuilder b;
        b.newClass(c.name);
        // Four doubles are as many as the longest of these records, the Bezier's, needs. With them
        // present, the error comes from the version and not from a record that ends early.
        BaseBlock(b, c.baseVersion, c.type, {0, 0, 0}, {1, 0, 0}).i32(c.ownVersion).f64(0).f64(0).f64(0).f64(0);
        EXPECT_EQ(LoadError(b), QString::fromLatin1(c.text)) << c.name << " " << c.baseVersion;
    }
    ByteBuilder tab;
    tab.newClass("vdTabLineSpan");
    // The line's version 1 is valid here, so loading gets as far as the tab's own version, 3, and
    // must name the tab class in its error.
    BaseBlock(tab, 2, 7, {0, 0, 0}, {1, 0, 0}).i32(1).i32(3).f64(0).f64(0).f64(0);
    EXPECT_EQ(LoadError(tab), "vdTabLineSpan::Serialize - wrong version");
}

// A line span stored with the arc or Bezier kind made code that dispatches
// on the kind read fields the object does not have.
TEST(SpanArchive, KindThatDoesNotMatchTheClassIsRefused)
{
    struct Case {
        const char* name;
        std::int32_t type;
    };
    // Each kind is tried against a class it does not belong to. The base class is in the list as
    // well: it may not stand in for a line (1) or an arc (0), though it does load with kind 5
    // below.
    const Case refused[] = {
        {"vdLineSpan", 0}, {"vdLineSpan", 6}, {"vdLineSpan", 7}, {"vdLineSpan", 11}, {"vdLineSpan", 5},
        {"vdTabLineSpan", 1}, {"vdArcSpan", 1}, {"vdArcSpan", 6}, {"vdBezierSpan", 0}, {"vdBezierSpan", 1},
        {"vdSpan", 1}, {"vdSpan", 0},
    };
    for (const Case& c : refused) {
        ByteBuilder b;
        b.newClass(c.name);
        // One tail serves all the classes: it is long enough for the tab's second version and for
        // the Bezier's four doubles, so no record is refused for being short.
        BaseBlock(b, 2, c.type, {0, 0, 0}, {1, 0, 0}).i32(1).i32(2).f64(0).f64(0).f64(0).f64(0);
        // Any error text will do here; the test fixes that the record is refused, not the wording.
        EXPECT_FALSE(LoadError(b).isEmpty()) << c.name << " kind " << c.type;
    }
    // Marks in the upper bits do not matter.
    ByteBuilder marked;
    marked.newClass("vdArcSpan");
    BaseBlock(marked, 2, 0x10D, {0, 0, 0}, {1, 0, 0}).i32(1).f64(0.2);
    // The word comes back as it was stored; matching it to the class does not strip the mark.
    EXPECT_EQ(LoadObject<vdArcSpan>(marked)->TypeWord(), 0x10D);
    ByteBuilder point;
    point.newClass("vdSpan");
    // A point is the base block alone, with no version of its own after it, and its two ends
    // coincide.
    BaseBlock(point, 2, 5, {1, 1, 0}, {1, 1, 0});
    EXPECT_EQ(LoadObject<vdSpan>(point)->Type(), 5);
}

TEST(SpanArchive, ValuesThatAreNotFiniteAreRefused)
{
    ByteBuilder bulge;
    bulge.newClass("vdArcSpan");
    // Kind and versions are valid in all four records, which leaves the value as the reason for
    // refusal.
    BaseBlock(bulge, 2, 0, {0, 0, 0}, {1, 0, 0}).i32(1).f64(NAN);
    EXPECT_FALSE(LoadError(bulge).isEmpty());
    ByteBuilder infinite;
    infinite.newClass("vdArcSpan");
    // Infinity is tried apart from NaN because a test such as x != x catches only NaN.
    BaseBlock(infinite, 2, 0, {0, 0, 0}, {1, 0, 0}).i32(1).f64(INFINITY);
    EXPECT_FALSE(LoadError(infinite).isEmpty());
    ByteBuilder coordinate;
    coordinate.newClass("vdLineSpan");
    BaseBlock(coordinate, 2, 1, {0, NAN, 0}, {1, 0, 0}).i32(1);
    EXPECT_FALSE(LoadError(coordinate).isEmpty());
    ByteBuilder thickness;
    thickness.newClass("vdTabLineSpan");
    // The two ratios are finite, so it is the thickness that must be checked.
    BaseBlock(thickness, 2, 7, {0, 0, 0}, {1, 0, 0}).i32(1).i32(2).f64(INFINITY).f64(1).f64(1);
    EXPECT_FALSE(LoadError(thickness).isEmpty());
}

TEST(SpanArchive, ShortRecordIsAnArchiveError)
{
    ByteBuilder b;
    b.newClass("vdArcSpan");
    // The record stops where the bulge should follow. LoadObject is called directly because
    // LoadError would hide which exception type was thrown.
    BaseBlock(b, 2, 0, {0, 0, 0}, {1, 0, 0}).i32(1);
    EXPECT_THROW(LoadObject<vdSpan>(b), ArchiveException);
}

} // namespace
