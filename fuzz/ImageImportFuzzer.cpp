// Fuzz target: a picture file the user imports as a bitmap, read by its
// content within Qt's allocation limit, sized by its resolution and made
// into a bitmap object (reduced to 256 colours), which must store and read
// back to the same bytes.
//
// Seeds: bitmap files as the program writes them into projects (8 bits per
// pixel, few and many colours), and PNG, JPEG and TIFF files of a picture
// at 100 dots per inch as Qt's writers make them.

#include "cad/vcBitmapImage.h"
#include "cad/vcBitmapImport.h"
#include "cad/vcCadBitmap.h"
#include "fuzz/FuzzModelSamples.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"

#include <QBuffer>
#include <QImageWriter>

using namespace dz::cad;

namespace {

QImage Photo()
{
    QImage image(24, 16, QImage::Format_RGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x)
            image.setPixel(x, y, qRgb(x * 10, y * 15, (x * y) % 256));
    image.setDotsPerMeterX(3937);
    image.setDotsPerMeterY(3937);
    return image;
}

QByteArray Written(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.write(image);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes = InputBytes(data, size);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const QImage image = ReadImportImage(buffer);
    if (image.isNull())
        return 0;
    const geBox2 material(0, 0, 300, 200);
    ImportedBitmapBox(image, true, material);
    if (std::unique_ptr<vcCadBitmap> bitmap = MakeImportedBitmap(image, true, material))
        RequireStableRoundTrip(*bitmap);
    return 0;
}

std::vector<FuzzSeed> FuzzSeeds()
{
    FixedGuids guids;
    std::vector<FuzzSeed> seeds;
    seeds.push_back({"seed-four-colour.bmp", EncodeBitmapFile(SampleBitmap()->Image())});
    seeds.push_back({"seed-reduced.bmp", EncodeBitmapFile(SampleReducedBitmap()->Image())});
    seeds.push_back({"seed-photo.png", Written(Photo(), "png")});
    seeds.push_back({"seed-photo.jpg", Written(Photo(), "jpeg")});
    seeds.push_back({"seed-photo.tif", Written(Photo(), "tiff")});
    return seeds;
}
