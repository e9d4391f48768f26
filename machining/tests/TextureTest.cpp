// The vector texture: its rows over a box, the strokes along a row, the
// inputs that give no pattern, strokes that would not advance, and the
// "_tpd" parameter record with its misspelt slider keys.

#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "machining/mcTextureParameterData.h"
#include "machining/mcToolpath.h"
#include "machining/vrRasterLineData.h"
#include "machining/vrTexturePattern.h"
#include "ToolpathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Builds vector textures from random values whose limits are pinned, so that rows and strokes can
// be worked out by hand. Fixed sets both ratios to 1, which makes each sample equal the base
// value, while Ranged lets the samples differ from it. A vrTexturePattern makes its rows and
// strokes on construction from length, stepover, overlap and a last value kept at 0 here, and
// DetachResult hands the strokes over once. The last test stores a parameter record in a toolpath
// under metric units and reads it back under inches.
utRandomValue Fixed(double value)
{
    utRandomValue v;
    v.Set(value, 1.0, 1.0);
    return v;
}

// The limits are factors on the base value, not lengths: Ranged(3, 0, 0) has the base value 3 but
// samples 0, and Ranged(10, -1, -1) samples -10. This separates checks on the base value from
// checks on the samples.
utRandomValue Ranged(double value, double lo, double hi)
{
    utRandomValue v;
    v.Set(value, lo, hi);
    return v;
}

const geBox2 kBox{gePoint2{0, 0}, gePoint2{100, 50}};

TEST(VectorTexture, RowsCoverTheBoxInAlternatingDirections)
{
    // A fixed seed makes the random draws the same on every run.
    utRandomValue::Generator().Seed(1);
    vrTexturePattern pattern(kBox, Fixed(10), Fixed(3), Fixed(0.3), Fixed(0));
    // With r = 1.05 x 55.90 = 58.697 the rows cover 2 x 58.697 = 117.39, and 117.39 / 3 = 39.13 is
    // rounded up to 40. The first row is at 25 - 58.697 = -33.697 and the next one 3 higher.
    ASSERT_EQ(pattern.Rows().size(), 40u);
    const vrRasterLineData& first = *pattern.Rows().front();
    const double r = 1.05 * std::sqrt(50.0 * 50.0 + 25.0 * 25.0);
    EXPECT_NEAR(first.origin.x, 50 - r, 1e-9);
    EXPECT_NEAR(first.origin.y, 25 - r, 1e-9);
    EXPECT_NEAR(first.origin.x, -8.69678, 1e-5);
    EXPECT_NEAR(first.origin.x + first.length, 108.69678, 1e-5);
    EXPECT_FALSE(first.clockwise);
    const vrRasterLineData& second = **std::next(pattern.Rows().begin());
    EXPECT_NEAR(second.origin.y, -30.69678, 1e-5);
    EXPECT_TRUE(second.clockwise);
    std::unique_ptr<vdContourGroup> strokes = pattern.DetachResult();
    ASSERT_TRUE(strokes);
    EXPECT_FALSE(pattern.DetachResult()) << "handed over once";
    // Row 1 starts at its right end and runs backwards; the ends move
    // sideways by at most the stepover.
    const vdContour* backwards = nullptr;
    for (const vdContour* c : *strokes)
        if (c->StartPoint3D().x > 108.69) {
            backwards = c;
            break;
        }
    ASSERT_TRUE(backwards);
    EXPECT_NEAR(backwards->StartPoint3D().y, -30.69678, 3.0 + 1e-9);
    EXPECT_LT(backwards->EndPoint3D().x, backwards->StartPoint3D().x);
}

TEST(VectorTexture, StrokesAlongARowStepByLengthLessOverlap)
{
    vrTexturePattern pattern(geBox2{}, Fixed(10), Ranged(3, 0, 0), Fixed(0.5), Fixed(0));
    EXPECT_FALSE(pattern.DetachResult()) << "an invalid box makes no pattern";
    // Strokes can be added by hand even though the constructor made no pattern, which allows a
    // single row to be tested without a box.
    ASSERT_TRUE(pattern.AddStrokes({0, 0}, {47, 0}, 0.0));
    std::unique_ptr<vdContourGroup> strokes = pattern.DetachResult();
    ASSERT_TRUE(strokes);
    ASSERT_EQ(strokes->Count(), 10);
    int i = 0;
    for (const vdContour* c : *strokes) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(c->StartPoint3D().x, 5.0 * i);
        // Each step is 10 x (1 - 0.5) = 5, so the starts run from 0 to 45. The stroke from 40
        // would end at 50 and is cut to 47, and the last one runs only from 45 to 47.
        EXPECT_DOUBLE_EQ(c->EndPoint3D().x, std::min(5.0 * i + 10, 47.0));
        EXPECT_EQ(c->StartPoint3D().y, 0.0) << "stepover samples of 0 stay on the row";
        ++i;
    }
}

TEST(VectorTexture, InputsThatGiveNoPattern)
{
    // In turn an overlap of 0, a length of 0 and a negative stepover. Each gives null, not an
    // empty group.
    EXPECT_FALSE(vrTexturePattern(kBox, Fixed(10), Fixed(3), Fixed(0.0), Fixed(0)).DetachResult());
    EXPECT_FALSE(vrTexturePattern(kBox, Fixed(0), Fixed(3), Fixed(0.3), Fixed(0)).DetachResult());
    EXPECT_FALSE(vrTexturePattern(kBox, Fixed(10), Fixed(-3), Fixed(0.3), Fixed(0)).DetachResult());
    // More than a million rows are refused.
    EXPECT_FALSE(vrTexturePattern(kBox, Fixed(10), Fixed(1e-5), Fixed(0.3), Fixed(0)).DetachResult());
    // Rows shorter than 5 % of the length: a pattern without strokes.
    const geBox2 tiny{gePoint2{0, 0}, gePoint2{0.1, 0.1}};
    // The row length is 2 x 1.05 x 0.0707 = 0.148, below 5 % of 10 = 0.5. The inputs themselves
    // are valid, so the result is an empty group and callers must tell it from null.
    std::unique_ptr<vdContourGroup> none = vrTexturePattern(tiny, Fixed(10), Fixed(3), Fixed(0.3), Fixed(0)).DetachResult();
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->IsEmpty());
}

// An overlap sample of 1 or more, or a length sample not above 0, makes a
// stroke that does not advance: the row ends there instead of looping.
TEST(VectorTexture, StrokesThatWouldNotAdvanceEndTheirRow)
{
    // The steps would be 10 x (1 - 1) = 0, 10 x (1 - 1.5) = -5 and, with a length sample of -10,
    // -10 x (1 - 0.5) = -5.
    for (const auto& [length, overlap] : {std::pair{Fixed(10), Fixed(1.0)}, std::pair{Fixed(10), Fixed(1.5)},
                                          std::pair{Ranged(10, -1, -1), Fixed(0.5)}}) {
        vrTexturePattern pattern(kBox, length, Fixed(3), overlap, Fixed(0));
        std::unique_ptr<vdContourGroup> strokes = pattern.DetachResult();
        ASSERT_TRUE(strokes);
        EXPECT_EQ(strokes->Count(), static_cast<int>(pattern.Rows().size())) << "one stroke a row";
    }
}

TEST(VectorTexture, ParameterRecordKeepsItsKeysAndConvertsLengths)
{
    mcToolpath holder;
    {
        // Must come before the record, whose defaults follow the units in force when it is made: a
        // length of 10 here, 0.3937 under inches. The enclosing block ends this scope before the
        // inch scope begins.
        UnitsScope metric(true);
        mcTextureParameterData record;
        EXPECT_EQ(record.Length.GetBaseValue(), 10.0);
        // Four different numbers, so that two sliders stored under each other's keys would be
        // noticed.
        record.LengthSlider = 1;
        record.DepthSlider = 2;
        record.StepoverSlider = 3;
        record.OverlapSlider = 4;
        ASSERT_TRUE(record.WriteParameters(&holder));
    }
    // Two of these keys lack the S of Slider. They are part of the stored format, so correcting
    // the spelling on one side only would lose the values.
    for (const char* key : {"_tpdVersion", "_tpdLengthSlider", "_tpdDepthlider", "_tpdStepoverlider",
                            "_tpdOverlapSlider"})
        EXPECT_TRUE(holder.Has(key, utp_Int)) << key;
    for (const char* key : {"_tpdLength_Value", "_tpdDepth_MinRatio", "_tpdStepover_MaxRatio",
                            "_tpdOverlap_Value", "_tpdAngle_Value"})
        EXPECT_TRUE(holder.Has(key, utp_Double)) << key;
    EXPECT_EQ(holder.GetInt("_tpdStepoverlider", 0), 3);

    UnitsScope inches(false);
    mcTextureParameterData read;
    EXPECT_NEAR(read.Length.GetBaseValue(), 0.3937007874, 1e-10) << "inch defaults";
    read.SetDefaults();
    ASSERT_TRUE(read.ReadParameters(&holder));
    EXPECT_NEAR(read.Length.GetBaseValue(), 0.3937007874, 1e-10);
    // Lengths are converted on reading: a depth of 4 mm becomes 4 / 25.4 = 0.1575 inch. The
    // overlap and the ratios have no unit and come back unchanged.
    EXPECT_NEAR(read.Depth.GetBaseValue(), 4 * 0.03937007874, 1e-10);
    EXPECT_EQ(read.Overlap.GetBaseValue(), 0.3);
    EXPECT_EQ(read.Length.GetMinRatio(), 0.2);
    // The value stored under the misspelt depth key arrives, so reading uses the same spelling as
    // writing.
    EXPECT_EQ(read.DepthSlider, 2);
    EXPECT_FALSE(mcTextureParameterData::IsStoredIn(nullptr));
}

} // namespace
