#pragma once
// The texts of drawing import and export: string-table ids and a helper
// that fills their "%1", "%2", ... places.

#include "platform/Export.h"

#include <QString>

#include <initializer_list>

namespace CadStrings {
// Why a DXF file was refused (one line under message 508).
constexpr int kEmptyFile = 3001;
constexpr int kBinaryDxf = 3002;
constexpr int kDwgFile = 3003;
constexpr int kTruncated = 3004;
constexpr int kBadGroupCode = 3006;
constexpr int kNotANumber = 3007;
constexpr int kCountBeyondFile = 3008;
constexpr int kCountTooSmall = 3009;
constexpr int kNulByte = 3010;
constexpr int kFileTooBig = 3011;
constexpr int kSelfInsertingBlock = 3012;
constexpr int kTooManySegments = 3013;
constexpr int kCoordinateTooFar = 3014;
constexpr int kUnreadableFile = 3015;
constexpr int kNotADxfFile = 3016;
// The import would keep more memory than its budget (%1 in MB), or the
// memory ran out while it was read.
constexpr int kImportTooBig = 3082;
constexpr int kMemoryRanOut = 101;
// What an import left out, one line per kind under kSkippedTitle.
constexpr int kSkippedTitle = 3020;
constexpr int kSkipped3d = 3021;
constexpr int kSkippedTexts = 3022;
constexpr int kSkippedHatches = 3023;
constexpr int kSkippedDimensions = 3024;
// %1: the kinds' type names, %2: how many entities they were.
constexpr int kSkippedOthers = 3026;
// Entities whose data leave nothing to draw: %1 their type names, %2 how
// many they were.
constexpr int kSkippedDegenerate = 3140;
// The name given among them to the DWG entities that the converter could
// not give at all, whose kind is not known.
constexpr int kSkippedUnknownKind = 3029;
constexpr int kSkippedDeepInserts = 3027;
constexpr int kSkippedXlines = 3060;
constexpr int kSkippedRays = 3061;
constexpr int kSkippedImages = 3062;
constexpr int kSkippedWipeouts = 3063;
constexpr int kSkippedRegions = 3064;
constexpr int kSkippedSolids = 3065;
constexpr int kSkippedSurfaces = 3066;
constexpr int kSkippedLights = 3067;
constexpr int kSkippedProxies = 3068;
constexpr int kSkippedPaperSpace = 3028;
// %1: the names of the blocks the drawing does not hold, %2: how many
// inserts named them; a block without a name is called so.
constexpr int kSkippedMissingBlocks = 3085;
constexpr int kSkippedUnnamedBlock = 3086;
// %1: how many inserts of a converted DWG drawing name a block that the
// conversion could not read (the drawing may well hold it).
constexpr int kSkippedUnreadBlocks = 3088;
// Tables drawn along x for want of a direction (%1 how many).
constexpr int kSkippedTableDirections = 3084;
// Circles and arcs of a radius of 0 or less.
constexpr int kSkippedNonPositiveRadii = 3087;
// Circles and arcs too small to draw, arcs of no sweep, texts of no height,
// lines and polylines of no length (%1 how many of each).
constexpr int kSkippedTinyRadii = 3092;
constexpr int kSkippedEmptySweeps = 3093;
constexpr int kSkippedUnsizedTexts = 3091;
constexpr int kSkippedZeroLength = 3094;
// Texts of letters narrower than the tolerance, lines of a length only
// along z, inserts scaled to nothing, multiple inserts of no rows or
// columns, hatch edges of no shape (%1 how many of each).
constexpr int kSkippedNarrowTexts = 3165;
constexpr int kSkippedVerticalOnly = 3166;
constexpr int kSkippedUnscaledInserts = 3167;
constexpr int kSkippedArrayCounts = 3168;
constexpr int kSkippedShapelessHatchEdges = 3169;
// %1: the drawings the external references point to, %2: how many inserts.
constexpr int kSkippedExternalReferences = 3095;
// Contours with a point that is no finite number (%1 how many).
constexpr int kSkippedNonFiniteContours = 3096;
// Damaged records of a converted DWG drawing, and dimensions whose block
// the conversion could not read (%1 how many).
constexpr int kSkippedDamagedRecords = 3089;
constexpr int kSkippedUnreadDimensionBlocks = 3090;
// Objects a converted DWG drawing's object map lists that could not be
// read (%1 how many).
constexpr int kSkippedLostObjects = 3154;
// %1: the counts by type name ("4 LINE, 1 TEXT").
constexpr int kSkippedOutOfReach = 3069;
// %1: the characters of texts no installed font has ("U+E000, U+E001"),
// %2: how many times they stood in the drawn texts.
constexpr int kSkippedCharacters = 3083;
// Reading a DWG drawing through the converter.
constexpr int kDwgProgress = 3070;
constexpr int kDwgNeedsNode = 3071;
constexpr int kDwgNeedsPackage = 3072;
constexpr int kDwgNotADrawing = 3073;
constexpr int kDwgCutShort = 3074;
constexpr int kDwgLibraryRefused = 3075;
constexpr int kDwgTimeLimit = 3076;
constexpr int kDwgConverterCrashed = 3077;
constexpr int kDwgConverterFailed = 3078;
constexpr int kDwgOutputUnreadable = 3079;
constexpr int kDwgMemoryLimit = 3080;
constexpr int kDwgNoFolder = 3106;
constexpr int kDwgTemporaryFull = 3130;
constexpr int kDwgConverterTemporaryFull = 3131;
constexpr int kDwgTemporaryNotWritten = 3132;
constexpr int kDwgNotRead = 3133;
// A damaged drawing, by what is damaged: a 2007 drawing's file header, page
// map, section map or objects pages; any drawing of which the library read
// no object (%1: its error code).
constexpr int kDwgDamagedHeader = 3134;
constexpr int kDwgDamagedPageMap = 3135;
constexpr int kDwgDamagedSectionMap = 3136;
constexpr int kDwgDamagedObjects = 3137;
constexpr int kDwgNoObjects = 3138;
// A damaged object map, a damaged section other than the objects, a
// drawing of which nothing is left once its damaged and lost objects are
// left out (%1 how many), and a conversion that failed on the drawing.
constexpr int kDwgDamagedHandles = 3150;
constexpr int kDwgDamagedSections = 3151;
constexpr int kDwgNothingLeft = 3152;
constexpr int kDwgConversionFailed = 3153;
// An old drawing (before R13) whose records, walked by the sizes they
// state, come back to where they were or run past their section.
constexpr int kDwgDamagedRecords = 3158;
// Writing.
constexpr int kExportWriteFailed = 3030;
constexpr int kExportReadBackFailed = 3031;
// The drawing's units, first line of the import's message (%1 a unit name).
constexpr int kUnitsFromInsUnits = 42000;
constexpr int kUnitsFromMeasurement = 42001;
constexpr int kUnitsAssumed = 42002;
// Unit names, in the order of $INSUNITS 1 to 21.
constexpr int kUnitInches = 42010;
constexpr int kUnitFeet = 42011;
constexpr int kUnitMiles = 42012;
constexpr int kUnitMillimetres = 42013;
constexpr int kUnitCentimetres = 42014;
constexpr int kUnitMetres = 42015;
constexpr int kUnitKilometres = 42016;
constexpr int kUnitMicroinches = 42017;
constexpr int kUnitMils = 42018;
constexpr int kUnitYards = 42019;
constexpr int kUnitAngstroms = 42020;
constexpr int kUnitNanometres = 42021;
constexpr int kUnitMicrons = 42022;
constexpr int kUnitDecimetres = 42023;
constexpr int kUnitDecametres = 42024;
constexpr int kUnitHectometres = 42025;
constexpr int kUnitGigametres = 42026;
constexpr int kUnitAstronomicalUnits = 42027;
constexpr int kUnitLightYears = 42028;
constexpr int kUnitParsecs = 42029;
constexpr int kUnitSurveyFeet = 42030;
} // namespace CadStrings

namespace dz::import {

// The text of the id with "%1", "%2", ... filled in order.
DZ_EXPORT QString CadString(int id, std::initializer_list<QString> values = {});
template <class... Values>
QString CadString(int id, const Values&... values)
{
    return CadString(id, std::initializer_list<QString>{QString(values)...});
}

} // namespace dz::import
