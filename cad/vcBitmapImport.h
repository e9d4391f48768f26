#pragma once
// Bitmap import: a picture file the user chose becomes a bitmap object on
// the bitmap layer, sized by the picture's resolution, shrunk to fit the
// material and centred on it, as one undo step.
//
// CONTRACT
// - ReadImportImage decides the format from the file's content, never from
//   its name: a file Qt cannot read, a cut file and a picture of more than
//   kMostStoredPixels pixels (what a project can store) all give a null
//   picture. Up to that size a picture is read in whatever form Qt holds
//   it (Qt's own limit, 128 MB, would refuse a colour picture of a third of
//   that), and a header that claims more is refused before decoding.
// - ImportImageSize tells the size the header claims, so that a picture
//   refused for its size can be told apart from one that cannot be read.
// - A resolution that is absent, below 1 dot per inch, or the one Qt gives
//   pictures made in memory counts as 300 dots per inch.
// - A picture the bitmap object refuses adds nothing.

#include "platform/Export.h"
#include "geometry/geBox2.h"

#include <QImage>
#include <QString>

#include <memory>
#include <optional>

class QIODevice;
class vcCadBitmap;
class vcDrawingDocument;

// The undo text and the message of a picture that cannot be read.
inline constexpr int kUndoImportImage = 416;
inline constexpr int kMessageImageNotLoaded = 415;
// A picture larger than a project stores: its size, then the largest.
inline constexpr int kMessageImageTooLarge = 45100;
inline constexpr int kDefaultImportDpi = 300;

namespace dz::cad {

DZ_EXPORT QImage ReadImportImage(const QString& path);
DZ_EXPORT QImage ReadImportImage(QIODevice& device);
// The size the picture's header claims; none when it tells none.
DZ_EXPORT std::optional<QSize> ImportImageSize(const QString& path);
// Whether a picture of that size can be imported (and stored).
DZ_EXPORT bool ImportImageFits(const QSize& size);
// The picture's resolution in dots per inch (see the contract).
DZ_EXPORT int ImportResolution(const QImage& image);
// The picture's size in document units at its resolution, shrunk to fit
// the material (when there is one).
DZ_EXPORT geBox2 ImportedBitmapBox(const QImage& image, bool millimetres, const geBox2& material);
// The bitmap object of the picture, centred on the material; null when it
// refuses the picture.
DZ_EXPORT std::unique_ptr<vcCadBitmap> MakeImportedBitmap(const QImage& image, bool millimetres,
                                                          const geBox2& material);
// Puts the bitmap onto the bitmap layer (made, and shown, when needed)
// with a creation undo state; the bitmap as placed.
DZ_EXPORT vcCadBitmap* PlaceImportedBitmap(vcDrawingDocument& document, std::unique_ptr<vcCadBitmap> bitmap);

} // namespace dz::cad
