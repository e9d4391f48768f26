#pragma once
// A number that may vary at random within a band around a base value: the
// vector texture's stroke length, depth, stepover, overlap and angle. Each
// sample lies between base x minRatio and base x maxRatio.

#include "platform/CObject.h"
#include "platform/Export.h"
#include "util/CRunTimeRandom.h"

#include <QString>

class utParameterObject;

class DZ_EXPORT utRandomValue : public CObject {
    DECLARE_SERIAL(utRandomValue)
public:
    utRandomValue() = default;
    utRandomValue(const utRandomValue&) = default;
    utRandomValue& operator=(const utRandomValue&) = default;

    // 0 for a base of 0; otherwise a sample between lo = base x minRatio and
    // hi = base x maxRatio, or lo when hi is not above it.
    double GetValue() const;
    double GetBaseValue() const { return value_; }
    double GetMinRatio() const { return minRatio_; }
    double GetMaxRatio() const { return maxRatio_; }

    void SetValue(double value) { value_ = value; }
    // minRatio becomes the smaller of the two, maxRatio the second.
    void SetRatios(double minRatio, double maxRatio);
    void Set(double value, double minRatio, double maxRatio);

    // The three values in the profile under <prefix>_Value, <prefix>_MinRatio
    // and <prefix>_MaxRatio; nothing happens without a section or prefix.
    // Loading keeps the current values for absent entries.
    void SaveSettings(const QString& section, const QString& prefix) const;
    void LoadSettings(const QString& section, const QString& prefix);

    // The same three names as double parameters; loading adds missing ones
    // with the current values. Nothing happens without an object or prefix.
    void SaveParameters(utParameterObject* object, const QString& prefix) const;
    void LoadParameters(utParameterObject* object, const QString& prefix);

    // int32 version 1, then value, minRatio and maxRatio as doubles.
    void Serialize(CArchive& ar) override;

    // The generator every random value draws from, as the C run-time's one
    // generator was: never seeded here. Tests seed it.
    static CRunTimeRandom& Generator();

private:
    double value_ = 0.0;
    double minRatio_ = 1.0;
    double maxRatio_ = 1.0;
};
