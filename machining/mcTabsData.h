#pragma once
// How holding tabs are placed on vectors: a fixed number per contour, or
// one every tab distance within a minimum and maximum count. Kept in a
// parameter list under keys that begin with "tabs" (with a version and a
// millimetre key) and in the tab form's profile section (without them).

#include "platform/Export.h"

#include <QString>

class utParameterObject;

// The counts and spacing handed to the document's tab placement.
struct mcTabPlacement {
    double spacing = 0.0;
    int minimumCount = 1;
    int maximumCount = 1;
    bool firstAtStart = true;
};

class DZ_EXPORT mcTabsData {
public:
    enum AutoType { kByNumber = 0, kByDistance = 1 };
    static constexpr int kMaxTabs = 100;

    mcTabsData();

    void WriteParameters(utParameterObject* object) const;
    // Never fails; the version entry is read and not used.
    void ReadParameters(utParameterObject* object);
    void SaveToRegistry(const QString& section) const;
    // The six keys with the record's values as defaults; no conversion.
    void LoadFromRegistry(const QString& section);

    // By number (auto type 0, or no positive distance): the number clamped
    // to 1..100 as both counts, spacing 0. By distance: the minimum at
    // least 0, the maximum at most 100 and at least the minimum and 1.
    mcTabPlacement Placement() const;

    int AutoType = kByNumber;
    int NumTabs = 1;
    double TabDistance = 200.0;
    int MinNumTabs = 1;
    int MaxNumTabs = 10;
    bool TabAtStart = true;
};
