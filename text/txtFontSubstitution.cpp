/*
 * Builds one message from a list of substitutions, with a break only between entries.
 */
#include "text/txtFontSubstitution.h"

#include "resources/StringTable.h"
#include "text/txtStrings.h"

QString dz::text::FontSubstitutionText(const std::vector<txtFontSubstitution>& substitutions)
{
    QString text;
    for (const txtFontSubstitution& substitution : substitutions) {
        if (!text.isEmpty())
            text += QStringLiteral("<br>");
        // One arg call fills both names, so a "%2" inside a name stays literal.
        text += dz::resources::ResourceString(kStrFontStandsIn)
                    .arg(substitution.missing.toHtmlEscaped(), substitution.standIn.toHtmlEscaped());
    }
    return text;
}
