#pragma once
// The installed outline faces, found through fontconfig: the families the
// text form offers, and the file that a family, weight and slant name. A
// family that fontconfig answers with another family counts as not
// installed; the face fontconfig offers in its place is asked for
// separately (FindSubstituteFace), so that a caller always knows when text
// is set in a substitute. Synthetic bold and italic come from the match
// (FC_EMBOLDEN, FC_MATRIX) when the family has no face of its own for them.
//
// CONTRACT
// - Only scalable outline faces take part (TrueType, CFF, Type 1).
// - Lookups use the configuration set with SetTextFontConfig, or
//   fontconfig's current one; tests install a private configuration that
//   holds only their fonts.
// - Faces found, and fontconfig's order of the faces a character is looked
//   for in, are remembered until SetTextFontConfig or AddTextFontFile
//   changes the configuration; a family not found is looked up anew.

#include "platform/Export.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct _FcConfig;

struct DZ_EXPORT txtFaceMatch {
    QString family;
    QString file;
    int index = 0;
    // The style asked for: weight 400 or 700, italic.
    int weight = 400;
    bool italic = false;
    bool embolden = false;
    // The synthetic slant matrix (x' = xx x + xy y, y' = yx x + yy y).
    bool hasMatrix = false;
    double xx = 1.0;
    double xy = 0.0;
    double yx = 0.0;
    double yy = 1.0;
};

// A font file that could not be added, and why.
struct DZ_EXPORT txtFontProblem {
    QString path;
    QString reason;
};

namespace dz::text {

// Returns the previous configuration; null means fontconfig's current one.
DZ_EXPORT _FcConfig* SetTextFontConfig(_FcConfig* config);

// The face of the family in that weight and slant; nothing, with the reason
// when asked, when the family is not installed.
DZ_EXPORT std::optional<txtFaceMatch> FindInstalledFace(const QString& family, bool bold, bool italic,
                                                        QString* reason = nullptr);

// The family of an installed outline face whose file has this name (the
// folder aside, without regard to case); nothing when none has.
DZ_EXPORT std::optional<QString> FindFamilyOfFontFile(const QString& fileName);

// The face fontconfig offers for the family, whatever its own family (which
// the match carries); nothing for an empty name or when no outline face is
// installed at all. For a family that is not installed: what stands in.
DZ_EXPORT std::optional<txtFaceMatch> FindSubstituteFace(const QString& family, bool bold, bool italic);

// The installed outline face that draws a character a text's own face
// lacks: of the faces whose coverage (FC_CHARSET) holds the character, the
// first in fontconfig's order for the family, weight and slant (an empty
// family: a sans-serif face); nothing when no installed outline face has
// it. The family of the match is the face's own.
DZ_EXPORT std::optional<txtFaceMatch> FindFaceForCharacter(char32_t character, const QString& family, bool bold,
                                                          bool italic);

// The families of the installed outline faces, sorted without regard to
// case, each once; names beginning with "@" are left out.
DZ_EXPORT QStringList ListOutlineFamilies();

// The family a new text starts in: the program's usual face when it is
// installed, else fontconfig's "serif" match, else the first family; empty
// when none is installed.
DZ_EXPORT QString DefaultTrueTypeFamily();

// Adds a font file to the configuration lookups use (which must be an
// application configuration, as a test's private one is); false, with the
// reason in problem, when fontconfig or FreeType cannot read it.
DZ_EXPORT bool AddTextFontFile(const QString& path, txtFontProblem* problem = nullptr);

} // namespace dz::text
