/*
 * Converts pictures between QImage and bitmap bytes, and reduces them to 256 colours. The encoders
 * build a body of header, optional colour table and padded rows, and EncodeBitmapFile puts the
 * file header in front. The decoding side can read a picture's size and weigh it against the byte
 * count before the pixels are decoded. ToPalettisedImage passes true-colour input through the
 * quantiser and keeps one index for transparent pixels. Failures are reported by empty results,
 * not exceptions of its own.
 */
#include "cad/vcBitmapImage.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cstring>

using namespace dz::cad;

namespace {

constexpr int kTableEntries = 256;
constexpr int kFileHeaderBytes = 14;
constexpr int kInfoHeaderBytes = 40;
constexpr int kTableBytes = kTableEntries * 4;
// The quantiser's tree depth for a full palette.
constexpr int kColourBits = 8;

// Low byte first, as the bitmap format requires whatever the byte order of the machine: 24 becomes
// 18 00 in hexadecimal.
void PutU16(QByteArray& out, std::uint16_t v)
{
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>(v >> 8));
}

void PutU32(QByteArray& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

int RowBytes(int width)
{
    // Rounds up to a multiple of 4: a width of 5 gives 8, a width of 8 stays 8.
    return (width + 3) / 4 * 4;
}

// The information header, the table and the rows.
QByteArray DibBody(const QImage& image, const vcColourTable& table)
{
    const int width = image.width();
    const int height = image.height();
    const int rowBytes = RowBytes(width);
    QByteArray out;
    out.reserve(kInfoHeaderBytes + kTableBytes + rowBytes * height);
    PutU32(out, kInfoHeaderBytes);
    PutU32(out, static_cast<std::uint32_t>(width));
    PutU32(out, static_cast<std::uint32_t>(height));  // positive: bottom-up
    PutU16(out, 1);                                     // planes
    PutU16(out, 8);                                     // bits per pixel
    PutU32(out, 0);                                     // uncompressed
    PutU32(out, static_cast<std::uint32_t>(rowBytes * height));
    PutU32(out, 0);                                     // no resolution
    PutU32(out, 0);
    PutU32(out, kTableEntries);                         // colours used
    PutU32(out, 0);                                     // all important
    // The table is stored blue first, and its full 256 entries are written, which matches the
    // count given in the header.
    for (const utPaletteEntry& e : table) {
        out.append(static_cast<char>(e.blue));
        out.append(static_cast<char>(e.green));
        out.append(static_cast<char>(e.red));
        out.append(static_cast<char>(e.reserved));
    }
    const QByteArray padding(rowBytes - width, '\0');
    // The positive height announces bottom-up rows, so the last scan line goes first. Exactly
    // `width` bytes are copied from each line and the padding is added here, so the result does
    // not depend on QImage's own line stride.
    for (int y = height - 1; y >= 0; --y) {
        out.append(reinterpret_cast<const char*>(image.constScanLine(y)), width);
        out.append(padding);
    }
    return out;
}

// The information header and the rows of a picture of 24 bits per pixel,
// each pixel blue, green, red, rows padded to 4 bytes.
QByteArray DibBody24(const QImage& image)
{
    const int width = image.width();
    const int height = image.height();
    // A width of 5 needs 15 bytes of pixels and is padded to 16.
    const int rowBytes = (3 * width + 3) / 4 * 4;
    QByteArray out;
    out.reserve(kInfoHeaderBytes + rowBytes * height);
    PutU32(out, kInfoHeaderBytes);
    PutU32(out, static_cast<std::uint32_t>(width));
    PutU32(out, static_cast<std::uint32_t>(height));  // positive: bottom-up
    PutU16(out, 1);                                     // planes
    PutU16(out, 24);                                    // bits per pixel
    PutU32(out, 0);                                     // uncompressed
    PutU32(out, static_cast<std::uint32_t>(rowBytes * height));
    PutU32(out, 0);                                     // no resolution
    PutU32(out, 0);
    PutU32(out, 0);                                     // no colour table
    PutU32(out, 0);
    const QByteArray padding(rowBytes - 3 * width, '\0');
    for (int y = height - 1; y >= 0; --y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            // Format_RGB888 keeps red first in memory, so the three bytes are written in reverse.
            out.append(static_cast<char>(line[3 * x + 2]));
            out.append(static_cast<char>(line[3 * x + 1]));
            out.append(static_cast<char>(line[3 * x]));
        }
        out.append(padding);
    }
    return out;
}

QRgb Opaque(const utPaletteEntry& e)
{
    return qRgb(e.red, e.green, e.blue);
}

} // namespace

vcColourTable dz::cad::ColourTableOf(const QImage& image)
{
    // Zeroed first, so a picture with fewer than 256 colours gets black for the rest. Alpha is not
    // carried over; the reserved byte is 0.
    vcColourTable table{};
    const QList<QRgb> colours = image.colorTable();
    const int count = std::min<int>(static_cast<int>(colours.size()), kTableEntries);
    for (int i = 0; i < count; ++i)
        table[i] = {static_cast<std::uint8_t>(qBlue(colours[i])), static_cast<std::uint8_t>(qGreen(colours[i])),
                    static_cast<std::uint8_t>(qRed(colours[i])), 0};
    return table;
}

// Installs 256 entries, so that any 8-bit pixel value has a colour. The entry at transparentIndex
// keeps its colour but gets alpha 0; with -1 no entry matches and the whole table is opaque.
void dz::cad::SetImageColours(QImage& image, const vcColourTable& table, int transparentIndex)
{
    QList<QRgb> colours(kTableEntries);
    for (int i = 0; i < kTableEntries; ++i)
        colours[i] = i == transparentIndex ? qRgba(table[i].red, table[i].green, table[i].blue, 0) : Opaque(table[i]);
    image.setColorTable(colours);
}

QByteArray dz::cad::EncodeBitmapFile(const QImage& image)
{
    if (image.isNull())
        return {};
    // Two layouts are written: 24 bits without a table, or 8 bits with one. Other formats give an
    // empty array, so the caller has to convert first.
    const bool rgb = image.format() == QImage::Format_RGB888;
    if (!rgb && image.format() != QImage::Format_Indexed8)
        return {};
    const QByteArray body = rgb ? DibBody24(image) : DibBody(image, ColourTableOf(image));
    QByteArray file;
    file.reserve(kFileHeaderBytes + body.size());
    file.append("BM", 2);
    PutU32(file, static_cast<std::uint32_t>(kFileHeaderBytes + body.size()));
    PutU16(file, 0);
    PutU16(file, 0);
    // Offset of the first pixel row: 14 + 40 + 1024 = 1078 with a table, 54 without. A palettised
    // picture of 5 by 2 has 16 bytes of rows, so its file is 1094 bytes long.
    PutU32(file, kFileHeaderBytes + kInfoHeaderBytes + (rgb ? 0 : kTableBytes));
    file.append(body);
    return file;
}

// The body without the file header. The colours come from the table passed in, not from the
// image's own, so a picture can be written in other colours without changing it.
QByteArray dz::cad::PackedBitmap(const QImage& image, const vcColourTable& table)
{
    if (image.format() != QImage::Format_Indexed8 || image.isNull())
        return {};
    return DibBody(image, table);
}

QImage dz::cad::DecodeBitmapImage(const QByteArray& bytes)
{
    // QBuffer wants a non-const array. The copy shares its data with `bytes` and is only read.
    QByteArray data = bytes;
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // The limit is in megabytes; a picture that would need more memory comes back as a null image,
    // as does one that cannot be decoded.
    reader.setAllocationLimit(kLargestPictureMegabytes);
    return reader.read();
}

std::optional<QSize> dz::cad::StoredPictureSize(const QByteArray& bytes)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // Asks the reader for the size without decoding the pixels. A format that cannot tell its size
    // this way yields an invalid size and so nullopt.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return std::nullopt;
    return size;
}

bool dz::cad::StoredPictureFits(const QSize& size, qint64 byteCount)
{
    // Widened before the multiplication: 100000 by 100000 is 10000000000 pixels, too many for a
    // 32-bit int. The second limit grows with the byte count, so a few bytes cannot claim a huge
    // picture.
    const qint64 pixels = qint64{size.width()} * size.height();
    return pixels <= kMostStoredPixels && pixels <= byteCount * kMostPixelsPerStoredByte;
}

QImage dz::cad::ToPalettisedImage(const QImage& source, int* transparentIndex)
{
    // Set first, so the early returns below leave the caller with -1.
    if (transparentIndex != nullptr)
        *transparentIndex = -1;
    if (source.isNull())
        return {};
    // Pictures that already have a palette skip the quantiser and keep their colours; the table is
    // just filled up to 256 entries.
    if (source.format() == QImage::Format_Indexed8 || source.format() == QImage::Format_Mono ||
        source.format() == QImage::Format_MonoLSB) {
        QImage indexed = source.convertToFormat(QImage::Format_Indexed8);
        if (indexed.isNull())
            return {};
        const QList<QRgb> colours = indexed.colorTable();
        int transparent = -1;
        for (int i = 0; i < static_cast<int>(colours.size()) && i < kTableEntries; ++i) {
            // The first entry with alpha 0 becomes the transparent index; the search stops there.
            if (qAlpha(colours[i]) == 0) {
                transparent = i;
                break;
            }
        }
        SetImageColours(indexed, ColourTableOf(indexed), transparent);
        if (transparentIndex != nullptr)
            *transparentIndex = transparent;
        return indexed;
    }

    // Fully transparent pixels are counted out of the colours: they become
    // white for the quantiser and take the last index of their own.
    const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
    if (argb.isNull())
        return {};
    bool hasTransparent = false;
    QImage opaque(argb.size(), QImage::Format_RGB32);
    if (opaque.isNull())
        return {};
    for (int y = 0; y < argb.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(opaque.scanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(in[x]) == 0) {
                hasTransparent = true;
                out[x] = qRgb(255, 255, 255);
            } else {
                // Partial alpha is dropped: a pixel of alpha 128 counts as opaque in its full
                // colour. Only alpha 0 is treated as transparent.
                out[x] = qRgb(qRed(in[x]), qGreen(in[x]), qBlue(in[x]));
            }
        }
    }
    // With transparent pixels the quantiser gets 255 colours, indices 0 to 254, which leaves index
    // 255 free.
    const int colourCount = hasTransparent ? kTableEntries - 1 : kTableEntries;

    // The quantiser reads a packed 24-bit bitmap.
    const int width = opaque.width();
    const int height = opaque.height();
    const qint64 rowBytes = (qint64{width} * 3 + 3) / 4 * 4;
    QByteArray packed;
    packed.resize(static_cast<qsizetype>(kInfoHeaderBytes + rowBytes * height));
    packed.fill('\0');
    {
        QByteArray header;
        PutU32(header, kInfoHeaderBytes);
        PutU32(header, static_cast<std::uint32_t>(width));
        PutU32(header, static_cast<std::uint32_t>(height));
        PutU16(header, 1);
        PutU16(header, 24);
        // The fields so far take 16 bytes; six zeros of 4 bytes complete the 40 that are copied
        // below.
        for (int i = 0; i < 6; ++i)
            PutU32(header, 0);
        std::memcpy(packed.data(), header.constData(), kInfoHeaderBytes);
    }
    for (int y = 0; y < height; ++y) {
        // Flipped to bottom-up: row 0 of the packed bitmap is the last row of the picture.
        const auto* in = reinterpret_cast<const QRgb*>(opaque.constScanLine(height - 1 - y));
        auto* row = reinterpret_cast<unsigned char*>(packed.data()) + kInfoHeaderBytes + y * rowBytes;
        for (int x = 0; x < width; ++x) {
            row[3 * x] = static_cast<unsigned char>(qBlue(in[x]));
            row[3 * x + 1] = static_cast<unsigned char>(qGreen(in[x]));
            row[3 * x + 2] = static_cast<unsigned char>(qRed(in[x]));
        }
    }
    utCQuantizer quantizer(colourCount, kColourBits);
    if (!quantizer.ProcessImage(packed))
        return {};
    std::vector<utPaletteEntry> palette = quantizer.GetColorTable();
    if (palette.empty())
        return {};
    // Keeps the palette within its share, so that it cannot reach into the index set aside for
    // transparency.
    if (static_cast<int>(palette.size()) > colourCount)
        palette.resize(static_cast<size_t>(colourCount));

    QList<QRgb> colours;
    for (const utPaletteEntry& e : palette)
        colours.push_back(Opaque(e));
    // ThresholdDither picks the closest palette colour for each pixel and spreads no error to its
    // neighbours.
    QImage indexed = opaque.convertToFormat(QImage::Format_Indexed8, colours, Qt::ThresholdDither);
    if (indexed.isNull())
        return {};
    vcColourTable table{};
    std::copy(palette.begin(), palette.end(), table.begin());
    for (utPaletteEntry& e : table)
        e.reserved = 0;
    int transparent = -1;
    if (hasTransparent) {
        transparent = kTableEntries - 1;
        table[transparent] = {255, 255, 255, 0};
        // Done after the conversion, which gave these pixels an ordinary index because they had
        // been made white. The alpha is read from `argb`, as `opaque` no longer has it; pixels
        // that were white and visible keep their own index.
        for (int y = 0; y < height; ++y) {
            const auto* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
            uchar* out = indexed.scanLine(y);
            for (int x = 0; x < width; ++x) {
                if (qAlpha(in[x]) == 0)
                    out[x] = static_cast<uchar>(transparent);
            }
        }
    }
    // Replaces the possibly shorter table from the conversion, so that index 255 has an entry and
    // alpha 0 when it is in use.
    SetImageColours(indexed, table, transparent);
    if (transparentIndex != nullptr)
        *transparentIndex = transparent;
    return indexed;
}
