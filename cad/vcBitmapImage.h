#pragma once
// The raster side of bitmap objects: their 8-bit palettised pictures
// (QImage in Format_Indexed8), the colour tables they keep, the BMP file
// image the project file stores, and the reduction of any picture to 256
// colours.
//
// CONTRACT
// - A colour table is 256 entries in a bitmap file's layout (blue, green,
//   red, reserved); entries past the picture's own colours are zero.
// - Tables handed to the picture get alpha 0xFF (0 for the transparent
//   index, when there is one): the reserved bytes of a stored table are
//   never read as alpha.
// - EncodeBitmapFile writes a palettised picture as a Windows bitmap file of
//   8 bits per pixel whatever its number of colours: a 14-byte file header,
//   a 40-byte information header, 256 palette entries, rows bottom-up padded
//   to 4 bytes. (Qt would write 16 colours or fewer as 4 bits.) A picture of
//   24-bit colour (RGB888) is written with 24 bits per pixel and no palette.
// - DecodeBitmapImage finds the format from the bytes themselves, never
//   from a stored code, within Qt's allocation limit; a null picture means
//   the bytes do not decode.

#include "platform/Export.h"
#include "util/utCQuantizer.h"

#include <QByteArray>
#include <QImage>

#include <array>
#include <optional>

using vcColourTable = std::array<utPaletteEntry, 256>;

namespace dz::cad {

// The picture's current colours as a table (zero past its colour count).
DZ_EXPORT vcColourTable ColourTableOf(const QImage& image);
// Sets the picture's 256 colours from the table, alpha 0xFF, except alpha 0
// at the transparent index (-1: none).
DZ_EXPORT void SetImageColours(QImage& image, const vcColourTable& table, int transparentIndex);

// The file image (see the contract); the palette written is the picture's
// own. Empty for a picture that is neither Format_Indexed8 nor RGB888.
DZ_EXPORT QByteArray EncodeBitmapFile(const QImage& image);
// The same bitmap without its 14-byte file header and with the given
// colours: the packed form the colour quantiser reads.
DZ_EXPORT QByteArray PackedBitmap(const QImage& image, const vcColourTable& table);
// Any picture Qt can read from the bytes; null when none.
DZ_EXPORT QImage DecodeBitmapImage(const QByteArray& bytes);
// The size a picture's header claims, read without decoding the picture;
// none when the bytes tell no size.
DZ_EXPORT std::optional<QSize> StoredPictureSize(const QByteArray& bytes);
// Whether a stored picture of that size may be decoded from `byteCount`
// bytes: at most kMostStoredPixels pixels, and no more than
// kMostPixelsPerStoredByte per byte that holds it (a record of a kilobyte
// that claims millions of pixels is damaged).
DZ_EXPORT bool StoredPictureFits(const QSize& size, qint64 byteCount);

} // namespace dz::cad

// A picture of 8192 x 8192 pixels: far beyond any bitmap the program
// places, within what its colour work can take.
inline constexpr int kMostStoredSide = 8192;
inline constexpr qint64 kMostStoredPixels = qint64{kMostStoredSide} * kMostStoredSide;
// Uncompressed bitmaps, as the program writes them, hold at least a byte
// per pixel (an eighth for one-bit pictures); compressed ones of plain
// pictures a few dozen pixels per byte. Beyond this, a record is damaged.
inline constexpr qint64 kMostPixelsPerStoredByte = 64;
// What reading such a picture may take at four bytes a pixel, in the
// megabytes Qt's reader counts its limit in.
inline constexpr int kLargestPictureMegabytes = static_cast<int>(kMostStoredPixels * 4 / (1024 * 1024));

namespace dz::cad {

// The picture as 8 bits per pixel with a palette: palettised pictures keep
// their colours, others are reduced to at most 256 colours by the octree
// quantiser and mapped onto them without error diffusion. Fully
// transparent pixels get an index of their own, which goes to
// *transparentIndex (-1 when the picture has none). Null on failure.
DZ_EXPORT QImage ToPalettisedImage(const QImage& image, int* transparentIndex);

} // namespace dz::cad
