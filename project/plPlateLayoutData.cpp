/*
 * Writes and reads the margin and plate layout records through one store object, which sends each
 * value either to the document's parameters or to a profile section. Saving puts down the version,
 * a flag for the units in force and then the values as they stand. Loading turns the flag into a
 * factor and multiplies the lengths by it. A layout record contains a margins record with a flag
 * of its own, so each part is converted by its own factor. The public methods choose the store,
 * and the two that load from parameters first look for the record's version key.
 */
#include "project/plPlateLayoutData.h"

#include "util/MetricUnits.h"
#include "util/ProfileSettings.h"
#include "util/UnitFactors.h"
#include "util/utParameterList.h"

using namespace dz::util;

namespace {

constexpr int kVersion = 1;

// Where a record's values go: the document's parameters (keys with a
// leading underscore) or a profile section. One list of keys and values
// serves writing and reading, so the two can never disagree.
class KeyStore {
public:
    // Keeps a pointer to the caller's list without owning it, so the list has to outlive the
    // store.
    explicit KeyStore(utParameterList& parameters) : parameters_(&parameters) {}
    explicit KeyStore(const QString& section) : section_(section) {}

    // The same name gives "_plmVersion" in the document's parameters and "plmVersion" in a profile
    // section. Both forms are stored outside the program, so a changed name no longer finds the
    // values saved under the old one.
    QString Key(const char* name) const
    {
        return parameters_ ? QStringLiteral("_") + QLatin1String(name) : QLatin1String(name);
    }
    // False for a profile store, which has no list to ask; the presence test therefore belongs to
    // the loading from parameters.
    bool HasInt(const char* name) const { return parameters_ && parameters_->Has(Key(name), utp_Int); }
    void Write(const char* name, double value) const
    {
        if (parameters_)
            parameters_->SetDouble(Key(name), value);
        else
            WriteProfileDouble(section_, Key(name), value);
    }
    void WriteInt(const char* name, int value) const
    {
        if (parameters_)
            parameters_->SetInt(Key(name), value);
        else
            WriteProfileIntValue(section_, Key(name), value);
    }
    void WriteBool(const char* name, bool value) const
    {
        if (parameters_)
            parameters_->SetBool(Key(name), value);
        else
            WriteProfileBool(section_, Key(name), value);
    }
    double Read(const char* name, double held) const
    {
        return parameters_ ? parameters_->GetDouble(Key(name), held) : GetProfileDouble(section_, Key(name), held);
    }
    int ReadInt(const char* name, int held) const
    {
        return parameters_ ? parameters_->GetInt(Key(name), held) : GetProfileIntValue(section_, Key(name), held);
    }
    bool ReadBool(const char* name, bool held) const
    {
        return parameters_ ? parameters_->GetBool(Key(name), held) : GetProfileBool(section_, Key(name), held);
    }

private:
    // Null means that the values go to the profile section below.
    utParameterList* parameters_ = nullptr;
    QString section_;
};

// The unit factor from stored lengths to the document's.
double UnitFactor(bool storedInMM)
{
    // With the document in inches and a record stored in millimetres the factor is 1/25.4, so a
    // stored 25.4 is read as 1.0. Equal units give exactly 1.0 and leave the values untouched.
    const bool metric = IsMetricUnits();
    if (storedInMM == metric)
        return 1.0;
    return storedInMM ? kInchPerMm : kMmPerInch;
}

// The lengths of each record with their key names, in the order written.
template <class Margins, class Visit>
void ForEachMargin(Margins& m, Visit visit)
{
    // The visitor gets a reference to the field itself: saving passes a const record and reads it,
    // loading assigns through the same list. A new length added here is both stored and read back.
    visit("plmMarginLeft", m.left);
    visit("plmMarginRight", m.right);
    visit("plmMarginTop", m.top);
    visit("plmMarginBottom", m.bottom);
    visit("plmMarginXSpacing", m.xSpacing);
    visit("plmMarginYSpacing", m.ySpacing);
}

template <class Layout, class Visit>
void ForEachSize(Layout& l, Visit visit)
{
    visit("plpldSheetWidth", l.sheetWidth);
    visit("plpldSheetHeight", l.sheetHeight);
    visit("plpldPlateWidth", l.plateWidth);
    visit("plpldPlateHeight", l.plateHeight);
}

void SaveMargins(const plMargins& margins, const KeyStore& store)
{
    store.WriteInt("plmVersion", kVersion);
    store.WriteBool("plmInMM", IsMetricUnits());
    ForEachMargin(margins, [&](const char* name, double value) { store.Write(name, value); });
}

void LoadMargins(plMargins& margins, const KeyStore& store)
{
    store.ReadInt("plmVersion", kVersion);
    // A record without the flag counts as stored in the current units, which makes the factor 1.
    const double factor = UnitFactor(store.ReadBool("plmInMM", IsMetricUnits()));
    ForEachMargin(margins, [&](const char* name, double& value) { value = store.Read(name, value) * factor; });
}

void SaveLayout(const plPlateLayoutData& layout, const KeyStore& store)
{
    store.WriteInt("plpldVersion", kVersion);
    store.WriteBool("plpldInMM", IsMetricUnits());
    SaveMargins(layout.margins, store);
    ForEachSize(layout, [&](const char* name, double value) { store.Write(name, value); });
    store.WriteInt("plpldNumPlatesX", layout.platesX);
    store.WriteInt("plpldNumPlatesY", layout.platesY);
}

void LoadLayout(plPlateLayoutData& layout, const KeyStore& store)
{
    store.ReadInt("plpldVersion", kVersion);
    const double factor = UnitFactor(store.ReadBool("plpldInMM", IsMetricUnits()));
    // The margins read their own flag and are converted in there; scaling them by this factor as
    // well would convert them twice.
    LoadMargins(layout.margins, store);
    ForEachSize(layout, [&](const char* name, double& value) { value = store.Read(name, value) * factor; });
    // Counts carry no unit, so they stay out of the scaling.
    layout.platesX = store.ReadInt("plpldNumPlatesX", layout.platesX);
    layout.platesY = store.ReadInt("plpldNumPlatesY", layout.platesY);
}

} // namespace

bool plMargins::SaveToParameters(utParameterList& parameters) const
{
    SaveMargins(*this, KeyStore(parameters));
    return true;
}

bool plMargins::LoadFromParameters(utParameterList& parameters)
{
    const KeyStore store(parameters);
    // Only the presence of the key counts, not its value. Without it the fields keep what they
    // hold.
    if (!store.HasInt("plmVersion"))
        return false;
    LoadMargins(*this, store);
    return true;
}

void plMargins::SaveSettings(const QString& section) const
{
    SaveMargins(*this, KeyStore(section));
}

void plMargins::LoadSettings(const QString& section)
{
    LoadMargins(*this, KeyStore(section));
}

bool plPlateLayoutData::SaveToParameters(utParameterList& parameters) const
{
    SaveLayout(*this, KeyStore(parameters));
    return true;
}

bool plPlateLayoutData::LoadFromParameters(utParameterList& parameters)
{
    const KeyStore store(parameters);
    // This key alone decides for the whole layout: the margins inside are then read without a test
    // for their own version key.
    if (!store.HasInt("plpldVersion"))
        return false;
    LoadLayout(*this, store);
    return true;
}

void plPlateLayoutData::SaveSettings(const QString& section) const
{
    SaveLayout(*this, KeyStore(section));
}

void plPlateLayoutData::LoadSettings(const QString& section)
{
    LoadLayout(*this, KeyStore(section));
}
