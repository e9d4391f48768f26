/*
 * Turns a picture file into a bitmap object on the drawing. The reading functions check the size
 * the header claims before Qt decodes any pixels; MakeImportedBitmap then derives the box from
 * resolution and material and builds the object, and PlaceImportedBitmap hands it to the layer and
 * records the undo state. Failure travels along this path as a null result.
 */
#include "cad/vcBitmapImport.h"

#include "cad/umVectorCreateState.h"
#include "cad/vcBitmapImage.h"
#include "cad/vcCadBitmap.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadLayerManager.h"
#include "cad/vcDrawingDocument.h"
#include "util/UnitFactors.h"

#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cmath>

using namespace dz::cad;

namespace {

// Metres in one inch: dots per metre times this gives dots per inch, so 11811 becomes 300.
constexpr double kInchesPerMetre = 0.0254;

// The resolution Qt gives a picture made in memory, in dots per metre.
int MemoryImageDotsPerMetre()
{
    static const int dpm = QImage(1, 1, QImage::Format_RGB32).dotsPerMeterX();
    return dpm;
}

} // namespace

QImage dz::cad::ReadImportImage(QIODevice& device)
{
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (size.isValid() && !ImportImageFits(size))
        return {};
    // A header that tells no size gets past the check above, so this limit still bounds the
    // decoding: 8192 x 8192 pixels of 4 bytes are 256 MB.
    reader.setAllocationLimit(kLargestPictureMegabytes);
    return reader.read();
}

std::optional<QSize> dz::cad::ImportImageSize(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return std::nullopt;
    return size;
}

bool dz::cad::ImportImageFits(const QSize& size)
{
    // One side is widened first because the product of two claimed sides can overflow an int. The
    // limit is on the area, so 16384 x 4096 is just accepted.
    return qint64{size.width()} * size.height() <= kMostStoredPixels;
}

QImage dz::cad::ReadImportImage(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return ReadImportImage(file);
}

int dz::cad::ImportResolution(const QImage& image)
{
    const auto dpi = [](int dpm) {
        return dpm <= 0 || dpm == MemoryImageDotsPerMetre() ? 0 : static_cast<int>(std::lround(dpm * kInchesPerMetre));
    };
    const int x = dpi(image.dotsPerMeterX());
    const int y = dpi(image.dotsPerMeterY());
    const int r = (x + y) / 2;
    return r < 1 ? kDefaultImportDpi : r;
}

geBox2 dz::cad::ImportedBitmapBox(const QImage& image, bool millimetres, const geBox2& material)
{
    if (image.isNull())
        return {};
    double pixel = 1.0 / ImportResolution(image);
    if (millimetres)
        pixel *= kMmPerInch;
    double width = pixel * image.width();
    double height = pixel * image.height();
    gePoint2 centre(width / 2.0, height / 2.0);
    if (!material.IsInvalid()) {
        // Both sides take the smaller factor, at most 1, which keeps the proportions and never
        // enlarges. 3000 x 1500 pixels at 300 dpi are 10 x 5 inches; on a 5 x 5 inch material sx
        // is 0.5 and sy 1, giving 5 x 2.5.
        const double sx = material.XLength() < width ? material.XLength() / width : 1.0;
        const double sy = material.YLength() < height ? material.YLength() / height : 1.0;
        const double s = std::min(sx, sy);
        width *= s;
        height *= s;
        centre = material.Centre();
    }
    return geBox2(centre.x - width / 2.0, centre.y - height / 2.0, centre.x + width / 2.0, centre.y + height / 2.0);
}

std::unique_ptr<vcCadBitmap> dz::cad::MakeImportedBitmap(const QImage& image, bool millimetres, const geBox2& material)
{
    const geBox2 box = ImportedBitmapBox(image, millimetres, material);
    if (box.IsInvalid())
        return nullptr;
    auto bitmap = std::make_unique<vcCadBitmap>(image, gePoint2(box.minX, box.minY), box.XLength(), box.YLength());
    // The constructor shows a refusal only by leaving the object without picture.
    if (!bitmap->HasImage())
        return nullptr;
    return bitmap;
}

vcCadBitmap* dz::cad::PlaceImportedBitmap(vcDrawingDocument& document, std::unique_ptr<vcCadBitmap> bitmap)
{
    if (!bitmap)
        return nullptr;
    vcCadLayer* layer = document.GetLayerManager().GetBitmapLayer();
    if (layer == nullptr)
        return nullptr;
    if (!layer->IsVisible()) {
        layer->SetVisible(true);
        layer->NotifyChanged();
    }
    // Taken before the move empties the unique_ptr; the undo state and the caller need the object
    // afterwards.
    vcCadBitmap* placed = bitmap.get();
    layer->AddObject(std::move(bitmap));
    document.AddUndoState(std::make_unique<umVectorCreateState>(kUndoImportImage, *placed));
    return placed;
}
