/*
 * Turns a file of typed directives into entries appended to a parameter list. Each line read is
 * cut into pieces, and each piece is cleaned, skipped if blank or a comment, split into letter,
 * name and value, and converted by its letter's rule. The first piece that fails any of these
 * steps is reported as a message and ends the reading, while entries appended before it stay in
 * the list.
 */
#include "util/MachineDirectives.h"

#include "util/MessageBoxes.h"
#include "util/NumberFormat.h"
#include "util/utParameterList.h"
#include "util/utTextFileReader.h"

#include <cmath>

using namespace dz::util;

namespace {

// A line is read in pieces of at most this many characters (its line end
// included); each piece counts as a line of its own.
constexpr qsizetype kLinePieceLength = 1023;

QString CleanLine(const QString& piece)
{
    // Trimming covers only the ends; the removals after it also reach tabs and line ends inside
    // the piece, so "D|a<tab>b=1" becomes "D|ab=1".
    QString line = piece.trimmed();
    line.remove(QLatin1Char('\n'));
    line.remove(QLatin1Char('\r'));
    line.remove(QLatin1Char('\t'));
    return line;
}

std::optional<bool> BoolValue(const QString& value)
{
    // The words match in any case, the digits exactly. Anything else, an empty value included,
    // gives nothing, which AddDirective treats as a bad value.
    if (value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || value == QLatin1String("1"))
        return true;
    if (value.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || value == QLatin1String("0"))
        return false;
    return std::nullopt;
}

// Adds the directive's entry unless the list already holds the key.
// False when the value is not one its type accepts.
bool AddDirective(utParameterList& list, const utDirective& directive)
{
    const QString& name = directive.name;
    const QString& value = directive.value;
    switch (directive.type.toUpper().unicode()) {
    case u'B': {
        const std::optional<bool> flag = BoolValue(value);
        if (!flag)
            return false;
        list.AppendEntry(std::make_unique<utParameter>(name, *flag));
        return true;
    }
    case u'D': {
        if (value.isEmpty())
            return false;
        // A leading number with a decimal point whatever the locale; text
        // that is no number gives 0. Infinities and NaN are no machine value.
        const double number = ScanDouble(value).value_or(0.0);
        if (!std::isfinite(number))
            return false;
        list.AppendEntry(std::make_unique<utParameter>(name, number));
        return true;
    }
    case u'I': {
        if (value.isEmpty())
            return false;
        // Only an empty value is refused here: "12abc" gives 12 and "abc" gives 0.
        list.AppendEntry(std::make_unique<utParameter>(name, ScanInt(value).value_or(0)));
        return true;
    }
    case u'S': {
        QString text = value;
        // One surrounding pair of quotes is taken off, which lets a text keep blanks at its ends.
        // The size test stops a lone quote from counting as both the opening and the closing one.
        if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
            text = text.mid(1, text.size() - 2);
        list.AppendEntry(std::make_unique<utParameter>(name, text));
        return true;
    }
    default:
        return false;
    }
}

bool IsTypeLetter(QChar c)
{
    const char16_t u = c.toUpper().unicode();
    // The test on the letter itself keeps out characters beyond ASCII whose upper case is an ASCII
    // letter, such as the dotless i, which becomes "I".
    return c.unicode() < 0x80 && (u == u'B' || u == u'D' || u == u'I' || u == u'S');
}

void ReportBadLine(int lineNumber, const QString& path)
{
    // The path is escaped because message texts may carry markup, and it goes in last so that a
    // "%1" in a file name is not taken for a place marker.
    const QString text = QStringLiteral("Invalid machine directive on line %1 of file\n%2")
                             .arg(lineNumber)
                             .arg(path.toHtmlEscaped());
    MessageBoxText(text, MB_OK);
}

} // namespace

std::optional<utDirective> dz::util::ParseDirective(QStringView line)
{
    if (line.size() <= 3 || line[1] != QLatin1Char('|'))
        return std::nullopt;
    // Only the first "=" splits: "S|a=b=c" gives the name "a" and the value "b=c".
    const QStringView rest = line.mid(2);
    const qsizetype equals = rest.indexOf(QLatin1Char('='));
    if (equals < 0)
        return std::nullopt;
    return utDirective{line[0], rest.left(equals).trimmed().toString(),
                       rest.mid(equals + 1).trimmed().toString()};
}

bool dz::util::LoadDirectives(utParameterList& list, const QString& path)
{
    utTextFileReader reader;
    if (path.isEmpty() || !reader.Open(path))
        return false;

    int lineNumber = 0;
    while (const std::optional<QString> fullLine = reader.ReadLine()) {
        // A line of 2000 characters makes two pieces and so raises the line number by two; the
        // second piece must be blank, a comment or a valid directive by itself.
        for (qsizetype start = 0; start < fullLine->size(); start += kLinePieceLength) {
            ++lineNumber;
            const QString line = CleanLine(fullLine->mid(start, kLinePieceLength));
            if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
                continue;
            std::optional<utDirective> directive;
            if (IsTypeLetter(line[0]))
                directive = ParseDirective(line);
            if (!directive || !AddDirective(list, *directive)) {
                ReportBadLine(lineNumber, path);
                return false;
            }
        }
    }
    return true;
}
