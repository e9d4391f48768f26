// The rules of the skinned progress bar, without widgets: position and
// percentage, busy animation, time estimate, text fitting, layout and skin.

#include "util/widgets/SkinBusyAnimation.h"
#include "util/widgets/SkinImages.h"
#include "util/widgets/SkinLayout.h"
#include "util/widgets/SkinProgressRange.h"
#include "util/widgets/SkinStatusLine.h"
#include "util/widgets/SkinTimeText.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <optional>

using namespace dz::util;

namespace {

// Every character 5 pixels wide.
int FixedWidth(const QString& text)
{
    // Ten characters always measure 50, so the expected widths below can be worked out by hand and
    // do not depend on the installed fonts.
    return 5 * static_cast<int>(text.size());
}

TEST(SkinProgressRange, PositionsAreClampedToTheBoundsAndTheStart)
{
    SkinProgressRange range(100);
    const struct {
        int set;
        int position;
    } cases[] = {{-5, 0}, {250, 100}, {37, 37}, {100, 100}, {0, 0}};
    // All cases run on the same range, so each SetPos starts from the position the previous case
    // left; the result must depend on the new value alone.
    for (const auto& c : cases) {
        range.SetPos(c.set);
        EXPECT_EQ(range.Position(), c.position) << c.set;
    }
    range.SetPos(37);
    EXPECT_EQ(range.Percent(), 37);
    // SetPos returns the position it replaces, here 37, and Previous() reports that same value
    // afterwards, while the position itself is now 40.
    EXPECT_EQ(range.SetPos(40), 37);
    EXPECT_EQ(range.Previous(), 37);
}

TEST(SkinProgressRange, AdvanceStopsAtTheUpperBound)
{
    SkinProgressRange range(3);
    // Advance also returns the position it leaves. From 0 the first three calls reach 3; the
    // fourth returns 3 and stays there, so one call too many does no harm.
    EXPECT_EQ(range.Advance(), 0);
    EXPECT_EQ(range.Advance(), 1);
    range.Advance();
    EXPECT_EQ(range.Advance(), 3);
    EXPECT_EQ(range.Position(), 3);
    EXPECT_EQ(range.Percent(), 100);
}

TEST(SkinProgressRange, ARangeOfZeroDoesNotDivideByZero)
{
    SkinProgressRange range(0);
    range.SetPos(5);
    // With no distance to cover, the work counts as finished: 100 percent, and a bar that fills
    // the track, whose end is the width less one tile, 100 - 10 = 90.
    EXPECT_EQ(range.Percent(), 100);
    EXPECT_EQ(ComputeSkinLayout(100, 10, range, false).barEnd, 90);
}

TEST(SkinBusyAnimation, IntervalIsAHundredthOfTheSweepAndAtLeastTenMilliseconds)
{
    // 2000 / 100 gives 20 ms and 5000 / 100 gives 50 ms; 500 / 100 would give 5 ms and is raised
    // to 10.
    EXPECT_EQ(SkinBusyAnimation(2000, true, 0).Interval(), 20u);
    EXPECT_EQ(SkinBusyAnimation(5000, true, 0).Interval(), 50u);
    EXPECT_EQ(SkinBusyAnimation(500, true, 0).Interval(), 10u);
}

TEST(SkinBusyAnimation, NothingHappensBeforeTheNextTickIsDue)
{
    SkinBusyAnimation busy(2000, true, 1000);
    // The first tick is due at the construction time itself, but the clock must have passed the
    // due time, not just reached it: 1000 yields nothing and 1001 yields a step. In the same way
    // 1001 + 20 = 1021 is still too early and 1022 moves on.
    EXPECT_EQ(busy.Advance(1000), std::nullopt);
    EXPECT_EQ(busy.Advance(1001), 1);
    // Due again one interval after that call.
    EXPECT_EQ(busy.Advance(1021), std::nullopt);
    EXPECT_EQ(busy.Advance(1022), 2);
}

TEST(SkinBusyAnimation, ALateCallMovesAtMostTwentySteps)
{
    SkinBusyAnimation busy(2000, true, 0);
    // 700 ms are 35 intervals, of which only 20 count. The other 15 are dropped, not owed: 60 ms
    // later the position grows by just 3, to 23.
    EXPECT_EQ(busy.Advance(35 * 20), 20);
    EXPECT_EQ(busy.Advance(35 * 20 + 3 * 20), 23);
}

TEST(SkinBusyAnimation, BouncesAtTheEndsOrWrapsAround)
{
    // A bouncing bar stops at the end before it turns: 80 + 20 is cut to 99, then it goes down by
    // 20 to 19, and 19 - 20 is cut to 0. A wrapping bar goes from 80 + 20 = 100 straight back to
    // 0.
    const struct {
        bool bounce;
        std::vector<int> positions;
    } cases[] = {
        {true, {20, 40, 60, 80, 99, 79, 59, 39, 19, 0, 20}},
        {false, {20, 40, 60, 80, 0, 20, 40}},
    };
    for (const auto& c : cases) {
        SkinBusyAnimation busy(2000, c.bounce, 0);
        qint64 now = 0;
        std::vector<int> seen;
        for (std::size_t i = 0; i < c.positions.size(); ++i) {
            // 400 ms are 20 intervals of 20 ms, the most one call may move, so neighbouring
            // entries are 20 steps apart unless an end comes between.
            now += 20 * 20;
            // -1 is in neither list, so a call that moves nothing shows up as a mismatch instead
            // of throwing.
            seen.push_back(busy.Advance(now).value_or(-1));
        }
        EXPECT_EQ(seen, c.positions) << "bounce " << c.bounce;
    }
}

QDateTime At(int year, int month, int day, int hour, int minute, int second)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

TEST(SkinTimeText, EstimatesFromTheDoneFraction)
{
    // The time left is the elapsed time times the open share over the done share: 5 min * 75 / 25
    // = 15 min, so the end is 14:07:11 + 15 min = 14:22:11. With nothing done there is no rate to
    // go by; the time left is zero and the end is the current time. A start or end shows its date
    // only when it falls on another day than the current time.
    const struct {
        const char* name;
        QDateTime start;
        // The current time is passed in, not read from the clock, which is what allows fixed
        // expected strings.
        QDateTime now;
        int position;
        // The sign selects the form: 2 puts the text in parentheses, -2 leaves them out.
        int textMode;
        const char* expected;
    } cases[] = {
        {"a quarter done after five minutes", At(2024, 3, 14, 14, 2, 11), At(2024, 3, 14, 14, 7, 11), 25, 2,
         " (14:02:11 - 00:05:00 - 25% / 75% - 00:15:00 - 14:22:11)"},
        {"negative mode without parentheses", At(2024, 3, 14, 14, 2, 11), At(2024, 3, 14, 14, 7, 11), 25, -2,
         " 14:02:11 - 00:05:00 - 25% / 75% - 00:15:00 - 14:22:11"},
        // Started on Friday 15 March, now past midnight: the start shows its
        // date with its weekday counted from Sunday = 1.
        {"rollover past midnight", At(2024, 3, 15, 23, 50, 0), At(2024, 3, 16, 0, 10, 0), 40, 2,
         " (2024/03/15/06 23:50:00 - 00:20:00 - 40% / 60% - 00:30:00 - 00:40:00)"},
        {"end on the next day", At(2024, 3, 16, 23, 0, 0), At(2024, 3, 16, 23, 30, 0), 10, 2,
         " (23:00:00 - 00:30:00 - 10% / 90% - 04:30:00 - 2024/03/17/01 04:00:00)"},
        {"nothing done yet", At(2024, 3, 14, 9, 0, 0), At(2024, 3, 14, 9, 1, 30), 0, 2,
         " (09:00:00 - 00:01:30 - 0% / 100% - 00:00:00 - 09:01:30)"},
        {"more than a day", At(2024, 3, 14, 8, 0, 0), At(2024, 3, 15, 10, 0, 0), 50, 2,
         " (2024/03/14/05 08:00:00 - 1:02:00:00 - 50% / 50% - 1:02:00:00 - 2024/03/16/07 12:00:00)"},
    };
    for (const auto& c : cases) {
        SkinProgressRange range(100);
        range.SetPos(c.position);
        EXPECT_EQ(BuildProgressTimeText(c.start, c.now, range, c.textMode), QString::fromLatin1(c.expected)) << c.name;
    }
}

TEST(SkinTextFit, CutsAtTheEndWithAnEllipsis)
{
    const struct {
        const char* text;
        int available;
        int extra;
        const char* fitted;
        // In these cases the result counts the characters cut, without the spaces dropped after
        // them: 9 for "contornos", 5 for "defgh". A text too narrow to cut is left alone and gives
        // its length negated, -4 for "abcd". Removing only a trailing ellipsis counts as 0.
        int result;
    } cases[] = {
        {"Calculando", 100, 0, "Calculando", 0},
        {"", 10, 50, "", 0},
        // 5 px a character; an ellipsis adds half its width to the extra.
        {"Calculando contornos", 60, 0, "Calculando...", 9},
        // A trailing ellipsis is not doubled.
        {"Calculando contornos...", 60, 0, "Calculando...", 9},
        {"Calculando...", 100, 0, "Calculando", 0},
        // Spaces at a cut are dropped too.
        {"abc   defgh", 40, 0, "abc...", 5},
        // No wider than its first character with an ellipsis: kept as it is.
        {"abcd", 10, 0, "abcd", -4},
    };
    for (const auto& c : cases) {
        QString text = QString::fromLatin1(c.text);
        // FitText changes the text in place, so each case needs its own copy, and the text is
        // compared only after the call.
        EXPECT_EQ(FitText(text, c.available, c.extra, FixedWidth), c.result) << c.text;
        EXPECT_EQ(text, QString::fromLatin1(c.fitted)) << c.text;
    }
}

TEST(SkinStatusLine, PercentageFollowsTheTextAndTheBarStartsAfterIt)
{
    StatusLineInput input;
    input.paneWidth = 400;
    input.textMode = 1;
    input.statusText = "Calculando";
    input.percentText = ProgressPercentText(37, 1);
    const StatusLine line = ComposeStatusLine(input, FixedWidth);
    EXPECT_EQ(line.text, QStringLiteral("Calculando (37%)"));
    // The text's width and two blanks.
    EXPECT_EQ(line.split, 16 * 5 + 10);
    // A negative mode drops the parentheses, as it does for the time text.
    EXPECT_EQ(ProgressPercentText(37, -1), QStringLiteral(" 37%"));
}

TEST(SkinStatusLine, ALongTextIsCutToLeaveRoomForThePercentage)
{
    StatusLineInput input;
    input.paneWidth = 103;  // 100 usable
    input.textMode = 1;
    input.statusText = "Calculando la trayectoria de vaciado";
    input.percentText = ProgressPercentText(5, 1);
    const StatusLine line = ComposeStatusLine(input, FixedWidth);
    EXPECT_TRUE(line.text.endsWith("... (5%)")) << line.text.toStdString();
    // The cut text and its two blanks may pass the 100 usable pixels by one character, because an
    // ellipsis brings some extra width of its own.
    EXPECT_LE(FixedWidth(line.text) + 10, 100 + 5);
}

TEST(SkinStatusLine, TimeModeFallsBackToThePercentageWhereTheEstimateDoesNotFit)
{
    StatusLineInput input;
    input.paneWidth = 200;
    input.textMode = 3;
    input.statusText = "Simulando";
    input.percentText = ProgressPercentText(25, 3);
    input.timeText = " (14:02:11 - 00:05:00 - 25% / 75% - 00:15:00 - 14:22:11)";
    // The estimate alone has 56 characters, 280 pixels, and cannot fit in 200. The percentage
    // takes its place, and the trailing dots show that something was left out. At 800 pixels the
    // whole line of 65 characters, 325 pixels, fits.
    EXPECT_EQ(ComposeStatusLine(input, FixedWidth).text, QStringLiteral("Simulando (25%)..."));
    input.paneWidth = 800;
    EXPECT_EQ(ComposeStatusLine(input, FixedWidth).text, QStringLiteral("Simulando") + input.timeText);
}

TEST(SkinStatusLine, AFixedWidthRequestKeepsTheSplitAndAnEmptyTextIsABlank)
{
    StatusLineInput input;
    input.paneWidth = 400;
    input.widthRequest = 150;
    input.statusText = "Trazando";
    const StatusLine fixed = ComposeStatusLine(input, FixedWidth);
    EXPECT_EQ(fixed.text, QStringLiteral("Trazando"));
    // The split comes from the pane and the request alone, 400 - 150 - 2 = 248; the length of the
    // text plays no part.
    EXPECT_EQ(fixed.split, 400 - 150 - 2);

    input.statusText.clear();
    // A request of 0 means no fixed width, so the split follows the text again. For an empty text
    // it is 2, not the width of the blank plus two more.
    input.widthRequest = 0;
    const StatusLine empty = ComposeStatusLine(input, FixedWidth);
    EXPECT_EQ(empty.text, QStringLiteral(" "));
    EXPECT_EQ(empty.split, 2);
}

TEST(SkinLayout, TheBarGrowsWithThePositionWithinTheTrack)
{
    // The track ends one tile before the width, 200 - 10 = 190. The bar is never shorter than one
    // tile, so its end runs from 10 to 190: at 50 it is 10 + 180 / 2 = 100. In reverse the same
    // length is measured back from the track's end, 190 - 100 = 90.
    const struct {
        int position;
        bool reverse;
        SkinLayout expected;  // track end, bar start, bar end
    } cases[] = {
        {0, false, {190, 0, 10}},
        {50, false, {190, 0, 100}},
        {100, false, {190, 0, 190}},
        {50, true, {190, 90, 190}},
    };
    for (const auto& c : cases) {
        SkinProgressRange range(100);
        range.SetPos(c.position);
        EXPECT_EQ(ComputeSkinLayout(200, 10, range, c.reverse), c.expected) << c.position << " " << c.reverse;
    }
}

TEST(SkinLayout, AFullPaintTilesTheBarAndTheTrackThenDrawsTheEnds)
{
    const std::vector<SkinTile> plan = SkinPaintPlan({60, 0, 30}, 10);
    // The order is part of the result, because later tiles cover earlier ones: the ends come last
    // to lie over the track and body tiles at the same places. The centre mark sits halfway along
    // the bar, (0 + 30) / 2 = 15, and the tile after the bar one tile past its end, 30 + 10 = 40.
    const std::vector<SkinTile> expected = {
        {kSkinEmptyTrack, 60}, {kSkinEmptyTrack, 50}, {kSkinEmptyTrack, 40},
        {kSkinBarBody, 30},    {kSkinBarBody, 20},    {kSkinBarBody, 10}, {kSkinBarBody, 0},
        {kSkinCentreMark, 15}, {kSkinAfterBar, 40},   {kSkinLeftEnd, 0},  {kSkinRightEnd, 60},
        {kSkinBarStart, 0},    {kSkinBarEnd, 30},
    };
    EXPECT_EQ(plan, expected);
    // A tile width of zero could never step along the track, so the plan is empty.
    EXPECT_TRUE(SkinPaintPlan({60, 0, 30}, 0).empty());
}

TEST(SkinImages, TheDefaultSkinHasTheGreyTrackAndTheBlueBar)
{
    const QImage skin = DefaultProgressSkin();
    // The strip holds nine tiles of 10 pixels side by side. A tile's index times 10 is its left
    // edge, and adding 5 reaches its middle column.
    ASSERT_EQ(skin.size(), QSize(90, 16));
    const int mid = 8;
    EXPECT_EQ(skin.pixelColor(kSkinBarBody * 10 + 5, mid), QColor(0x61, 0xA6, 0xF2));
    EXPECT_EQ(skin.pixelColor(kSkinEmptyTrack * 10 + 5, mid), QColor(0xDD, 0xDD, 0xDD));
    // The bar's ends are darker than its body.
    EXPECT_LT(skin.pixelColor(kSkinBarStart * 10, mid).lightness(), QColor(0x61, 0xA6, 0xF2).lightness());
    EXPECT_LT(skin.pixelColor(kSkinBarEnd * 10 + 9, mid).lightness(), QColor(0x61, 0xA6, 0xF2).lightness());
}

TEST(SkinImages, SlicingStretchesToTheBarHeightAndMakesCyanTransparent)
{
    QImage strip = DefaultProgressSkin();
    // Paints the whole first tile cyan, so the pixel read from it later is cyan however the
    // stretching from 16 to 20 rows picks its source rows.
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < 10; ++x)
            strip.setPixel(x, y, qRgb(0, 255, 255));
    const std::vector<QImage> images = SliceSkin(strip, 20);
    ASSERT_EQ(images.size(), 9u);
    for (const QImage& image : images)
        EXPECT_EQ(image.size(), QSize(10, 20));
    EXPECT_EQ(qAlpha(images[0].pixel(5, 10)), 0);
    EXPECT_EQ(images[kSkinBarBody].pixelColor(5, 10), QColor(0x61, 0xA6, 0xF2));

    // Eight columns cannot be shared among nine tiles. Only the size matters here, so the image's
    // pixels are left unset.
    EXPECT_TRUE(SliceSkin(QImage(8, 16, QImage::Format_ARGB32), 20).empty());
    EXPECT_TRUE(SliceSkin(strip, 0).empty());
}

} // namespace
