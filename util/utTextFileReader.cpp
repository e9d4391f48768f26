#include "util/utTextFileReader.h"

#include "platform/Cp1252.h"

#include <QStringDecoder>

namespace {

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";
constexpr qint64 kBomSize = 3;
// Large enough to read a file quickly, small enough to stay out of the way.
constexpr qint64 kScanChunk = 64 * 1024;

// True when the bytes end inside a multi-byte UTF-8 sequence.
bool EndsInsideSequence(const QByteArray& tail)
{
    int continuations = 0;
    qsizetype i = tail.size() - 1;
    while (i >= 0 && (static_cast<unsigned char>(tail[i]) & 0xC0) == 0x80 && continuations < 3) {
        ++continuations;
        --i;
    }
    if (i < 0)
        return false;
    const auto lead = static_cast<unsigned char>(tail[i]);
    const int needed = (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : 0;
    return continuations < needed;
}

// Reads the whole device once; true when every byte forms valid UTF-8.
bool IsValidUtf8(QIODevice& device)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QByteArray last;
    while (!device.atEnd()) {
        const QByteArray chunk = device.read(kScanChunk);
        if (chunk.isEmpty())
            break;
        // The decoder works only when its result is taken.
        const QString decoded = decoder.decode(chunk);
        if (decoder.hasError())
            return false;
        last = (last + chunk).right(4);
    }
    // The decoder keeps a sequence cut off by the end of the file pending
    // without an error; it is invalid all the same.
    return !EndsInsideSequence(last);
}

} // namespace

bool utTextFileReader::Open(const QString& path)
{
    file_.close();
    file_.setFileName(path);
    if (path.isEmpty() || !file_.open(QIODevice::ReadOnly))
        return false;

    const bool hasBom = file_.peek(kBomSize) == QByteArray(kUtf8Bom, kBomSize);
    utf8_ = hasBom || IsValidUtf8(file_);
    if (!file_.seek(hasBom ? kBomSize : 0)) {
        file_.close();
        return false;
    }
    return true;
}

std::optional<QString> utTextFileReader::ReadLine()
{
    if (!file_.isOpen() || file_.atEnd())
        return std::nullopt;
    QByteArray line = file_.readLine();
    if (line.isEmpty())
        return std::nullopt;
    if (line.endsWith("\r\n")) {
        line.chop(2);
        line.append('\n');
    }
    return utf8_ ? QString::fromUtf8(line) : dz::platform::DecodeCp1252(line);
}
