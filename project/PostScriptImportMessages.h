#pragma once
// What the document's EPS, AI and PDF import tells the user beside what it
// brought in: why the conversion failed, and what the drawing held that
// came in as no vector (pictures, text in bitmap fonts, contours with a
// point that is no finite number, gradients), one line per kind.

#include "platform/Export.h"

#include <QString>
#include <QStringList>

class PostScriptImportJob;

namespace dz::project {

struct PostScriptLeftOut {
    int pictures = 0;
    int bitmapTextCharacters = 0;
    int nonFiniteContours = 0;
    int strokedDots = 0;
    QStringList missingFonts;
    int shadings = 0;
    int shadedPaints = 0;
};

// Why the job failed: the converter's code when it is a program's own (the
// job's own codes say nothing to a user), then the job's detail, escaped.
DZ_EXPORT QString PostScriptFailureText(const PostScriptImportJob& job);
// The kinds left out, under the heading every import's list has, and how
// to bring pictures in; empty when nothing was left out.
DZ_EXPORT QString PostScriptLeftOutText(const PostScriptLeftOut& leftOut);

} // namespace dz::project
