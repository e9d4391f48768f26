/*
 * Converts between INI text in the style of Qt's settings files and a map of sections, each
 * holding keys and text values. Reading first joins continued lines, then sorts them into
 * headings, comments and entries, and decodes keys and values by separate escape rules. Writing
 * applies the matching escapes, so a change to one direction must be made in the other. The
 * section with the empty name stands for the file's [General]. Lines that fit no form are skipped
 * without an error.
 */
#include "util/ProfileIni.h"

#include <QStringList>

#include <optional>

using dz::util::ProfileSection;
using dz::util::ProfileSections;

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

bool IsHexDigit(uint ch)
{
    return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
}

// Gives -1 for a byte that is no hex digit; callers use a result of 0 or more as the test for one.
int HexValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

// Keys and section names share this form: "a/b c" is written "a\b%20c".
void AppendEscapedKey(const QString& key, QByteArray& out)
{
    for (QChar qch : key) {
        const uint ch = qch.unicode();
        if (ch == '/') {
            out += '\\';
        } else if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' ||
                   ch == '-' || ch == '.') {
            out += char(ch);
        } else if (ch <= 0xFF) {
            // Exactly two digits, because the reader takes two: "é" is E9 and becomes "%E9".
            out += '%';
            out += kHexDigits[ch / 16];
            out += kHexDigits[ch % 16];
        } else {
            // Four digits for one UTF-16 unit: the euro sign becomes "%U20AC", and a character
            // outside the basic plane takes two such escapes.
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += kHexDigits[(ch >> shift) & 0xF];
        }
    }
}

QString UnescapedKey(const QByteArray& text)
{
    QString key;
    // Unescaped bytes are gathered and decoded together, since a UTF-8 character may span several
    // of them. They must be flushed before each escape is added, or the order of the characters
    // would change.
    QByteArray plain;
    const auto takePlain = [&] {
        key += QString::fromUtf8(plain);
        plain.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '\\') {
            plain += '/';
        } else if (ch == '%' && i + 5 < text.size() && text[i + 1] == 'U' && HexValue(text[i + 2]) >= 0 &&
                   HexValue(text[i + 3]) >= 0 && HexValue(text[i + 4]) >= 0 && HexValue(text[i + 5]) >= 0) {
            takePlain();
            key += QChar(char16_t((HexValue(text[i + 2]) << 12) | (HexValue(text[i + 3]) << 8) |
                                  (HexValue(text[i + 4]) << 4) | HexValue(text[i + 5])));
            i += 5;
        } else if (ch == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            takePlain();
            key += QChar(char16_t(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
            i += 2;
        } else {
            // A "%" without enough hex digits after it also lands here and stands for itself.
            plain += ch;
        }
    }
    takePlain();
    return key;
}

// As Qt writes a text value: quoted when it holds ";", "," or "=", or
// begins or ends with a blank; control characters as \x escapes, and a hex
// digit after one escaped too, so that it cannot lengthen the escape.
void AppendEscapedValue(const QString& value, QByteArray& out)
{
    // The buffer already holds the key and what precedes it, so the quoting at the end must look
    // only from here on.
    const qsizetype start = out.size();
    bool needsQuotes = false;
    bool escapeNextIfDigit = false;
    // A leading "@" marks special values such as "@Invalid()", so a text that begins with one gets
    // a second: "@home" is written "@@home", and UnescapedValue takes one off again.
    const QString text = value.startsWith(u'@') ? QStringLiteral("@") + value : value;
    for (QChar qch : text) {
        const uint ch = qch.unicode();
        if (ch == ';' || ch == ',' || ch == '=')
            needsQuotes = true;
        if (escapeNextIfDigit && IsHexDigit(ch)) {
            // The flag stays set, so a whole run of hex digits is escaped: character 1 followed by
            // "ab" gives "\x1\x61\x62". Written plainly, the "b" would be read as part of the
            // escape before it.
            out += "\\x" + QByteArray::number(ch, 16);
            continue;
        }
        escapeNextIfDigit = false;
        switch (ch) {
        case '\0': out += "\\0"; escapeNextIfDigit = true; break;
        case '\a': out += "\\a"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\v': out += "\\v"; break;
        case '"':
        case '\\':
            out += '\\';
            out += char(ch);
            break;
        default:
            if (ch <= 0x1F) {
                out += "\\x" + QByteArray::number(ch, 16);
                escapeNextIfDigit = true;
            } else {
                out += QString(qch).toUtf8();
            }
        }
    }
    // An empty value has no first or last byte to test and is written as nothing after the "=".
    if (needsQuotes || (start < out.size() && (out.at(start) == ' ' || out.at(out.size() - 1) == ' '))) {
        out.insert(start, '"');
        out += '"';
    }
}

// The value of a line: quoted and unquoted parts, escapes, comma-separated
// parts joined by ", ". Blanks outside quotes at either end of a part are
// dropped; escaped ones are kept. Absent for "@Invalid()".
std::optional<QString> UnescapedValue(const QByteArray& text)
{
    QStringList parts;
    // The part being read, as UTF-8, and how much of it ends in something
    // other than a blank outside quotes.
    QByteArray part;
    // For "a b" followed by two blanks the part grows to five bytes but this stays at 3, so
    // endPart cuts it back to "a b".
    qsizetype kept = 0;
    bool inQuotes = false;
    bool quoted = false;
    const auto append = [&](const QString& characters) {
        part += characters.toUtf8();
        kept = part.size();
    };
    const auto endPart = [&] {
        part.truncate(kept);
        parts.push_back(QString::fromUtf8(part));
        part.clear();
        kept = 0;
        quoted = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '"') {
            inQuotes = !inQuotes;
            quoted = true;
            // Blanks read so far now lie before or inside quotes and can no longer be dropped as
            // trailing ones.
            kept = part.size();
        } else if (ch == '\\' && i + 1 < text.size()) {
            const char next = text[++i];
            switch (next) {
            case 'a': append(QStringLiteral("\a")); break;
            case 'b': append(QStringLiteral("\b")); break;
            case 'f': append(QStringLiteral("\f")); break;
            case 'n': append(QStringLiteral("\n")); break;
            case 'r': append(QStringLiteral("\r")); break;
            case 't': append(QStringLiteral("\t")); break;
            case 'v': append(QStringLiteral("\v")); break;
            case 'x': {
                uint code = 0;
                // Stopping once the code passes 0xFFFF keeps it from overflowing; the low 16 bits
                // are used and further digits are plain text. "\x41" gives "A".
                while (i + 1 < text.size() && HexValue(text[i + 1]) >= 0 && code <= 0xFFFF)
                    code = code * 16 + uint(HexValue(text[++i]));
                append(QString(QChar(char16_t(code & 0xFFFF))));
                break;
            }
            default:
                // Up to three octal digits make one character: "\101" is 65, "A". The "\0" that
                // AppendEscapedValue writes is read here.
                if (next >= '0' && next <= '7') {
                    uint code = uint(next - '0');
                    for (int n = 0; n < 2 && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '7'; ++n)
                        code = code * 8 + uint(text[++i] - '0');
                    append(QString(QChar(char16_t(code))));
                } else {
                    // \" \\ \' \? and any other character stand for themselves.
                    part += next;
                    kept = part.size();
                }
            }
        } else if (!inQuotes && ch == ',') {
            // "a,b" and "a , b" both come out as "a, b", because the blanks around the comma are
            // dropped and the parts joined anew.
            endPart();
        } else if (!inQuotes && ch == ';') {
            // The rest of the line is a comment.
            break;
        } else if (!inQuotes && (ch == ' ' || ch == '\t')) {
            // Blanks before the first character of a part are dropped at once; later ones are
            // added but not yet counted as kept.
            if (!part.isEmpty())
                part += ch;
        } else {
            part += ch;
            kept = part.size();
        }
    }
    // Must be read before endPart, which clears the flag.
    const bool lastQuoted = quoted;
    endPart();
    QString value = parts.join(QStringLiteral(", "));
    // Quotes tell the text from the marker: a quoted "@Invalid()" is an ordinary value.
    if (parts.size() == 1 && !lastQuoted && value == QStringLiteral("@Invalid()"))
        return std::nullopt;
    if (value.startsWith(QStringLiteral("@@")))
        value.remove(0, 1);
    return value;
}

// The logical lines of the text: a line ending in a "\" that escapes
// nothing else goes on in the next.
QList<QByteArray> LogicalLines(const QByteArray& text)
{
    QList<QByteArray> lines;
    QByteArray line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '\\' && i + 1 < text.size()) {
            const char next = text[i + 1];
            if (next == '\n' || next == '\r') {
                // The loop adds one more step, so this passes the backslash and the line end, with
                // a CR LF pair taken as one end.
                i += next == '\r' && i + 2 < text.size() && text[i + 2] == '\n' ? 2 : 1;
                continue;
            }
            // An escape pair is taken whole: its second character ends
            // nothing.
            line += ch;
            line += next;
            ++i;
        } else if (ch == '\n' || ch == '\r') {
            // A CR LF pair ends two lines, the second of them empty; ParseProfileIni skips blank
            // lines.
            lines.push_back(line);
            line.clear();
        } else {
            line += ch;
        }
    }
    // The last line may lack a line end.
    if (!line.isEmpty())
        lines.push_back(line);
    return lines;
}

// UnescapedKey leaves "%General" as it stands, since "G" is no hex digit, so a section really
// named "General" can be told from the unnamed one.
QString SectionName(const QByteArray& escaped)
{
    const QString name = UnescapedKey(escaped.trimmed());
    if (name.compare(QStringLiteral("general"), Qt::CaseInsensitive) == 0)
        return QString();
    if (name.compare(QStringLiteral("%general"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("General");
    return name;
}

} // namespace

ProfileSections dz::util::ParseProfileIni(const QByteArray& text)
{
    ProfileSections sections;
    QString section;
    QByteArray body = text;
    // With a byte order mark in front, a heading on the first line would not be seen as starting
    // with "[".
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    for (const QByteArray& raw : LogicalLines(body)) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            const qsizetype close = line.indexOf(']');
            // Without a "]" the rest of the line is the name.
            section = SectionName(line.mid(1, close < 0 ? -1 : close - 1));
            continue;
        }
        // The first "=" splits, so a value may hold more of them. The writer escapes one in a key
        // as "%3D".
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0)
            continue;
        QString key = UnescapedKey(line.left(equals).trimmed());
        // A key that names a group of its own belongs to that group.
        QString owner = section;
        // Only in the unnamed section: "a\b=1" there becomes the key "b" of section "a", while
        // under a heading the key stays "a/b". The first slash splits.
        if (owner.isEmpty()) {
            const qsizetype slash = key.indexOf(u'/');
            if (slash >= 0) {
                owner = key.left(slash);
                key.remove(0, slash + 1);
            }
        }
        // A later line for the same key replaces the earlier value, and one holding "@Invalid()"
        // removes it.
        if (const std::optional<QString> value = UnescapedValue(line.mid(equals + 1)))
            sections[owner][key] = *value;
        else
            sections[owner].erase(key);
    }
    return sections;
}

QByteArray dz::util::FormatProfileIni(const ProfileSections& sections)
{
    QByteArray out;
    bool first = true;
    for (const auto& [name, entries] : sections) {
        // Tested before the separator, so that an empty section leaves neither a heading nor a
        // blank line.
        if (entries.empty())
            continue;
        if (!first)
            out += '\n';
        first = false;
        if (name.isEmpty()) {
            out += "[General]\n";
        } else if (name.compare(QStringLiteral("general"), Qt::CaseInsensitive) == 0) {
            // A plain [General] would be read back as the unnamed section.
            out += "[%General]\n";
        } else {
            out += '[';
            AppendEscapedKey(name, out);
            out += "]\n";
        }
        for (const auto& [key, value] : entries) {
            AppendEscapedKey(key, out);
            out += '=';
            AppendEscapedValue(value, out);
            out += '\n';
        }
    }
    return out;
}
