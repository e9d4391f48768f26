#pragma once
// A text whose outline face is not installed is made in the face fontconfig
// offers for it: the pair of the two, and the message that names them.

#include "platform/Export.h"

#include <QString>

#include <vector>

struct DZ_EXPORT txtFontSubstitution {
    QString missing;
    QString standIn;
    bool operator==(const txtFontSubstitution&) const = default;
    bool operator<(const txtFontSubstitution& other) const
    {
        return missing != other.missing ? missing < other.missing : standIn < other.standIn;
    }
};

namespace dz::text {

// One line per pair, saying which face stands in for which, as rich text
// (the names escaped).
DZ_EXPORT QString FontSubstitutionText(const std::vector<txtFontSubstitution>& substitutions);

} // namespace dz::text
