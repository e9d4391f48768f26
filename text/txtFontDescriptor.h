#pragma once
// Reading the descriptor texts that fonts write (txtFont) and characters and
// lines keep. Descriptors are comma-separated: version, kind followed by the
// name in the same field, an empty field, then height, scale, ascent,
// descent, reference height, spare factor, spare flag, spare int and the
// vertical flag, then what each kind appends.

#include "platform/Export.h"

#include <QString>

struct DZ_EXPORT txtDescriptorFields {
    int version = 0;
    int kind = 0;
    QString name;
    double height = 0.0;
    double scale = 0.0;
    double ascent = 0.0;
    double descent = 0.0;
    double referenceHeight = 0.0;
    double spareFactor = 0.0;
    bool spareFlag = false;
    int spareInt = 400;
    bool vertical = false;
};

namespace dz::text {

// The text before the first separator, which is removed from text with it;
// without a separator an empty text, and text is left as it is (so the text
// after the last separator is never returned).
DZ_EXPORT QString TakeToken(QString& text, QChar separator);

// False only for a version above 3; missing fields read as 0 (the spare int
// as 400 before version 2), numbers are read with a decimal point.
DZ_EXPORT bool ParseFontDescriptor(const QString& descriptor, txtDescriptorFields& fields);

// The height, ascent and descent of a descriptor; false when it does not
// parse.
DZ_EXPORT bool GetDescriptorMetrics(const QString& descriptor, double& height, double& ascent, double& descent);

} // namespace dz::text
