/*
 * Builds two texts for the user of an import: why a conversion failed, and what was left out of
 * the drawing. Both take their wording from the string table by number and fill in codes, counts
 * or font names; showing them is up to the caller.
 */
#include "project/PostScriptImportMessages.h"

#include "import/PostScriptImportJob.h"
#include "resources/StringTable.h"

#include <QStringList>

using dz::resources::ResourceString;

namespace {

// "No se ha podido abrir el archivo EPS/AI/PDF\nCódigo de error %d", and
// the same without the code.
constexpr int kConverterError = 162;
constexpr int kConverterFailed = 3113;
// "Algunos elementos del dibujo no se han importado:" and its lines.
constexpr int kLeftOutHeading = 3020;
constexpr int kPicturesLine = 3062;
constexpr int kBitmapTextLine = 42041;
constexpr int kNonFiniteLine = 3096;
constexpr int kStrokedDotsLine = 3141;
constexpr int kMissingFontsLine = 3142;
constexpr int kShadingsLine = 3143;
constexpr int kShadedPaintsLine = 3144;
// "Solo se importan los vectores: las imágenes pueden importarse aparte ..."
constexpr int kPicturesAdvice = 42040;

} // namespace

QString dz::project::PostScriptFailureText(const PostScriptImportJob& job)
{
    // Only a code above 0 is shown: 3 turns "%d" into "3", while 0 or a negative code takes the
    // wording without one.
    QString text = job.ErrorCode() > 0 ? ResourceString(kConverterError)
                                             .replace(QStringLiteral("%d"), QString::number(job.ErrorCode()))
                                       : ResourceString(kConverterFailed);
    // The detail is free text, so "<" and "&" in it are escaped to keep them from being read as
    // markup.
    if (const QString detail = job.Detail(); !detail.isEmpty())
        text += QStringLiteral("\n\n") + detail.toHtmlEscaped();
    return text;
}

QString dz::project::PostScriptLeftOutText(const PostScriptLeftOut& leftOut)
{
    QStringList lines;
    // Each count stands beside the string of its line, and this order is the order of the lines in
    // the text.
    const std::pair<int, int> kinds[] = {{leftOut.pictures, kPicturesLine},
                                         {leftOut.bitmapTextCharacters, kBitmapTextLine},
                                         {leftOut.nonFiniteContours, kNonFiniteLine},
                                         {leftOut.strokedDots, kStrokedDotsLine},
                                         {leftOut.shadings, kShadingsLine},
                                         {leftOut.shadedPaints, kShadedPaintsLine}};
    // Kinds with a count of 0 give no line: 2 pictures and 1 shading give two lines, pictures
    // first. The count goes in through arg, so these strings need a numbered marker such as %1,
    // not the "%d" of the error text.
    for (const auto& [count, id] : kinds)
        if (count > 0)
            lines << ResourceString(id).arg(count);
    if (!leftOut.missingFonts.isEmpty())
        lines << ResourceString(kMissingFontsLine).arg(leftOut.missingFonts.join(QStringLiteral(", ")));
    // Checked before the heading is added, so an import that left nothing out gets an empty text
    // and not a bare heading.
    if (lines.isEmpty())
        return {};
    QString text = ResourceString(kLeftOutHeading) + QStringLiteral("\n") + lines.join(QLatin1Char('\n'));
    if (leftOut.pictures > 0)
        text += QStringLiteral("\n\n") + ResourceString(kPicturesAdvice);
    return text;
}
