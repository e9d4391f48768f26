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

} // namespace

bool dz::project::IsNewerVersionText(const QString& versionText)
{
    // As "%d.%d" reads it: a number, a point right after it, a number.
    static const QRegularExpression twoNumbers(QStringLiteral("^\\s*([+-]?\\d+)\\.\\s*([+-]?\\d+)"));
    const QRegularExpressionMatch match = twoNumbers.match(versionText);
    if (!match.hasMatch())
        return false;
    const auto first = static_cast<unsigned>(ScanInt(match.capturedView(1)).value_or(0));
    const auto second = static_cast<unsigned>(ScanInt(match.capturedView(2)).value_or(0));
    return first > kOwnMajor || (first == kOwnMajor && second > kOwnMinor);
}

QString dz::project::FileErrorText(const QString& path, int stringId, int code, const QString& versionText,
                      const QString& reason)
{
    QString text = FindResourceString(stringId).value_or(QString());
    text += QStringLiteral("\r\n") + path.toHtmlEscaped();
    text += QStringLiteral("\r\nCode %1").arg(code);
    if (!reason.isEmpty())
        text += QStringLiteral("\r\n") + reason;
    if (!versionText.isEmpty()) {
        text += QStringLiteral("\r\n\r\n");
        if (dz::project::IsNewerVersionText(versionText))
            text += ResourceString(kWrittenByNewerVersion) + QStringLiteral("\r\n\r\n");
        text += ResourceString(kWrittenWithVersion, versionText.toHtmlEscaped()) + QStringLiteral("\r\n");
    }
    return text;
}

void dz::project::ReportFileError(const QString& path, int stringId, int code, const QString& versionText, const QString& reason)
{
    MessageBoxText(dz::project::FileErrorText(path, stringId, code, versionText, reason), MB_OK);
}
