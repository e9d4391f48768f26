/*
 * Builds and shows the message for a failed project save or open. FileErrorText stacks the parts
 * in a fixed order: the failure's string, the path and the code, then the code's sentence, the
 * given reason and the version lines, leaving out each of these last three when it is empty. The
 * string id chooses the table the sentence comes from, because one code can mean different things
 * when saving and when opening.
 */
#include "project/ReportFileError.h"

#include "resources/StringTable.h"
#include "util/MessageBoxes.h"
#include "util/NumberFormat.h"

#include <QRegularExpression>

using namespace dz::resources;
using namespace dz::util;

namespace {

// This program writes version 4.915.
constexpr unsigned kOwnMajor = 4;
constexpr unsigned kOwnMinor = 915;
constexpr int kWrittenWithVersion = 277;
constexpr int kWrittenByNewerVersion = 278;
constexpr int kSaveFailed = 150;
constexpr int kOpenFailed = 151;
// The file could not be made whole, and there was no file before it.
constexpr int kNewFileNotSaved = 47210;
constexpr int kCannotCreateFile = 1;

// What each code of a failed save or open means, in words: the string id
// of its sentence.
struct CodeSentence {
    int code;
    int sentence;
};

constexpr CodeSentence kSaveSentences[] = {
    {1, 47200},   {2000, 47201}, {2002, 47201}, {2003, 47201}, {2, 47202},  {202, 47203}, {203, 47203},
    {101, 47204}, {102, 47204},  {3, 47205},    {103, 47205},  {7, 47206},  {8, 47207},   {9, 47207},
    {10, 47208},  {11, 47208},   {12, 47209},   {13, 47209},
};

// Kept apart from the save table because the codes overlap: code 4 gives sentence 47307 here and
// has no entry for a save.
constexpr CodeSentence kOpenSentences[] = {
    {1, 47300},   {2002, 47301}, {2003, 47302}, {2, 47303},  {203, 47304}, {102, 47305},
    {3, 47306},   {4, 47307},    {5, 47308},    {6, 47309},  {7, 47310},   {103, 47311},
    {9, 47312},   {10, 47313},   {11, 47314},   {12, 47315}, {13, 47316},  {14, 47317},
};

template <std::size_t N>
QString SentenceOf(const CodeSentence (&table)[N], int code)
{
    for (const CodeSentence& entry : table)
        if (entry.code == code)
            return ResourceString(entry.sentence);
    // A code without an entry gives an empty text, and FileErrorText then leaves the line out.
    return {};
}

QString CodeSentenceOf(int stringId, int code, dz::project::PreviousFile previous)
{
    // Must come before the table lookup, which would answer code 1 with 47200 whether or not there
    // was an earlier file.
    if (stringId == kSaveFailed && code == kCannotCreateFile && previous == dz::project::PreviousFile::none)
        return ResourceString(kNewFileNotSaved);
    if (stringId == kSaveFailed)
        return SentenceOf(kSaveSentences, code);
    if (stringId == kOpenFailed)
        return SentenceOf(kOpenSentences, code);
    return {};
}

} // namespace

bool dz::project::IsNewerVersionText(const QString& versionText)
{
    // As "%d.%d" reads it: a number, a point right after it, a number.
    static const QRegularExpression twoNumbers(QStringLiteral("^\\s*([+-]?\\d+)\\.\\s*([+-]?\\d+)"));
    const QRegularExpressionMatch match = twoNumbers.match(versionText);
    if (!match.hasMatch())
        return false;
    // The parts are compared as whole numbers, not as a decimal fraction: "4.916" is newer, "4.92"
    // is not because 92 is below 915, and "5.0" is newer by its first number alone. A part that
    // ScanInt cannot turn into a value counts as 0.
    const auto first = static_cast<unsigned>(ScanInt(match.capturedView(1)).value_or(0));
    const auto second = static_cast<unsigned>(ScanInt(match.capturedView(2)).value_or(0));
    return first > kOwnMajor || (first == kOwnMajor && second > kOwnMinor);
}

QString dz::project::FileErrorText(const QString& path, int stringId, int code, const QString& versionText,
                                  const QString& reason, PreviousFile previous)
{
    // An unknown string id leaves the first line empty, so the path and the code are still shown.
    QString text = FindResourceString(stringId).value_or(QString());
    text += QStringLiteral("\r\n") + path.toHtmlEscaped();
    text += QStringLiteral("\r\nCode %1").arg(code);
    if (const QString sentence = CodeSentenceOf(stringId, code, previous); !sentence.isEmpty())
        text += QStringLiteral("\r\n") + sentence;
    if (!reason.isEmpty())
        text += QStringLiteral("\r\n") + reason;
    if (!versionText.isEmpty()) {
        text += QStringLiteral("\r\n\r\n");
        // The warning goes above the version line and appears only for a newer version; the
        // version line itself follows for any non-empty text, even one that does not read as two
        // numbers.
        if (dz::project::IsNewerVersionText(versionText))
            text += ResourceString(kWrittenByNewerVersion) + QStringLiteral("\r\n\r\n");
        text += ResourceString(kWrittenWithVersion, versionText.toHtmlEscaped()) + QStringLiteral("\r\n");
    }
    return text;
}

void dz::project::ReportFileError(const QString& path, int stringId, int code, const QString& versionText,
                                  const QString& reason, PreviousFile previous)
{
    MessageBoxText(dz::project::FileErrorText(path, stringId, code, versionText, reason, previous), MB_OK);
}
