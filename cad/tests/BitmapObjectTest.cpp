// Bitmap and marker objects: stored forms against bytes built by hand (the
// bitmap file inside included), round trips, bad records; the lightening,
// threshold and colour-reduction palettes; hit tests on the picture's
// pixels; mirroring and refused transforms; drawing and the palette that
// follows the selection and the select tool's mode.

#include "cad/tests/support/DrawingFixtures.h"
#include "cad/tests/support/RecordingView.h"
#include "cad/tests/support/ToolTestDocument.h"
#include "cad/vCursorHitRequest.h"
#include "cad/vcBitmapImage.h"
#include "forms/edit/vcBitmapSelectTool.h"
#include "cad/vcCadBitmap.h"
#include "cad/vcCadContour.h"
#include "cad/vcCadMarker.h"
#include "machining/vcCadToolpathOutline.h"
#include "geometry/geMatrix3.h"
#include "platform/CDocument.h"
#include "tests/support/ArchiveRoundTrip.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/QtPrinters.h"

#include <QBuffer>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>

using namespace dz::geometry;
using namespace dz::cad;

namespace {

// Sixteen equal bytes read the same whatever order the fields of a GUID are stored in, so a record
// built by hand needs no byte swapping. The loaded ids can then be matched with FixedGuid of the
// same number.
QByteArray G(std::uint8_t n)
{
    return QByteArray(16, static_cast<char>(n));
}

// A picture of 8 bits per pixel; rows from the top.
QImage Indexed(int width, int height, const QList<QRgb>& colours, std::initializer_list<int> indices)
{
    QImage image(width, height, QImage::Format_Indexed8);
    // The colour table has to be in place before the pixels: QImage refuses to set an index that
    // the table of an Indexed8 image doesn't hold.
    image.setColorTable(colours);
    // The iterator runs on without an end check, so the caller must give at least width * height
    // indices, with the top row first.
    auto it = indices.begin();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, static_cast<uint>(*it++));
    return image;
}

// The four colours of the fixtures as a stored table (zero beyond).
vcColourTable FourColourTable()
{
    // The braces zero the whole table, so the entries past the fourth are defined and can be
    // compared byte for byte with a stored table. The members of an entry are in the order blue,
    // green, red, reserved.
    vcColourTable table{};
    table[0] = {0, 0, 0, 0};
    table[1] = {0, 0, 200, 0};   // red 200
    table[2] = {100, 240, 0, 0}; // green 240, blue 100
    table[3] = {255, 255, 255, 0};
    return table;
}

// These match FourColourTable entry by entry. The tests build a picture from this list and expect
// that table back, so a colour changed here must be changed there too.
QList<QRgb> FourColours()
{
    return {qRgb(0, 0, 0), qRgb(200, 0, 0), qRgb(0, 240, 100), qRgb(255, 255, 255)};
}

// A bitmap file of 8 bits per pixel as the stored form keeps it: file
// header, information header, 256 entries, rows bottom-up padded to 4.
QByteArray BitmapFileBytes(int width, int height, const vcColourTable& palette,
                           const std::vector<std::vector<int>>& rowsFromTop)
{
    // Rounds a row up to a multiple of four bytes, as the format demands: width 3 gives 6 / 4 * 4
    // = 4, and width 4 gives 7 / 4 * 4 = 4 as well.
    const int rowBytes = (width + 3) / 4 * 4;
    ByteBuilder b;
    // The pixel data starts at 14 + 40 + 1024 = 1078, after both headers and 256 entries of four
    // bytes. For the 3 x 2 picture the file size is 1078 + 4 * 2 = 1086.
    b.ascii("BM").u32(14 + 40 + 1024 + rowBytes * height).u16(0).u16(0).u32(1078);
    // The positive height says that the rows are stored bottom-up, which the loop below must
    // follow. Then come one plane, 8 bits a pixel, no compression, the size of the pixel data and
    // 256 colours in use.
    b.u32(40).i32(width).i32(height).u16(1).u16(8).u32(0).u32(rowBytes * height).i32(0).i32(0).u32(256).u32(0);
    for (const utPaletteEntry& e : palette)
        b.u8(e.blue).u8(e.green).u8(e.red).u8(e.reserved);
    // For the rows {0, 1, 2} and {3, 0, 1} the bytes come out as 3 0 1 0, then 0 1 2 0; the last
    // byte of each row is padding.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x)
            b.u8(static_cast<std::uint8_t>(rowsFromTop[y][x]));
        // The padding is written as zero because the tests compare whole files, so these bytes
        // count as much as the pixels do.
        for (int p = width; p < rowBytes; ++p)
            b.u8(0);
    }
    return b.bytes();
}

// The 1024 bytes of a table as the record keeps it after the picture. They have the same entry
// layout as the palette inside the bitmap file, but the two may hold different colours.
QByteArray TableBytes(const vcColourTable& table)
{
    ByteBuilder b;
    for (const utPaletteEntry& e : table)
        b.u8(e.blue).u8(e.green).u8(e.red).u8(e.reserved);
    return b.bytes();
}

// The bitmap record with a null frame around the given picture bytes.
QByteArray BitmapRecord(std::int32_t version, const QByteArray& picture, std::int32_t length, std::int32_t state,
                        std::int32_t brightness, const vcColourTable& table)
{
    ByteBuilder b;
    b.newClass("vcCadBitmap");
    // The part common to drawing objects: version 3, the object's id, its layer's id, three
    // reserved numbers, the flags, a modification count of 0, entity index -1 and a null attribute
    // list.
    b.i32(3).raw(G(1)).raw(G(2)).i32(0).i32(0).i32(0).i32(0x2A).i32(0).i32(-1).u16(0);
    b.i32(version).u8(0).u16(0);
    // The length is a parameter of its own and not taken from the picture, so that a test can
    // store a length that disagrees with the bytes that follow.
    b.u8(1).i32(1).i32(length).raw(picture);
    // The table here holds the bitmap's own colours, while the picture above may carry lightened
    // ones. Eight bytes of state and brightness end the record; the test that cuts a record short
    // counts on that.
    b.raw(TableBytes(table)).i32(state).i32(brightness);
    return b.bytes();
}

// Computes the expected palette independently of vcCadBitmap. A channel below 230 is raised by the
// brightness but stops at 230, and one already at 230 or above stays. With 120, 0 becomes 120, 100
// becomes 220, 200 becomes 230 and 240 is kept. The reserved byte is not touched.
vcColourTable Lightened(vcColourTable table, int brightness)
{
    for (utPaletteEntry& e : table)
        for (std::uint8_t* c : {&e.blue, &e.green, &e.red})
            if (*c < 230)
                *c = static_cast<std::uint8_t>(std::min(std::min(*c + brightness, 255), 230));
    return table;
}

// A document that is a framework document too, so that views find it, with
// the select tool in the given mode.
struct ModeDocument : CDocument, ToolTestDocument {
    // The tests change this between drawings to switch the select tool's mode; 0 draws the frame
    // of a selected bitmap and 1 leaves it out.
    int mode = 0;
    bool selectTool = true;
    // The mode is handed out whether or not the tool counts as active, and a caller that needs
    // only the answer may pass null.
    bool IsSelectToolActive(int* m) const override
    {
        if (m != nullptr)
            *m = mode;
        return selectTool;
    }
};

// Three by two pixels over 30 x 20 units make each pixel 10 units square. The six indices differ
// between the corners, so a mirrored or swapped row shows up in the tests on pixels.
std::unique_ptr<vcCadBitmap> FourColourBitmap()
{
    // Top row: black, red, green; bottom row: white, black, red.
    auto bitmap = std::make_unique<vcCadBitmap>(Indexed(3, 2, FourColours(), {0, 1, 2, 3, 0, 1}),
                                                gePoint2(0, 0), 30, 20);
    bitmap->SetId(FixedGuid(1));
    return bitmap;
}

} // namespace

// The picture in the record carries the lightened palette and the table after it the original
// colours. Getting the original table back shows that it is read from the record's own table and
// not from the picture. The null frame must also survive, or the bytes written back would differ.
TEST(BitmapArchive, HandBuiltRecordReadsAndWritesBackByteForByte)
{
    const vcColourTable table = FourColourTable();
    const QByteArray picture = BitmapFileBytes(3, 2, Lightened(table, 120), {{0, 1, 2}, {3, 0, 1}});
    const QByteArray bytes = BitmapRecord(1, picture, picture.size(), 0, 120, table);

    const auto bitmap = LoadObject<vcCadBitmap>(bytes);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_TRUE(bitmap->HasImage());
    EXPECT_EQ(bitmap->GetWidth(), 3);
    EXPECT_EQ(bitmap->GetHeight(), 2);
    // Rows count from the top here although the file stores them bottom-up: column 2 of the top
    // row is index 2, and column 0 of the row below is index 3.
    EXPECT_EQ(bitmap->GetPixelIndex(2, 0), 2);
    EXPECT_EQ(bitmap->GetPixelIndex(0, 1), 3);
    EXPECT_EQ(bitmap->GetColourTable(), table);
    EXPECT_EQ(bitmap->GetBrightness(), 120);
    EXPECT_FALSE(bitmap->GetReservedFlag());
    EXPECT_EQ(bitmap->Frame(), nullptr);
    EXPECT_EQ(StoredBytes(*bitmap), bytes);
}

// Only the end of the record is compared with bytes built by hand, since this bitmap has a frame
// whose stored form comes before it. The part in front is covered by loading the object and
// storing it again.
TEST(BitmapArchive, ANewBitmapStoresItsLightenedPictureAndItsOwnColours)
{
    const auto bitmap = FourColourBitmap();
    const QByteArray stored = StoredBytes(*bitmap);
    const vcColourTable table = FourColourTable();
    // The default brightness of 120 is already worked into the picture's palette, although nothing
    // has set a brightness or drawn the bitmap.
    const QByteArray picture = BitmapFileBytes(3, 2, Lightened(table, 120), {{0, 1, 2}, {3, 0, 1}});
    // The record's tail after the frame, built by hand.
    ByteBuilder tail;
    tail.u8(1).i32(1).i32(picture.size()).raw(picture).raw(TableBytes(table)).i32(0).i32(120);
    // QByteArray::right returns the whole array when asked for more than it holds, so the size is
    // checked first. It must be strictly greater because the object's head and its frame come
    // before the tail.
    ASSERT_GT(stored.size(), tail.bytes().size());
    EXPECT_EQ(stored.right(tail.bytes().size()), tail.bytes()) << HexDump(stored.right(64));

    // And the whole object comes back.
    const auto loaded = LoadObject<vcCadBitmap>(stored);
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->Frame(), nullptr);
    EXPECT_EQ(loaded->GetBoundingBox(), geBox2(0, 0, 30, 20));
    // Storing the loaded copy must give the same bytes again, so nothing was dropped or recomputed
    // differently on the way.
    EXPECT_EQ(StoredBytes(*loaded), stored);
}

TEST(BitmapArchive, BadRecordsFailWithTheirTexts)
{
    const vcColourTable table = FourColourTable();
    const QByteArray picture = BitmapFileBytes(3, 2, table, {{0, 1, 2}, {3, 0, 1}});
    QByteArray png;
    {
        // The buffer writes straight into png; its block ends before png is used, so the device is
        // closed by then.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        writer.write(Indexed(3, 2, FourColours(), {0, 1, 2, 3, 0, 1}));
    }
    // One bad record and the text it must fail with. The name is printed with a failure, as all
    // cases share the same checks.
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* text;  // null: the record reads
    };
    // The excess of 1100 is chosen with care: 1024 bytes of table and 8 of state and brightness
    // follow the picture, so a length up to 1032 too large would still find bytes to read. The PNG
    // case shows that the picture's content decides how it is decoded, not the code stored before
    // it.
    const std::vector<Case> cases = {
        {"version 2", BitmapRecord(2, picture, picture.size(), 0, 120, table),
         "vcCadBitmap::Serialize - wrong version"},
        {"a length beyond the bytes", BitmapRecord(1, picture, picture.size() + 1100, 0, 120, table),
         "vcCadBitmap::Serialize - failed to allocate memory"},
        {"a negative length", BitmapRecord(1, picture, -5, 0, 120, table),
         "vcCadBitmap::Serialize - failed to allocate memory"},
        {"text that is no picture", BitmapRecord(1, QByteArray(40, 'x'), 40, 0, 120, table),
         "vcCadBitmap::Serialize - failed to decode bitmap"},
        {"a PNG file under the bitmap code", BitmapRecord(1, png, png.size(), 0, 120, table), nullptr},
    };
    for (const Case& c : cases) {
        if (c.text == nullptr) {
            const auto bitmap = LoadObject<vcCadBitmap>(c.bytes);
            ASSERT_NE(bitmap, nullptr) << c.what;
            // The middle pixel of the bottom row is index 0, so the PNG's indices arrived
            // unchanged.
            EXPECT_EQ(bitmap->GetPixelIndex(1, 1), 0) << c.what;
            continue;
        }
        // EXPECT_THROW could check only the type. Catching the exception here lets its text be
        // compared, which tells a refused length from a picture that can't be decoded.
        try {
            LoadObject<vcCadBitmap>(c.bytes);
            ADD_FAILURE() << c.what << " was read";
        } catch (const StringException& e) {
            EXPECT_EQ(e.text(), QString::fromLatin1(c.text)) << c.what;
        }
    }
    // A record cut short is the archive's failure.
    const QByteArray whole = BitmapRecord(1, picture, picture.size(), 0, 120, table);
    // Ten bytes reach past brightness and state, eight bytes together, into the last two bytes of
    // the colour table. The failure is an ArchiveException here, not the StringException of the
    // cases above.
    EXPECT_THROW(LoadObject<vcCadBitmap>(whole.left(whole.size() - 10)), ArchiveException);
}

// A record of less than a hundred bytes whose run-length picture claims
// 8388613 x 3 pixels: decoding it took a minute and a gigabyte. It is
// refused from its header, in the bitmap and in the toolpath outline alike.
TEST(BitmapArchive, ABitmapBombIsRefusedBeforeItIsDecoded)
{
    ByteBuilder bomb;
    // The whole file is 14 + 40 + 8 + 2 = 64 bytes: two headers, two palette entries and two bytes
    // of pixel data, which start at offset 62.
    bomb.ascii("BM").u32(14 + 40 + 8 + 2).u16(0).u16(0).u32(14 + 40 + 8);
    bomb.u32(40).i32(8388613).i32(3).u16(1).u16(8).u32(1).u32(2).i32(0).i32(0).u32(2).u32(0);
    // After the black and white entries, the bytes 0 and 1 are the run-length code for the end of
    // the bitmap. The data is thus complete as a stream while it describes none of the 25165839
    // pixels the header claims.
    bomb.u32(0).u32(0xFFFFFF).u8(0).u8(1);
    const QByteArray picture = bomb.bytes();
    // This makes sure that the size can be read from the header. Otherwise the refusals below
    // could come from an unreadable header and prove nothing about the size check.
    ASSERT_EQ(StoredPictureSize(picture), QSize(8388613, 3));

    try {
        // The stored length is right and the record complete, so the claimed size is the only
        // ground for refusing it. The exact text keeps this apart from a failure to decode.
        LoadObject<vcCadBitmap>(BitmapRecord(1, picture, picture.size(), 0, 120, FourColourTable()));
        ADD_FAILURE() << "the bitmap was read";
    } catch (const StringException& e) {
        EXPECT_EQ(e.text(), QStringLiteral("vcCadBitmap::Serialize - picture larger than its record"));
    }
    ByteBuilder outline;
    outline.newClass("vcCadToolpathOutline");
    // The same head of a drawing object as in BitmapRecord, here with the flags at 0.
    outline.i32(3).raw(G(1)).raw(G(2)).i32(0).i32(0).i32(0).i32(0).i32(0).i32(-1).u16(0);
    outline.i32(1).i32(0);                            // the group: no members
    outline.i32(2).i32(0).u8(1).u16(0);               // no toolpaths, picture only, no frame
    outline.u8(1).i32(1).i32(picture.size()).raw(picture).i32(0);
    try {
        LoadObject<vcCadToolpathOutline>(outline.bytes());
        ADD_FAILURE() << "the outline was read";
    } catch (const StringException& e) {
        EXPECT_EQ(e.text(), QStringLiteral("vcCadToolpathOutline::Serialize - picture larger than its record"));
    }
    // The budget itself: a plain picture of a byte a pixel fits, one past
    // the pixel count does not.
    EXPECT_TRUE(StoredPictureFits(QSize(4000, 4000), 16000000));
    // Here the bytes match the pixels one to one, so the refusal comes from a limit on the number
    // of pixels that holds besides the budget of bytes.
    EXPECT_FALSE(StoredPictureFits(QSize(8193, 8192), qint64{8193} * 8192));
}

TEST(BitmapPalette, BrightnessLightensTheTableTowardsGreyButNotItsLightChannels)
{
    vcColourTable table{};
    // The values lie around the limit of 230: 229 is the last one that is lightened and 230 the
    // first that is kept.
    const std::uint8_t channels[] = {0, 100, 229, 230, 240, 255};
    for (int i = 0; i < 6; ++i)
        table[i] = {channels[i], channels[i], channels[i], 7};
    QList<QRgb> colours;
    for (int i = 0; i < 6; ++i)
        colours.push_back(qRgb(channels[i], channels[i], channels[i]));
    vcCadBitmap bitmap(Indexed(6, 1, colours, {0, 1, 2, 3, 4, 5}), {0, 0}, 6, 1);
    struct Case {
        int brightness;
        std::uint8_t expected[6];
    };
    // With 120, 100 becomes 220, while 229 would pass the limit and stops at 230. With 200, 0
    // becomes 200 and 100 stops at 230. A negative brightness gives the same palette as 0.
    const Case cases[] = {
        {0, {0, 100, 229, 230, 240, 255}},
        {120, {120, 220, 230, 230, 240, 255}},
        {200, {200, 230, 230, 230, 240, 255}},
        {-5, {0, 100, 229, 230, 240, 255}},
    };
    for (const Case& c : cases) {
        // The same bitmap takes each brightness in turn. The last case returns to the original
        // values after 200, so the palette must be worked out from the stored colours and not from
        // the palette before it.
        bitmap.SetBrightness(c.brightness);
        const auto palette = bitmap.GetPalette();
        ASSERT_TRUE(palette.has_value());
        // The three channels of an entry are equal, so checking red is enough.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ((*palette)[i].red, c.expected[i]) << c.brightness << " entry " << i;
    }
    // The stored colours never change.
    EXPECT_EQ(bitmap.GetColourTable()[1].red, 100);

    // Without a picture the new brightness is not taken over, and the default stays.
    vcCadBitmap empty;
    empty.SetBrightness(50);
    EXPECT_EQ(empty.GetBrightness(), vcCadBitmap::kDefaultBrightness);
}

TEST(BitmapPalette, ThresholdAndColourReduction)
{
    QList<QRgb> colours;
    // Red rises and green falls from entry to entry while blue alternates between 0 and 200, so
    // the luminances fall on both sides of the threshold.
    for (int i = 0; i < 8; ++i)
        colours.push_back(qRgb(i * 30, 255 - i * 30, (i % 2) * 200));
    vcCadBitmap bitmap(Indexed(8, 1, colours, {0, 1, 2, 3, 4, 5, 6, 7}), {0, 0}, 8, 1);

    // The threshold 0.5 stands for a luminance of 128, and 100 is the grey given to the entries at
    // or below it.
    bitmap.ApplyThresholdPreview(0.5, 100);
    for (int i = 0; i < 8; ++i) {
        const utPaletteEntry c = bitmap.GetColourTable()[i];
        // The weights add up to 1024, so the shift by 10 brings the sum back to 0..255. Entry 0
        // (0, 255, 0) gives 153255 >> 10 = 149 and turns white; entry 4 (120, 135, 0) gives 117855
        // >> 10 = 115 and turns grey. The preview must leave the colour table alone, as the
        // expected values are computed from it afterwards.
        const int luminance = (306 * c.red + 601 * c.green + 117 * c.blue) >> 10;
        const utPaletteEntry expected = luminance > 128 ? utPaletteEntry{255, 255, 255, 0} : utPaletteEntry{100, 100, 100, 0};
        EXPECT_EQ((*bitmap.GetPalette())[i], expected) << i;
    }

    // A request for one colour is raised to two.
    EXPECT_EQ(bitmap.ReduceColours(1), 2);
    std::set<std::uint32_t> used;
    for (int i = 0; i < 8; ++i) {
        const utPaletteEntry e = (*bitmap.GetPalette())[i];
        // Packing the channels into one number lets the set count distinct colours; the reserved
        // byte is left out.
        used.insert(e.red << 16 | e.green << 8 | e.blue);
    }
    EXPECT_LE(used.size(), 2u);
    // A request for 300 colours puts the bitmap's own colours back into the palette and returns 1,
    // so the result can't be read as the number of colours.
    EXPECT_EQ(bitmap.ReduceColours(300), 1);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ((*bitmap.GetPalette())[i], bitmap.GetColourTable()[i]) << i;

    // On equal distances the earlier palette entry stays.
    const utPaletteEntry palette[] = {{0, 0, 10, 0}, {0, 0, 30, 0}};
    vcColourTable table{};
    // Red 20 is 10 away from both palette entries, 10 and 30, and must go to the first. Entry 1 is
    // black and lies nearer to the first anyway. The table is changed in place.
    table[0] = {0, 0, 20, 0};
    MapToNearestPalette(2, palette, table);
    EXPECT_EQ(table[0], palette[0]);
    EXPECT_EQ(table[1], palette[0]);
}

TEST(BitmapHit, ThePixelDrawnUnderThePointDecides)
{
    // Index 0 is transparent in this picture: top row (0, 1), bottom (2, 3).
    const QList<QRgb> colours = {qRgba(0, 0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
    // Two by two pixels over 20 x 20 units make each pixel 10 units wide. The world's y runs
    // upwards, so the picture's top row covers y from 10 to 20.
    vcCadBitmap bitmap(Indexed(2, 2, colours, {0, 1, 2, 3}), {0, 0}, 20, 20);
    // The transparent index comes from the entry whose alpha is 0; the tests below rely on it
    // being found.
    ASSERT_EQ(bitmap.TransparentIndex(), 0);
    // Besides the return value this checks that the request's result is set exactly when there is
    // a hit, so callers may go by either.
    const auto hits = [&bitmap](double x, double y) {
        vCursorHitRequest request(nullptr, {x, y}, 0.1, kHitPoints | kHitCurves);
        const bool hit = bitmap.HitTest(request);
        EXPECT_EQ(hit, request.result != nullptr);
        return hit;
    };
    EXPECT_FALSE(hits(5, 15));   // top left: transparent
    EXPECT_TRUE(hits(15, 15));   // top right
    EXPECT_TRUE(hits(0, 5));     // the left edge is column 0
    EXPECT_TRUE(hits(19.9, 0));  // the bottom edge is row 0
    EXPECT_FALSE(hits(10, 20));  // the top edge lies past the last row
    EXPECT_FALSE(hits(20, 5));   // and the right edge past the last column
    // The point is only 0.01 outside while the request's tolerance is 0.1: the tolerance does not
    // widen the picture.
    EXPECT_FALSE(hits(-0.01, 5));
    EXPECT_FALSE(hits(5, 20.5));
    vcCadBitmap none;
    // Dereferencing the temporary pointer gives an lvalue that lives until the end of the
    // statement, so the request can be built in place.
    EXPECT_FALSE(none.HitTest(*std::make_unique<vCursorHitRequest>(nullptr, gePoint2(1, 1), 0.1, 3)));
}

TEST(BitmapTransform, MirroringReversesThePixelsAndRotationIsRefused)
{
    auto bitmap = FourColourBitmap();
    EXPECT_FALSE(bitmap->CanTransform(vcTransformRotate));
    // The kinds are combined as flags, and one refused kind refuses the whole set: moving alone is
    // allowed, as the next line shows, but not together with a stretch.
    EXPECT_FALSE(bitmap->CanTransform(vcTransformStretch | vcTransformMove));
    EXPECT_TRUE(bitmap->CanTransform(vcTransformMove | vcTransformMirror | vcTransformUniformScale));

    // Mirrored in x about x = 40: rows reversed, the frame moved.
    bitmap->Transform(ScalingMatrix2D(gePoint2(40, 0), geVector2(-1, 1)));
    // Mirroring about x = 40 takes 0 to 80 and 30 to 50, so the box runs from 50 to 80. The top
    // row 0 1 2 now reads 2 1 0.
    EXPECT_EQ(bitmap->GetBoundingBox(), geBox2(50, 0, 80, 20));
    EXPECT_EQ(bitmap->GetPixelIndex(0, 0), 2);
    EXPECT_EQ(bitmap->GetPixelIndex(2, 0), 0);
    // Mirrored in y: columns reversed.
    bitmap->Transform(ScalingMatrix2D(gePoint2(0, 10), geVector2(1, -1)));
    // The rows were 2 1 0 and 1 0 3 after the first mirroring. The second swaps them, so column 0
    // reads 1 at the top and 2 below.
    EXPECT_EQ(bitmap->GetPixelIndex(0, 0), 1);
    EXPECT_EQ(bitmap->GetPixelIndex(0, 1), 2);
    // A move keeps the pixels.
    bitmap->Transform(TranslationMatrix2D({5, 5}));
    EXPECT_EQ(bitmap->GetPixelIndex(0, 0), 1);
    // A bitmap gives no copy of itself, so code that clones objects has to cope with null.
    EXPECT_EQ(bitmap->Clone(), nullptr);
}

TEST(BitmapDraw, SelectionShowsTheOwnColoursAndTheFrameOutsideTransformMode)
{
    ModeDocument doc;
    // Ten pixels to the unit on a view of 800 x 600: the bitmap of 30 x 20 units covers 300 x 200
    // pixels.
    RecordingView view(10.0, 800, 600);
    view.AttachDocument(&doc);
    auto owned = FourColourBitmap();
    // The layer takes over the object, so a plain pointer is kept for the calls that follow.
    vcCadBitmap* bitmap = owned.get();
    doc.Layer().AddObject(std::move(owned));
    const vcColourTable table = FourColourTable();

    bitmap->Draw(&view, &doc.Layer(), nullptr);
    auto images = view.CallsOf(RecordedKind::image);
    ASSERT_EQ(images.size(), 1u);
    // Pixel rows count downwards from the top. World y = 0 falls on the last row, 599, and the
    // upper edge lies 200 rows higher at 399.
    EXPECT_EQ(images[0].pixels[0], (vcPixel{0, 600 - 200 - 1}));
    EXPECT_EQ(images[0].pixels[1], (vcPixel{300, 599}));
    // Index 1 is the red of 200, drawn as red 230 with green and blue at 120.
    EXPECT_EQ(ColourTableOf(images[0].image)[1], Lightened(table, 120)[1]);
    EXPECT_TRUE(view.CallsOf(RecordedKind::polyline).empty());

    doc.selection.Add(bitmap);
    view.Clear();
    bitmap->Draw(&view, &doc.Layer(), nullptr);
    // Neither selecting nor deselecting is announced to the bitmap in this test; the drawing
    // itself brings the palette state up to date. The checks therefore come after Draw.
    EXPECT_EQ(bitmap->GetPaletteState(), vcCadBitmap::kSelected);
    EXPECT_EQ(ColourTableOf(view.CallsOf(RecordedKind::image).at(0).image)[1], table[1]);
    const auto outline = view.CallsOf(RecordedKind::polyline);
    ASSERT_EQ(outline.size(), 1u);
    EXPECT_EQ(outline[0].colour, view.SelectionColour());

    doc.mode = 1;
    view.Clear();
    bitmap->Draw(&view, &doc.Layer(), nullptr);
    // The own colours are for a selected bitmap in either mode, but mode 1 has its own state and
    // draws no frame.
    EXPECT_EQ(bitmap->GetPaletteState(), vcCadBitmap::kSelectedEditing);
    EXPECT_TRUE(view.CallsOf(RecordedKind::polyline).empty());

    doc.selection.Clear();
    view.Clear();
    bitmap->Draw(&view, &doc.Layer(), nullptr);
    EXPECT_EQ(bitmap->GetPaletteState(), vcCadBitmap::kLightened);
    EXPECT_EQ(ColourTableOf(view.CallsOf(RecordedKind::image).at(0).image)[1], Lightened(table, 120)[1]);

    // Brightness 255 hides the unselected picture.
    bitmap->SetBrightness(255);
    view.Clear();
    bitmap->Draw(&view, &doc.Layer(), nullptr);
    EXPECT_TRUE(view.CallsOf(RecordedKind::image).empty());

    // Selected in a view without a document, the palette cannot follow.
    RecordingView lone;
    doc.selection.Add(bitmap);
    // The palette depends on the selection, which is reached through the view's document. Without
    // one the update reports false.
    EXPECT_FALSE(bitmap->UpdateDrawPalette(&lone));
    // The selection was given a plain pointer to an object that the layer owns, so it is emptied
    // while that object still lives.
    doc.selection.Clear();
}

TEST(BitmapObject, RefusedPicturesLeaveAnObjectWithoutPicture)
{
    const QImage picture = Indexed(2, 1, FourColours(), {0, 1});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        gePoint2 origin;
        double width;
        double height;
        QImage image;
    };
    // Each case spoils one argument and keeps the rest valid, so a failure points at the check for
    // that argument.
    const std::vector<Case> cases = {
        {"unset origin", gePoint2(), 10, 10, picture}, {"width 0", {0, 0}, 0, 10, picture},
        {"NaN height", {0, 0}, 10, nan, picture},      {"no picture", {0, 0}, 10, 10, QImage()},
    };
    for (const Case& c : cases) {
        vcCadBitmap bitmap(c.image, c.origin, c.width, c.height);
        EXPECT_FALSE(bitmap.HasImage()) << c.what;
        // A refused picture leaves no frame either, which shows in the invalid box.
        EXPECT_TRUE(bitmap.GetBoundingBox().IsInvalid()) << c.what;
    }
    // A picture of many colours is reduced to 256 at most.
    QImage photo(64, 64, QImage::Format_RGB32);
    // Red follows x and green follows y, so all 4096 pixels have different colours and the
    // reduction to a table can't be skipped.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            photo.setPixel(x, y, qRgb(x * 4, y * 4, (x + y) * 2));
    vcCadBitmap reduced(photo, {0, 0}, 64, 64);
    ASSERT_TRUE(reduced.HasImage());
    EXPECT_EQ(reduced.Image().format(), QImage::Format_Indexed8);
    EXPECT_LE(reduced.Image().colorCount(), 256);
}

TEST(MarkerArchive, HandBuiltRecordAndBadRecords)
{
    ByteBuilder b;
    b.newClass("vcCadMarker");
    b.i32(3).raw(G(4)).raw(G(0)).i32(0).i32(0).i32(0).i32(0x2A).i32(0).i32(-1).u16(0);
    // Version 1, the position, the text, a number, the size, the colour, the fill flag and a last
    // number. The two plain numbers are covered only by the comparison of the bytes written back.
    b.i32(1).f64(1.5).f64(-2.0).shortString("P1").i32(0).i32(7).i32(0x0000FF).u8(1).i32(200);
    const auto marker = LoadObject<vcCadMarker>(b.bytes());
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->GetPosition().x, 1.5);
    EXPECT_EQ(marker->GetText(), QByteArray("P1"));
    EXPECT_EQ(marker->GetSize(), 7);
    EXPECT_EQ(marker->GetColour(), 0x0000FFu);
    EXPECT_TRUE(marker->GetFillPreview());
    EXPECT_EQ(StoredBytes(*marker), b.bytes());

    ByteBuilder newer;
    newer.newClass("vcCadMarker");
    // The record ends right after version 2. Expecting the version text shows that the version is
    // checked before more bytes are asked for.
    newer.i32(3).raw(G(4)).raw(G(0)).i32(0).i32(0).i32(0).i32(0x2A).i32(0).i32(-1).u16(0).i32(2);
    try {
        LoadObject<vcCadMarker>(newer.bytes());
        ADD_FAILURE() << "version 2 was read";
    } catch (const StringException& e) {
        EXPECT_EQ(e.text(), QStringLiteral("vcCadMarker::Serialize - wrong version"));
    }
    ByteBuilder nan;
    nan.newClass("vcCadMarker");
    nan.i32(3).raw(G(4)).raw(G(0)).i32(0).i32(0).i32(0).i32(0x2A).i32(0).i32(-1).u16(0);
    nan.i32(1).f64(std::numeric_limits<double>::quiet_NaN()).f64(0).shortString("").i32(0).i32(5).i32(0).u8(0).i32(200);
    // A coordinate that is not a number counts as a damaged record and gives an ArchiveException,
    // unlike the StringException for a wrong version.
    EXPECT_THROW(LoadObject<vcCadMarker>(nan.bytes()), ArchiveException);
}

TEST(MarkerObject, TextColourDrawingAndABoxThatFollowsTheView)
{
    vcCadMarker marker("Mark", {10, 10}, 6);
    EXPECT_EQ(marker.Text(), QStringLiteral("Mark"));
    // A null pointer is accepted and leaves a null text.
    marker.SetText(nullptr);
    EXPECT_TRUE(marker.GetText().isNull());
    marker.SetText("P");
    marker.SetColour(1.5, 0.5, std::numeric_limits<double>::quiet_NaN());
    // Parts are clamped to 0..1, scaled by 255 and cut off: 1.5 gives 255 and 0.5 gives 127, from
    // 127.5. NaN gives 0. Red sits in the lowest byte and green in the next.
    EXPECT_EQ(marker.GetColour(), 255u | (127u << 8));

    RecordingView view(10.0, 800, 600);
    marker.Draw(&view, nullptr, nullptr);
    const auto markers = view.CallsOf(RecordedKind::marker);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0].half, 6);
    EXPECT_FALSE(markers[0].fill);
    ASSERT_EQ(view.textBoxes.size(), 1u);
    // The marker's x of 10 is pixel 100 at ten pixels to the unit. Half of the size 6 and a gap of
    // 3 put the text at 106.
    EXPECT_EQ(view.textBoxes[0].x, 100 + 3 + 3);
    // The box: from the symbol's corner to the text's lower right, in world
    // units of this view.
    const geBox2 box = marker.GetBoundingBox();
    // One pixel is added outside the symbol's half size: (100 - 3 - 1) / 10 = 9.6. The sizes are
    // in pixels, so the box in world units depends on the view that drew the marker last.
    EXPECT_NEAR(box.minX, (100 - 3 - 1) / 10.0, 1e-9);
    EXPECT_GT(box.maxX, 10.0);

    // Moving keeps the box until the next drawing; an unset position draws
    // nothing.
    marker.Transform(TranslationMatrix2D({5, 0}));
    // The position is already 15, but the left edge of the box still says 9.6. Code that needs the
    // box after a move has to draw the marker first.
    EXPECT_EQ(marker.GetPosition().x, 15);
    EXPECT_NEAR(marker.GetBoundingBox().minX, (100 - 3 - 1) / 10.0, 1e-9);
    vcCadMarker unset;
    view.Clear();
    unset.Draw(&view, nullptr, nullptr);
    EXPECT_TRUE(view.Calls().empty());
}

TEST(BitmapDraw, TheBitmapSelectToolTintsASelectedBitmapWhenItComes)
{
    ModeDocument doc;
    RecordingView view(10.0, 800, 600);
    view.AttachDocument(&doc);
    auto owned = FourColourBitmap();
    vcCadBitmap* bitmap = owned.get();
    doc.Layer().AddObject(std::move(owned));
    doc.selection.Add(bitmap);
    vcBitmapSelectTool tool(QStringLiteral("vcBitmapSelectTool"), &doc);
    // No Draw is called in this test, so the new palette state and the single invalidation both
    // come from activating the tool.
    EXPECT_TRUE(tool.Activate(&view));
    EXPECT_EQ(bitmap->GetPaletteState(), vcCadBitmap::kSelected);
    EXPECT_EQ((*bitmap->GetPalette())[1], FourColourTable()[1]);
    EXPECT_EQ(view.invalidations, 1);
    doc.selection.Clear();
}
