/*
 * Places a picture by the bounding box of its frame contour and carries it to and from an archive.
 * Storing takes two steps: EncodeStored makes the bytes and may throw, then WriteStored writes
 * them, so a failed encoding leaves no half-written record. ReadStored checks the record in
 * stages, from length to picture size to decoding, and throws at the first stage that fails.
 */
#include "cad/vcFramedImage.h"

#include "cad/vcBitmapImage.h"
#include "cad/vcCadContour.h"
#include "cad/vcCanvas.h"
#include "geometry/geMatrix3.h"
#include "geometry/vdContour.h"
#include "platform/ArchiveException.h"
#include "platform/CArchive.h"

#include <cmath>

using namespace dz::cad;

namespace vcFramedImage {

namespace {

constexpr std::int32_t kBitmapFileFormat = 1;

[[noreturn]] void Fail(const char* className, const char* what)
{
    throw StringException(QString::fromLatin1(className) + QStringLiteral("::Serialize - ") +
                          QString::fromLatin1(what));
}

} // namespace

// The last LineTo returns to a and so closes the rectangle. The first side that fails ends the
// chain, and the partial contour is dropped with its unique_ptr.
std::unique_ptr<vcCadContour> MakeFrame(const gePoint2& origin, double width, double height)
{
    auto contour = std::make_unique<vdContour>(0.0);
    const gePoint2 a = origin;
    const gePoint2 b(origin.x + width, origin.y);
    const gePoint2 c(origin.x + width, origin.y + height);
    const gePoint2 d(origin.x, origin.y + height);
    if (!contour->AddLine2D(a, b, 1) || !contour->LineTo(c) || !contour->LineTo(d) || !contour->LineTo(a))
        return nullptr;
    return std::make_unique<vcCadContour>(std::move(contour));
}

bool PixelRect(const vcCadContour& frame, const vcCanvas& canvas, vcPixel& topLeft, int& width, int& height,
               const geMatrix3* m)
{
    const geBox2& box = frame.GetBoundingBox();
    if (box.IsInvalid())
        return false;
    // World y grows upwards and pixel y downwards, so the top-left pixel comes from minX and maxY.
    // Only these two corners pass through m; a matrix that mirrors x swaps them left to right and
    // width comes out negative.
    gePoint2 a(box.minX, box.maxY);
    gePoint2 b(box.maxX, box.minY);
    if (m != nullptr) {
        a = *m * a;
        b = *m * b;
    }
    topLeft = canvas.WorldToPixel(a);
    const vcPixel bottomRight = canvas.WorldToPixel(b);
    width = bottomRight.x - topLeft.x;
    height = bottomRight.y - topLeft.y;
    return true;
}

std::optional<QPoint> PixelAt(const vcCadContour& frame, const QImage& image, const gePoint2& p)
{
    const geBox2& box = frame.GetBoundingBox();
    if (box.IsInvalid() || !(box.maxX > box.minX) || !(box.maxY > box.minY))
        return std::nullopt;
    // Written as a negated "inside" test so that a NaN coordinate is turned away too.
    if (!(p.x >= box.minX && p.x <= box.maxX && p.y >= box.minY && p.y <= box.maxY))
        return std::nullopt;
    // For a picture 100 pixels wide over a box from 0 to 50, x = 12.3 gives 24.6 and so column 24.
    // A point exactly on maxX gives 100, which the range test below refuses, as it does any column
    // of a null picture.
    const double column = std::trunc(image.width() * (p.x - box.minX) / (box.maxX - box.minX));
    const double row = std::trunc(image.height() * (p.y - box.minY) / (box.maxY - box.minY));
    if (!(column >= 0.0 && column < image.width() && row >= 0.0 && row < image.height()))
        return std::nullopt;
    // Rows were counted from the frame's bottom: with a height of 80, row 0 becomes picture row
    // 79.
    return QPoint(static_cast<int>(column), image.height() - 1 - static_cast<int>(row));
}

void Mirror(QImage& image, const geMatrix3& m)
{
    // A negative x scale reverses the pixels within each row, the horizontal flag of mirrored(); a
    // negative y scale reverses each column.
    const bool mirrorRows = m.At(0, 0) < 0.0;
    const bool mirrorColumns = m.At(1, 1) < 0.0;
    if (mirrorRows || mirrorColumns)
        image = image.mirrored(mirrorRows, mirrorColumns);
}

QByteArray EncodeStored(const QImage& image, const char* className)
{
    if (image.isNull())
        return {};
    QByteArray encoded = EncodeBitmapFile(image);
    if (encoded.isEmpty())
        Fail(className, "failed to allocate memory");
    return encoded;
}

void WriteStored(CArchive& ar, const QByteArray& encoded)
{
    ar << static_cast<std::uint8_t>(encoded.isEmpty() ? 0 : 1);
    if (encoded.isEmpty())
        return;
    ar << kBitmapFileFormat << static_cast<std::int32_t>(encoded.size());
    ar.Write(encoded.constData(), encoded.size());
}

QImage ReadStored(CArchive& ar, const char* className)
{
    std::uint8_t hasImage = 0;
    ar >> hasImage;
    if (hasImage == 0)
        return {};
    std::int32_t format = 0;
    std::int32_t length = 0;
    ar >> format >> length;
    // Tested before the allocation, so a damaged length cannot ask for more memory than the
    // archive has bytes left.
    if (length < 0 || length > ar.BytesRemaining())
        Fail(className, "failed to allocate memory");
    QByteArray bytes(length, Qt::Uninitialized);
    if (bytes.size() != length)
        Fail(className, "failed to allocate memory");
    ar.Read(bytes.data(), length);
    // Nothing is decoded before the picture's size is weighed.
    const std::optional<QSize> size = StoredPictureSize(bytes);
    if (!size)
        Fail(className, "failed to decode bitmap");
    // A short record can claim huge dimensions; refusing it here keeps the decoder from allocating
    // pixels for them.
    if (!StoredPictureFits(*size, bytes.size()))
        Fail(className, "picture larger than its record");
    QImage decoded = DecodeBitmapImage(bytes);
    if (decoded.isNull())
        Fail(className, "failed to decode bitmap");
    return decoded;
}

} // namespace vcFramedImage
