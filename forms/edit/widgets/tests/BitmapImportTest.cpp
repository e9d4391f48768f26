// Bitmap import through its command: pictures of each format at their own
// resolution, shrunk to the material and centred on it as one undo step;
// files Qt cannot read, cut short or too large give message 415 and change
// nothing; an imported picture survives saving and opening the project.

#include "forms/edit/widgets/tests/FormsFixture.h"

#include "cad/vcBitmapImport.h"
#include "cad/vcCadBitmap.h"
#include "app/EditFormsHooks.h"
#include "resources/StringTable.h"
#include "tests/support/QtPrinters.h"
#include "util/widgets/uiFileDialogs.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>

#include <deque>

namespace {

// Stands in for the program's file dialogs while it lives and puts the previous ones back when
// destroyed. Each open request is recorded and takes the next queued answer; with none queued it
// returns a null string, which the tests use as a cancelled dialog.
class OpenDialogDouble : public uiFileDialogs {
public:
    OpenDialogDouble() : previous_(dz::util::SetFileDialogs(this)) {}
    ~OpenDialogDouble() override { dz::util::SetFileDialogs(previous_); }
    QString OpenFileName(const uiFileDialogRequest& request) override
    {
        requests.push_back(request);
        QString answer = answers.empty() ? QString() : answers.front();
        if (!answers.empty())
            answers.pop_front();
        return answer;
    }
    QString SaveFileName(const uiFileDialogRequest&) override { return {}; }
    std::deque<QString> answers;
    std::vector<uiFileDialogRequest> requests;

private:
    uiFileDialogs* previous_;
};

// A 30 x 20 picture of a few colours at 100 dots per inch.
QImage Photo()
{
    QImage image(30, 20, QImage::Format_RGB32);
    // The factors keep each channel within a byte: x * 8 reaches 232 and y * 12 reaches 228.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            image.setPixel(x, y, qRgb(x * 8, y * 12, 128));
    // 3937 dots a metre is 99.9998 dots an inch. Over 30 pixels that differs from exactly 100 by
    // about 0.000015 mm, more than the 1e-6 the size checks allow, so they hold only if the import
    // takes the resolution as 100.
    image.setDotsPerMeterX(3937);
    image.setDotsPerMeterY(3937);
    return image;
}

// The smallest GIF: one transparent pixel; GIF stores no resolution.
const unsigned char kTinyGif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00,
                                  0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04, 0x01, 0x00, 0x00, 0x00,
                                  0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02,
                                  0x44, 0x01, 0x00, 0x3b};

// The CRC-32 that PNG stores after each chunk, worked out bit by bit without a table; it lets a
// test change a header and still give it a matching checksum.
std::uint32_t Crc32(const QByteArray& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        // The cast matters where char is signed: a byte of 0x80 or more would otherwise extend its
        // sign into the upper 24 bits of the CRC.
        crc ^= static_cast<unsigned char>(c);
        // Subtracting the low bit from 0 gives a mask of all ones or all zeros, so the polynomial
        // is applied only when the bit shifted out is 1.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

struct ImportFixture : FormsFixture {
    TempFolder folder;
    OpenDialogDouble dialogs;

    // The file is closed when the QFile goes out of scope, so its bytes are written out before the
    // caller imports the path.
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.file(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QByteArray Encoded(const QImage& image, const char* format)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        EXPECT_TRUE(writer.write(image)) << format << writer.errorString().toStdString();
        return bytes;
    }
    // The newest object on the bitmap layer, or null when the layer is empty or that object is no
    // bitmap. A test that imports twice empties the layer in between, so an earlier picture is not
    // taken for the new one.
    vcCadBitmap* Imported()
    {
        vcCadLayer* layer = document.GetLayerManager().GetBitmapLayer();
        return layer->IsEmpty() ? nullptr : dynamic_cast<vcCadBitmap*>(layer->GetLastObject());
    }
    // Queues the path first, because the command asks the dialog double for it while it runs.
    bool Import(const QString& path)
    {
        dialogs.answers.push_back(path);
        return dz::app::ImportBitmapCommand();
    }
};

} // namespace

TEST_F(ImportFixture, EachFormatImportsAtItsResolutionCentredOnTheMaterial)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        double width;  // millimetres
        double height;
    };
    const double mmPerPixel = 25.4 / 100.0;
    const std::vector<Case> cases = {
        {"photo.png", Encoded(Photo(), "png"), 30 * mmPerPixel, 20 * mmPerPixel},
        {"photo.jpg", Encoded(Photo(), "jpeg"), 30 * mmPerPixel, 20 * mmPerPixel},
        {"photo.bmp", Encoded(Photo(), "bmp"), 30 * mmPerPixel, 20 * mmPerPixel},
        {"photo.tif", Encoded(Photo(), "tiff"), 30 * mmPerPixel, 20 * mmPerPixel},
        // No resolution: 300 dots per inch.
        {"dot.gif", QByteArray(reinterpret_cast<const char*>(kTinyGif), sizeof kTinyGif), 25.4 / 300, 25.4 / 300},
        // Named for another format: the content decides.
        {"photo-really-png.bmp", Encoded(Photo(), "png"), 30 * mmPerPixel, 20 * mmPerPixel},
    };
    for (const Case& c : cases) {
        document.GetLayerManager().GetBitmapLayer()->DeleteAllObjects();
        ASSERT_TRUE(Import(Write(QString::fromLatin1(c.name), c.bytes))) << c.name;
        vcCadBitmap* bitmap = Imported();
        ASSERT_NE(bitmap, nullptr) << c.name;
        const geBox2 box = bitmap->GetBoundingBox();
        EXPECT_NEAR(box.XLength(), c.width, 1e-6) << c.name;
        EXPECT_NEAR(box.YLength(), c.height, 1e-6) << c.name;
        // The middle of the 100 x 60 material.
        EXPECT_NEAR(box.Centre().x, 50, 1e-9) << c.name;
        EXPECT_NEAR(box.Centre().y, 30, 1e-9) << c.name;
        EXPECT_EQ(NewestUndoText(), kUndoImportImage) << c.name;
    }
    EXPECT_TRUE(sink.Messages().empty());
    EXPECT_EQ(dialogs.requests.front().filter, dz::resources::ResourceString(414));
    EXPECT_EQ(dialogs.requests.front().defaultSuffix, QStringLiteral("bmp"));
}

TEST_F(ImportFixture, APictureLargerThanTheMaterialIsShrunkToFit)
{
    // At 100 dots an inch this is 508 x 25.4 mm. Fitting the width to 100 scales both sides by 100
    // / 508, which leaves a height of 5.
    QImage wide(2000, 100, QImage::Format_RGB32);
    wide.fill(Qt::gray);
    wide.setDotsPerMeterX(3937);
    wide.setDotsPerMeterY(3937);
    ASSERT_TRUE(Import(Write(QStringLiteral("wide.png"), Encoded(wide, "png"))));
    const geBox2 box = Imported()->GetBoundingBox();
    EXPECT_NEAR(box.XLength(), 100, 1e-9);
    EXPECT_NEAR(box.YLength(), 5, 1e-9);
}

TEST_F(ImportFixture, FilesThatAreNoPictureGive415AndChangeNothing)
{
    // Half of a PNG still holds its signature and header, so the cut file looks like a picture
    // until its pixels are decoded.
    const QByteArray png = Encoded(Photo(), "png");
    const std::vector<std::pair<const char*, QByteArray>> bad = {
        {"notes.png", QByteArray("this is a text file, not a picture\n")},
        {"cut.png", png.left(png.size() / 2)},
    };
    for (const auto& [name, bytes] : bad) {
        // Cleared for each file, so the single message counted below belongs to this one.
        sink.Clear();
        EXPECT_FALSE(Import(Write(QString::fromLatin1(name), bytes))) << name;
        ASSERT_EQ(sink.Messages().size(), 1u) << name;
        EXPECT_EQ(sink.Messages()[0].text, dz::resources::ResourceString(415)) << name;
        EXPECT_EQ(Imported(), nullptr) << name;
        EXPECT_EQ(UndoCount(), 0) << name;
    }
    // Cancelling the dialog ends the command quietly.
    sink.Clear();
    // No answer is queued here, so the dialog double returns a null path.
    EXPECT_FALSE(dz::app::ImportBitmapCommand());
    EXPECT_TRUE(sink.Messages().empty());
}

// A scan is imported up to the size a project stores, however much more
// than Qt's own reading limit its pixels take; a larger one is refused
// with its size, before it is decoded.
TEST_F(ImportFixture, PicturesUpToTheStoredSizeImportAndLargerOnesAreRefusedWithTheirSize)
{
    // 36 million pixels: 144 MB at four bytes a pixel, above Qt's 128 MB.
    QImage scan(6000, 6000, QImage::Format_Mono);
    // At one bit a pixel the picture takes only about 4.5 MB here.
    scan.fill(1);
    scan.setDotsPerMeterX(47244);
    scan.setDotsPerMeterY(47244);
    ASSERT_TRUE(Import(Write(QStringLiteral("scan-1200dpi.png"), Encoded(scan, "png"))));
    ASSERT_NE(Imported(), nullptr);
    // At 1200 dots an inch the scan is 127 mm square and has to shrink to fit the material, yet
    // its pixels are all kept: only the placed size changes.
    EXPECT_EQ(Imported()->Image().size(), QSize(6000, 6000));
    EXPECT_TRUE(sink.Messages().empty());

    document.GetLayerManager().GetBitmapLayer()->DeleteAllObjects();
    const int undo = UndoCount();
    QByteArray huge = Encoded(QImage(8, 8, QImage::Format_RGB32), "png");
    // The header claims 40000 x 30000 pixels (with a matching checksum).
    const auto put32 = [](QByteArray& b, int at, std::uint32_t v) {
        // PNG numbers are stored with the high byte first: 40000 is written as 00 00 9C 40.
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
    };
    // After the 8-byte signature and the 4-byte length, the header chunk has its type at 12, width
    // at 16, height at 20 and checksum at 29.
    put32(huge, 16, 40000);
    put32(huge, 20, 30000);
    // Comes after both sizes are written, since the checksum covers the type and the 13 data
    // bytes, 17 from offset 12. With a wrong one the header itself would be damaged, and a refusal
    // would prove nothing about the size.
    put32(huge, 29, Crc32(huge.mid(12, 17)));
    EXPECT_FALSE(Import(Write(QStringLiteral("huge.png"), huge)));
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, dz::resources::ResourceString(kMessageImageTooLarge)
                                           .arg(40000)
                                           .arg(30000)
                                           .arg(8192));
    // The comparison above would also pass if the resource string had no places for the numbers,
    // so the visible size is checked by itself.
    EXPECT_TRUE(sink.Messages()[0].text.contains(QStringLiteral("40000 x 30000")));
    EXPECT_EQ(Imported(), nullptr);
    EXPECT_EQ(UndoCount(), undo);

    // Read directly, a header past the stored size gives no picture.
    QBuffer buffer(&huge);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    EXPECT_TRUE(dz::cad::ReadImportImage(buffer).isNull());
}

TEST_F(ImportFixture, AnImportedPictureSurvivesSavingAndOpening)
{
    ASSERT_TRUE(Import(Write(QStringLiteral("photo.png"), Encoded(Photo(), "png"))));
    const vcCadBitmap* before = Imported();
    const QImage picture = before->Image();
    const geBox2 box = before->GetBoundingBox();
    const QString path = folder.file(QStringLiteral("with-photo.kfx"));
    ASSERT_TRUE(document.SaveProjectFile(path));

    // A separate host and document, so that what is compared below can only have come from the
    // file.
    FormsDocumentHost otherHost;
    otherHost.startingMaterial.SetBlock(true, 100, 60, 10, 0, gePoint2(0, 0), 0);
    KorvaneCadDoc reopened(otherHost);
    ASSERT_TRUE(reopened.LoadProjectFile(path));
    vcCadLayer* layer = reopened.GetLayerManager().GetBitmapLayer();
    ASSERT_EQ(layer->Count(), 1);
    const auto* after = dynamic_cast<const vcCadBitmap*>(layer->GetLastObject());
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->GetBoundingBox(), box);
    // Has to stop the test on a mismatch, because the loop below reads both pictures with the
    // first one's bounds.
    ASSERT_EQ(after->Image().size(), picture.size());
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ASSERT_EQ(after->GetPixelIndex(x, y), before->GetPixelIndex(x, y));
    // Equal pixel indices mean equal colours only if the two colour tables match as well.
    EXPECT_EQ(after->GetColourTable(), before->GetColourTable());
}
