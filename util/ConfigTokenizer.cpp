/*
 * Reads a configuration file line by line and cuts lines with content into tokens. ReadNextLine
 * takes pieces from ReadPiece, skips blank ones and those starting with a comment character, and
 * passes the next to Split, which fills the token list and yields the status. Each successful read
 * replaces the previous tokens.
 */
#include "util/ConfigTokenizer.h"

#include "util/TextConversion.h"

namespace {

// White space as the C library's "C" locale classifies it, whatever the
// process locale: bytes above 0x7F are never white space.
bool IsSpace(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u == ' ' || (u >= '\t' && u <= '\r');
}

QByteArray Trimmed(const QByteArray& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsSpace(text[begin]))
        ++begin;
    while (end > begin && IsSpace(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

ConfigTokenizer::ConfigTokenizer(const QString& path, const QByteArray& commentChars)
    : fileName_(path), commentChars_(commentChars)
{
    if (path.isEmpty())
        status_ = noFileName;
    else if (!reader_.Open(path))
        status_ = cannotOpen;
}

void ConfigTokenizer::CloseFile()
{
    reader_.Close();
    pending_.clear();
}

// An index out of range gives an empty array, as does a token written as "", so only GetTokenCount
// tells them apart.
QByteArray ConfigTokenizer::GetToken(int index) const
{
    if (index < 0 || index >= GetTokenCount())
        return QByteArray();
    return tokens_[static_cast<std::size_t>(index)];
}

bool ConfigTokenizer::ReadPiece(QByteArray& piece)
{
    if (pending_.isEmpty()) {
        const std::optional<QString> line = reader_.ReadLine();
        if (!line)
            return false;
        pending_ = dz::util::ToNarrow(*line);
    }
    // A line longer than kMostLineBytes is handed out over several calls, and each piece counts as
    // a line in lineNumber_.
    piece = pending_.left(kMostLineBytes);
    pending_.remove(0, piece.size());
    // A zero byte ends the text of a line, as in a C string.
    const qsizetype zero = piece.indexOf('\0');
    if (zero >= 0)
        piece.truncate(zero);
    return true;
}

int ConfigTokenizer::ReadNextLine()
{
    if (!reader_.IsOpen()) {
        // An open error from the constructor is kept, so repeated calls go on reporting it.
        if (status_ != noFileName && status_ != cannotOpen)
            status_ = endOfFile;
        return status_;
    }
    QByteArray piece;
    while (ReadPiece(piece)) {
        ++lineNumber_;
        const QByteArray line = Trimmed(piece);
        if (line.isEmpty() || commentChars_.contains(line[0]))
            continue;
        lineText_ = line;
        status_ = Split(line);
        return status_;
    }
    tokens_.clear();
    lineText_.clear();
    status_ = endOfFile;
    return status_;
}

int ConfigTokenizer::Split(const QByteArray& line)
{
    tokens_.clear();
    const qsizetype length = line.size();
    qsizetype pos = 0;
    while (true) {
        while (pos < length && IsSpace(line[pos]))
            ++pos;
        if (pos >= length)
            return ok;
        // Checked only once another token has begun, so exactly kMostTokens tokens are accepted.
        if (GetTokenCount() >= kMostTokens)
            return tooManyTokens;

        if (line[pos] == '"') {
            // The quotes are dropped, and a token may follow the closing one directly: "a b"c
            // gives a b and c.
            const qsizetype close = line.indexOf('"', pos + 1);
            if (close < 0)
                return unclosedQuote;
            tokens_.push_back(line.mid(pos + 1, close - pos - 1));
            pos = close + 1;
        } else if (line[pos] == '[') {
            const qsizetype close = line.indexOf(']', pos + 1);
            if (close < 0)
                return unclosedBracket;
            // Brackets stay in the token: [a b]=5 gives [a b] and 5.
            tokens_.push_back(line.mid(pos, close - pos + 1));
            // The character after the bracket separates it from what follows.
            pos = close + 2;
        } else {
            const qsizetype start = pos;
            // Quotes inside a token protect spaces and are kept: n="a b" remains one token.
            bool quoted = false;
            while (pos < length && (quoted || !IsSpace(line[pos]))) {
                if (line[pos] == '"')
                    quoted = !quoted;
                ++pos;
            }
            tokens_.push_back(line.mid(start, pos - start));
        }
    }
}
