#include "project/plDataFileImport.h"

#include "platform/Cp1252.h"

#include <QFile>
#include <QStringDecoder>

#include <optional>

namespace {

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";
constexpr qsizetype kBomSize = 3;

// The bytes less a UTF-8 sequence that the end of the read cut off.
QByteArrayView WithoutCutSequence(QByteArrayView bytes)
{
    qsizetype i = bytes.size() - 1;
    int continuations = 0;
    while (i >= 0 && (static_cast<unsigned char>(bytes[i]) & 0xC0) == 0x80 && continuations < 3) {
        ++continuations;
        --i;
    }
    if (i < 0)
        return bytes;
    const auto lead = static_cast<unsigned char>(bytes[i]);
    const int needed = (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : 0;
    return continuations < needed ? bytes.first(i) : bytes;
}

// The decoded text, or nothing when the bytes are not valid UTF-8.
std::optional<QString> DecodeUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString Decode(QByteArrayView bytes, bool truncated)
{
    if (bytes.startsWith(QByteArrayView(kUtf8Bom, kBomSize)))
        return QString::fromUtf8(bytes.sliced(kBomSize));
    // A sequence cut off by the end of the file is no valid UTF-8; one cut
    // off by the end of what was read may go on in the rest of the file.
    const QByteArrayView whole = WithoutCutSequence(bytes);
    if (whole.size() == bytes.size() || truncated) {
        if (std::optional<QString> text = DecodeUtf8(whole))
            return *text;
    }
    return dz::platform::DecodeCp1252(bytes);
}

void TrimTrailingSpace(QString& piece)
{
    qsizetype end = piece.size();
    while (end > 0 && piece[end - 1].isSpace())
        --end;
    piece.truncate(end);
}

} // namespace

plDataFileImport plDataFileImport::ReadFile(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        plDataFileImport result;
        result.status = Status::kCannotOpen;
        return result;
    }
    const QByteArray bytes = file.read(kMostBytes);
    return ReadBytes(bytes, !file.atEnd());
}

plDataFileImport plDataFileImport::ReadBytes(const QByteArray& bytes, bool truncated)
{
    plDataFileImport result;
    if (bytes.contains('\0')) {
        result.status = Status::kNotText;
        return result;
    }
    const QString decoded = Decode(bytes, truncated);
    // Pieces as a line buffer reads them in text mode: CR LF is one line end,
    // and a piece ends after its line end or when the buffer is full.
    QString piece;
    qsizetype i = 0;
    while (i < decoded.size() && result.pieces < kMostPieces) {
        piece.clear();
        while (i < decoded.size() && piece.size() < kPieceLength) {
            if (decoded[i] == u'\r' && i + 1 < decoded.size() && decoded[i + 1] == u'\n')
                ++i;
            const QChar c = decoded[i++];
            piece.append(c);
            if (c == u'\n')
                break;
        }
        ++result.pieces;
        TrimTrailingSpace(piece);
        if (!piece.isEmpty())
            result.text += piece + QStringLiteral("\r\n");
    }
    return result;
}
