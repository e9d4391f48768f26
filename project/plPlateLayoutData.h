#pragma once
// The layout of plate production: the sheet and plate sizes, the sheet's
// margins and the spacing between plates, and the plate counts (stored and
// read back; the run takes its counts from the dialog). Lengths are in
// document units; both records keep their values in the document's
// parameters and in the profile with a millimetre flag of their own, and a
// value stored in the other units is converted when it is read.
//
// CONTRACT
// - Reading from parameters needs the record's int version key (false and
//   nothing read without it); reading from the profile does not. Every
//   value is read with the value held as default.

#include "platform/Export.h"

#include <QString>

class utParameterList;

struct DZ_EXPORT plMargins {
    double left = 0.0;
    double right = 0.0;
    double top = 0.0;
    double bottom = 0.0;
    // Between columns and between rows of plates.
    double xSpacing = 0.0;
    double ySpacing = 0.0;

    bool SaveToParameters(utParameterList& parameters) const;
    bool LoadFromParameters(utParameterList& parameters);
    void SaveSettings(const QString& section) const;
    void LoadSettings(const QString& section);

    friend bool operator==(const plMargins&, const plMargins&) = default;
};

struct DZ_EXPORT plPlateLayoutData {
    double sheetWidth = 0.0;
    double sheetHeight = 0.0;
    double plateWidth = 0.0;
    double plateHeight = 0.0;
    plMargins margins;
    int platesX = 1;
    int platesY = 1;

    // The version, the unit flag, the margins' keys, then the sizes and the
    // counts.
    bool SaveToParameters(utParameterList& parameters) const;
    bool LoadFromParameters(utParameterList& parameters);
    void SaveSettings(const QString& section) const;
    void LoadSettings(const QString& section);

    friend bool operator==(const plPlateLayoutData&, const plPlateLayoutData&) = default;
};
