/*
 * Tallies what a drawing import leaves out or alters, and turns the tallies into lines of text for
 * a message. The counters are plain public members, raised directly or through the Count methods
 * here. Total and Lines then read them without changing anything, so both can be called repeatedly
 * and in either order. Each of those two lists the counters by hand: a new counter has to be added
 * to both, or the sum and the message disagree.
 */
#include "import/CadSkipped.h"

#include "import/CadStrings.h"

#include <set>

using namespace dz::import;

// Sums occurrences, not distinct kinds or lost entities. Tables drawn along x and multiple inserts
// drawn with one row or column count here too, although they do appear in the drawing.
int CadSkipped::Total() const
{
    int total = threeD + texts + hatches + dimensions + deepInserts + xlines + rays + images + wipeouts + regions +
                solids + surfaces + lights + proxies + paperSpace;
    for (const auto& [type, count] : others)
        total += count;
    for (const auto& [name, count] : missingBlocks)
        total += count;
    total += unreadBlocks + tableDirections + nonPositiveRadii + tinyRadii + emptySweeps + unsizedTexts + zeroLength +
             damagedRecords + unreadDimensionBlocks + lostObjects + nonFiniteContours;
    total += verticalOnly + narrowTexts + unscaledInserts + arrayCountsReplaced + shapelessHatchEdges;
    for (const auto& [type, count] : degenerate)
        total += count;
    for (const auto& [path, count] : externalReferences)
        total += count;
    for (const auto& [type, count] : outOfReach)
        total += count;
    // A character adds as often as it was missing, so one that was missing five times raises the
    // total by 5.
    for (const auto& [character, count] : missingCharacters)
        total += count;
    return total;
}

// A count of 0 or less is ignored before the map is touched, because indexing it would create an
// entry for a type that never occurred.
void CadSkipped::CountOther(const std::string& type, int count)
{
    if (count > 0)
        others[type] += count;
}

// The name must match exactly, in upper case. On false no counter has changed, so the caller can
// still count the entity elsewhere without counting it twice.
bool CadSkipped::CountNeverDrawn(const std::string& type)
{
    static const std::set<std::string> surfaceKinds = {"SURFACE",       "PLANESURFACE", "EXTRUDEDSURFACE",
                                                       "LOFTEDSURFACE", "REVOLVEDSURFACE", "SWEPTSURFACE",
                                                       "NURBSURFACE"};
    // Picks the address of the one counter to raise, or null for a name that matches nothing. The
    // || binds tighter than the ?:, so 3DSOLID and BODY share the solids counter.
    int* count = type == "XLINE"               ? &xlines
                 : type == "RAY"               ? &rays
                 : type == "IMAGE"             ? &images
                 : type == "WIPEOUT"           ? &wipeouts
                 : type == "REGION"            ? &regions
                 : type == "3DSOLID" || type == "BODY" ? &solids
                 : surfaceKinds.count(type)    ? &surfaces
                 : type == "LIGHT"             ? &lights
                 : type == "ACAD_PROXY_ENTITY" ? &proxies
                                               : nullptr;
    if (count == nullptr)
        return false;
    ++*count;
    return true;
}

// Repeats in the list count separately: a list holding A, A, B adds 2 to A and 1 to B.
void CadSkipped::CountMissingCharacters(const std::vector<char32_t>& characters)
{
    for (const char32_t character : characters)
        ++missingCharacters[character];
}

QStringList CadSkipped::Lines() const
{
    namespace S = CadStrings;
    // The order of this table is the order of the message. Each count stands beside the text it
    // fills in, and a count of 0 gives no line.
    const std::pair<int, int> lines[] = {
        {threeD, S::kSkipped3d},        {texts, S::kSkippedTexts},       {hatches, S::kSkippedHatches},
        {dimensions, S::kSkippedDimensions}, {xlines, S::kSkippedXlines}, {rays, S::kSkippedRays},
        {images, S::kSkippedImages},    {wipeouts, S::kSkippedWipeouts}, {regions, S::kSkippedRegions},
        {solids, S::kSkippedSolids},    {surfaces, S::kSkippedSurfaces}, {lights, S::kSkippedLights},
        {proxies, S::kSkippedProxies},  {paperSpace, S::kSkippedPaperSpace}};
    // Stays empty when nothing was counted.
    QStringList out;
    for (const auto& [count, id] : lines)
        if (count > 0)
            out << CadString(id, QString::number(count));
    // The other kinds are named, so that the user can tell what was left out.
    for (const auto& [kinds, id] : {std::pair{&others, S::kSkippedOthers}, std::pair{&degenerate, S::kSkippedDegenerate}}) {
        QStringList names;
        int total = 0;
        // Maps iterate in key order, so the names come out sorted, whatever order the entities had
        // in the file. Only the sum is shown: 2 of one type and 3 of another give both names and
        // 5.
        for (const auto& [type, count] : *kinds)
            if (count > 0) {
                names << (type.empty() ? CadString(S::kSkippedUnknownKind) : QString::fromStdString(type));
                total += count;
            }
        if (total > 0)
            out << CadString(id, names.join(QStringLiteral(", ")), QString::number(total));
    }
    QStringList blockNames;
    int insertCount = 0;
    // An insert without a block name gets a substitute text, so that the joined list has no blank
    // between its commas.
    for (const auto& [name, count] : missingBlocks) {
        blockNames << (name.isEmpty() ? CadString(S::kSkippedUnnamedBlock) : name);
        insertCount += count;
    }
    if (insertCount > 0)
        out << CadString(S::kSkippedMissingBlocks, blockNames.join(QStringLiteral(", ")), QString::number(insertCount));
    if (unreadBlocks > 0)
        out << CadString(S::kSkippedUnreadBlocks, QString::number(unreadBlocks));
    if (tableDirections > 0)
        out << CadString(S::kSkippedTableDirections, QString::number(tableDirections));
    if (nonPositiveRadii > 0)
        out << CadString(S::kSkippedNonPositiveRadii, QString::number(nonPositiveRadii));
    const std::pair<int, int> small[] = {{tinyRadii, S::kSkippedTinyRadii},
                                         {emptySweeps, S::kSkippedEmptySweeps},
                                         {unsizedTexts, S::kSkippedUnsizedTexts},
                                         {narrowTexts, S::kSkippedNarrowTexts},
                                         {zeroLength, S::kSkippedZeroLength},
                                         {verticalOnly, S::kSkippedVerticalOnly},
                                         {unscaledInserts, S::kSkippedUnscaledInserts},
                                         {arrayCountsReplaced, S::kSkippedArrayCounts},
                                         {shapelessHatchEdges, S::kSkippedShapelessHatchEdges},
                                         {damagedRecords, S::kSkippedDamagedRecords},
                                         {unreadDimensionBlocks, S::kSkippedUnreadDimensionBlocks},
                                         {lostObjects, S::kSkippedLostObjects},
                                         {nonFiniteContours, S::kSkippedNonFiniteContours}};
    for (const auto& [count, id] : small)
        if (count > 0)
            out << CadString(id, QString::number(count));
    QStringList drawings;
    int referenceCount = 0;
    for (const auto& [path, count] : externalReferences) {
        drawings << (path.isEmpty() ? CadString(S::kSkippedUnnamedBlock) : path);
        referenceCount += count;
    }
    if (referenceCount > 0)
        out << CadString(S::kSkippedExternalReferences, drawings.join(QStringLiteral(", ")),
                         QString::number(referenceCount));
    if (deepInserts > 0)
        out << CadString(S::kSkippedDeepInserts, QString::number(deepInserts));
    // Unlike the lists above, each kind carries its own number here: 3 LINE and 2 ARC read "2 ARC,
    // 3 LINE".
    if (!outOfReach.empty()) {
        QStringList kinds;
        for (const auto& [type, count] : outOfReach)
            kinds << QString::number(count) + QStringLiteral(" ") + QString::fromStdString(type);
        out << CadString(S::kSkippedOutOfReach, kinds.join(QStringLiteral(", ")));
    }
    // Named by their code points: no installed font can show them in the
    // message either.
    QStringList characters;
    int missing = 0;
    for (const auto& [character, count] : missingCharacters) {
        // Four digits are the minimum, not a limit: 0x41 becomes U+0041, while 0x1F600 keeps its
        // five digits. The cast makes arg format a number in base 16, and toUpper raises its
        // lower-case hex letters.
        characters << QStringLiteral("U+%1").arg(static_cast<uint>(character), 4, 16, QLatin1Char('0')).toUpper();
        missing += count;
    }
    if (missing > 0)
        out << CadString(S::kSkippedCharacters, characters.join(QStringLiteral(", ")), QString::number(missing));
    return out;
}
