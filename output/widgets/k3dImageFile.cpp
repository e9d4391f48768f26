/*
 * Encodes a picture as BMP, JPEG or GIF bytes in memory and then passes them to
 * dz::util::SaveBytes. BMP and JPEG go through Qt's image writer. GIF takes a longer path: the
 * picture is packed as a bitmap for the quantiser, every pixel is matched to the palette that
 * comes back, and giflib appends the encoded rows to a byte array. Encoding ends before the target
 * path is used, so a picture that cannot be encoded leaves the target alone.
 */
#include "output/widgets/k3dImageFile.h"

#include "util/SaveFailureText.h"
#include "util/utCQuantizer.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>

#include <gif_lib.h>

#include <cstring>
#include <limits>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kGifColours = 256;
// Passed both to the quantiser and to giflib as the screen's colour resolution.
constexpr int kQuantiserBits = 8;
constexpr int kJpegQuality = 90;

// The picture as a packed 24-bit bitmap (40-byte header, rows from the
// bottom, each padded to 4 bytes), as the quantiser reads it.
QByteArray PackedBitmap(const QImage& rgb)
{
    const int w = rgb.width();
    const int h = rgb.height();
    // Rounds the row up to a multiple of 4: 5 pixels take 15 bytes, and (15 + 3) / 4 * 4 gives 16.
    const int rowBytes = (w * 3 + 3) / 4 * 4;
    QByteArray bytes(40 + static_cast<qsizetype>(rowBytes) * h, '\0');
    auto put32 = [&](int at, std::uint32_t v) { std::memcpy(bytes.data() + at, &v, 4); };
    auto put16 = [&](int at, std::uint16_t v) { std::memcpy(bytes.data() + at, &v, 2); };
    put32(0, 40);
    put32(4, static_cast<std::uint32_t>(w));
    put32(8, static_cast<std::uint32_t>(h));
    put16(12, 1);
    put16(14, 24);
    put32(20, static_cast<std::uint32_t>(rowBytes * h));
    for (int y = 0; y < h; ++y) {
        // Bitmap rows run from the bottom up, so output row 0 is the picture's last row. The bytes
        // of each pixel are swapped from RGB to BGR on the way.
        const uchar* source = rgb.constScanLine(h - 1 - y);
        char* row = bytes.data() + 40 + static_cast<qsizetype>(rowBytes) * y;
        for (int x = 0; x < w; ++x) {
            row[3 * x] = static_cast<char>(source[3 * x + 2]);
            row[3 * x + 1] = static_cast<char>(source[3 * x + 1]);
            row[3 * x + 2] = static_cast<char>(source[3 * x]);
        }
    }
    return bytes;
}

int WriteToBuffer(GifFileType* gif, const GifByteType* data, int length)
{
    // UserData is the QByteArray given to EGifOpen. Returning the full length tells giflib that
    // everything was written.
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

QString GifError(int code)
{
    // GifErrorString gives null for a code it does not know, hence the fallback word.
    const char* text = GifErrorString(code);
    return QStringLiteral("GIF: %1").arg(QString::fromLatin1(text ? text : "error"));
}

} // namespace

int ImageTypeOfPath(const QString& path)
{
    // Only the part after the last dot counts, so "part.v2.GIF" is a GIF. The spelling "jpeg" is
    // not matched and gives 0.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("bmp"))
        return static_cast<int>(k3dImageType::Bmp);
    if (suffix == QLatin1String("gif"))
        return static_cast<int>(k3dImageType::Gif);
    if (suffix == QLatin1String("jpg"))
        return static_cast<int>(k3dImageType::Jpeg);
    return 0;
}

QByteArray EncodeGif(const QImage& picture, QString* error)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    const int w = rgb.width();
    const int h = rgb.height();
    // GIF stores width and height in 16 bits each, so 65535 is the largest side. A null picture
    // has size 0 and is refused here too.
    if (w <= 0 || h <= 0 || w > std::numeric_limits<std::uint16_t>::max()
        || h > std::numeric_limits<std::uint16_t>::max()) {
        if (error)
            *error = QStringLiteral("GIF: picture size");
        return {};
    }
    utCQuantizer quantiser(kGifColours, kQuantiserBits);
    if (!quantiser.ProcessImage(PackedBitmap(rgb))) {
        if (error)
            *error = QStringLiteral("GIF: colours");
        return {};
    }
    const std::vector<utPaletteEntry> palette = quantiser.GetColorTable();
    // The table keeps all 256 entries because giflib wants a power of two. Entries beyond the
    // palette stay black, and `used` keeps them out of the search below.
    std::vector<GifColorType> colours(kGifColours);
    for (std::size_t i = 0; i < palette.size() && i < colours.size(); ++i)
        colours[i] = {palette[i].red, palette[i].green, palette[i].blue};
    const int used = static_cast<int>(std::max<std::size_t>(palette.size(), 1));

    // Each colour to its nearest palette entry, remembered per colour.
    std::unordered_map<std::uint32_t, GifPixelType> nearest;
    const auto indexOf = [&](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        const std::uint32_t key = (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
        const auto found = nearest.find(key);
        if (found != nearest.end())
            return found->second;
        int best = 0;
        long bestDistance = std::numeric_limits<long>::max();
        // Smallest squared distance wins, and a tie keeps the lower index. For red 10 against
        // palette reds 0 and 12, green and blue equal, the distances are 100 and 4, so the second
        // entry is taken.
        for (int i = 0; i < used; ++i) {
            const long dr = long{r} - colours[static_cast<std::size_t>(i)].Red;
            const long dg = long{g} - colours[static_cast<std::size_t>(i)].Green;
            const long db = long{b} - colours[static_cast<std::size_t>(i)].Blue;
            const long distance = dr * dr + dg * dg + db * db;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = i;
            }
        }
        nearest.emplace(key, static_cast<GifPixelType>(best));
        return static_cast<GifPixelType>(best);
    };

    QByteArray out;
    int code = 0;
    GifFileType* gif = EGifOpen(&out, WriteToBuffer, &code);
    if (!gif) {
        if (error)
            *error = GifError(code);
        return {};
    }
    ColorMapObject* map = GifMakeMapObject(kGifColours, colours.data());
    // The chain stops at the first failure, including a null map. The null map of the image
    // descriptor makes the image use the screen's palette.
    bool ok = map && EGifPutScreenDesc(gif, w, h, kQuantiserBits, 0, map) == GIF_OK
              && EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
    std::vector<GifPixelType> line(static_cast<std::size_t>(w));
    for (int y = 0; ok && y < h; ++y) {
        const uchar* row = rgb.constScanLine(y);
        for (int x = 0; x < w; ++x)
            line[static_cast<std::size_t>(x)] = indexOf(row[3 * x], row[3 * x + 1], row[3 * x + 2]);
        ok = EGifPutLine(gif, line.data(), w) == GIF_OK;
    }
    // The code must be read before EGifCloseFile, which frees gif.
    if (!ok && error)
        *error = GifError(gif->Error);
    // Closing is needed after a failure as well, to release gif. Its own error is reported only
    // when nothing failed earlier, so the first reason is kept.
    if (EGifCloseFile(gif, &code) != GIF_OK && ok) {
        ok = false;
        if (error)
            *error = GifError(code);
    }
    // giflib copied the map into the file object, so this one still has to be freed here.
    if (map)
        GifFreeMapObject(map);
    return ok ? out : QByteArray();
}

bool dz::output::SaveImageFile(const QImage& picture, k3dImageType type, const QString& path, QString* error)
{
    QByteArray bytes;
    if (type == k3dImageType::Gif) {
        bytes = EncodeGif(picture, error);
        if (bytes.isEmpty())
            return false;
    } else {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, type == k3dImageType::Bmp ? "bmp" : "jpeg");
        if (type == k3dImageType::Jpeg)
            writer.setQuality(kJpegQuality);
        if (!writer.write(picture.convertToFormat(QImage::Format_RGB888))) {
            if (error)
                *error = writer.errorString();
            return false;
        }
    }
    return dz::util::SaveBytes(path, bytes, error);
}
