#pragma once
// The texture definition file (".vtexture" in "VectorTextures"): the
// vector texture form's settings relative to its tool's radius, so that a
// definition made for one tool carves alike with another.
//
// CONTRACT
// - Ten text lines ending in CR LF: "Korvane Vector Texture Definition",
//   "Version: 1", "Type: 1", "Units: u" (1 millimetres, 2 inches),
//   "ToolRadius: r", then "Length:", "Depth:", "Stepover:" and "Overlap:"
//   each with a base value and a slider position, and "Angle:" with a base
//   value and 0. Numbers "%4.5f" with a decimal point whatever the locale.
// - Reading matches the words literally and takes any white space between
//   items (LF or CR LF line ends); it reads at most 64 KiB and lines of at
//   most 1000 characters. A missing version line counts as version 1.
// - Refused (nothing changes), each with its string: another magic text
//   (44149), another version (44150), units other than 1 or 2 (44151), a
//   radius below 0.00001, which five decimals would write as 0 (44152), and
//   anything missing, unreadable, too long
//   or not a finite number, also after the rescaling to the reader's tool
//   (337).
// - Slider positions are held to 0 to 100.
// - Writing goes through a temporary file: a failed write keeps the old
//   file.

#include "platform/Export.h"

#include <QByteArray>
#include <QString>

#include <optional>

class mcTextureParameterData;

struct uiTextureDefinition {
    int units = 1;
    double toolRadius = 0.0;
    double length = 0.0;
    double depth = 0.0;
    double stepover = 0.0;
    double overlap = 0.0;
    double angle = 0.0;
    int lengthSlider = 50;
    int depthSlider = 50;
    int stepoverSlider = 50;
    int overlapSlider = 50;
};

// The result of reading: the definition, or the message that refuses it
// (a string id, or an English text when the id is 0).
struct uiTextureReadResult {
    std::optional<uiTextureDefinition> definition;
    int messageId = 0;
    QString message;
};

namespace uiTextureFile {

inline constexpr qint64 kMostBytes = 64 * 1024;
inline constexpr int kLongestLine = 1000;
inline constexpr int kCannotOpen = 151;
inline constexpr int kWriteFailed = 336;
inline constexpr int kReadFailed = 337;

// The record's values for a tool of that radius in the document units.
DZ_EXPORT uiTextureDefinition DefinitionOf(const mcTextureParameterData& record, double toolRadius, bool metric);
DZ_EXPORT QByteArray Format(const uiTextureDefinition& definition);
DZ_EXPORT uiTextureReadResult Parse(const QByteArray& bytes);
// The definition rescaled to the tool's radius into the record: lengths
// divided by the file's radius and multiplied by the tool's, overlap and
// angle as read, the ratios kept. False (the record unchanged) when a
// rescaled value is not a finite number.
DZ_EXPORT bool ApplyTo(const uiTextureDefinition& definition, double toolRadius, mcTextureParameterData& record);

// The files, with the messages shown (151, 336 or the reading's).
DZ_EXPORT bool Write(const QString& path, const uiTextureDefinition& definition);
DZ_EXPORT std::optional<uiTextureDefinition> Read(const QString& path);
// The reading's refusal shown.
DZ_EXPORT void ShowRefusal(const uiTextureReadResult& result);

} // namespace uiTextureFile
