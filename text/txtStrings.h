/*
 * Gives messages compile-time numbers for ResourceString to look up, so each must agree with its
 * entry in the string table.
 */
#pragma once
// String-table ids of the text engine's messages and undo texts.

inline constexpr int kStrNudge = 302;
inline constexpr int kStrTabsOnText = 362;
inline constexpr int kStrAutoLayoutTitle = 363;
inline constexpr int kStrNoText = 364;
inline constexpr int kStrEditText = 365;
inline constexpr int kStrCreateText = 366;
inline constexpr int kStrEditTextArc = 380;
inline constexpr int kStrKerning = 381;
inline constexpr int kStrUnitsMM = 125;
inline constexpr int kStrUnitsInch = 126;

inline constexpr int kStrFontNotInstalled = 2401;
// Its text takes two arguments, the font file and then the reason, which can be the text of
// kStrFontFileNotOpened, kStrFreeTypeError or kStrNotAnOutlineFont.
inline constexpr int kStrFontFileUnreadable = 2402;
inline constexpr int kStrFontFileNotOpened = 2403;
inline constexpr int kStrNoFontChosen = 2404;
inline constexpr int kStrTextNotLaidOut = 2405;
inline constexpr int kStrCharactersLeftOut = 2406;
inline constexpr int kStrUnusableFonts = 2407;
inline constexpr int kStrFailedToCreateText = 2408;
inline constexpr int kStrNoActiveLayer = 2409;
inline constexpr int kStrNotAFontFile = 2410;
inline constexpr int kStrFontPartMissing = 2411;
inline constexpr int kStrFontRecordDamaged = 2412;
// Takes the error number, which is 0 when FreeType reported no error but the glyph gave no usable
// outline.
inline constexpr int kStrFreeTypeError = 2413;
inline constexpr int kStrNotAnOutlineFont = 2414;
inline constexpr int kStrFontHasNoGlyphs = 2415;
inline constexpr int kStrTextSizeOutOfRange = 2416;

inline constexpr int kStrFontStandsIn = 46000;
