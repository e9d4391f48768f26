/*
 * Works out how long one drawing unit of a DXF file is and what to call it in the import's
 * message. The header values pick a row from a table of lengths in millimetres, or failing that
 * one of two fallbacks. The result keeps the length, the name and the source of the choice, so the
 * scale and the message are later derived from it without the header values.
 */
#include "import/CadDrawingUnits.h"

#include "import/CadStrings.h"

#include <array>

using namespace dz::import;

namespace {

constexpr double kMillimetresPerInch = 25.4;

struct UnitRow {
    double millimetres;
    int nameId;
};

// $INSUNITS 1 to 21, in the file format's order.
constexpr std::array<UnitRow, 21> kUnits = {{
    {25.4, CadStrings::kUnitInches},
    {304.8, CadStrings::kUnitFeet},
    {1609344.0, CadStrings::kUnitMiles},
    {1.0, CadStrings::kUnitMillimetres},
    {10.0, CadStrings::kUnitCentimetres},
    {1000.0, CadStrings::kUnitMetres},
    {1.0e6, CadStrings::kUnitKilometres},
    {25.4e-6, CadStrings::kUnitMicroinches},
    {0.0254, CadStrings::kUnitMils},
    {914.4, CadStrings::kUnitYards},
    {1.0e-7, CadStrings::kUnitAngstroms},
    {1.0e-6, CadStrings::kUnitNanometres},
    {1.0e-3, CadStrings::kUnitMicrons},
    {100.0, CadStrings::kUnitDecimetres},
    {1.0e4, CadStrings::kUnitDecametres},
    {1.0e5, CadStrings::kUnitHectometres},
    {1.0e12, CadStrings::kUnitGigametres},
    {1.495978707e14, CadStrings::kUnitAstronomicalUnits},
    {9.4607304725808e18, CadStrings::kUnitLightYears},
    {3.0856775814913673e19, CadStrings::kUnitParsecs},
    // The US survey foot: 1200/3937 m.
    {1200000.0 / 3937.0, CadStrings::kUnitSurveyFeet},
}};

// $MEASUREMENT's two values.
constexpr int kImperial = 0;
constexpr int kMetric = 1;

} // namespace

double CadDrawingUnits::ScaleTo(bool metricDocument) const
{
    // Inches into inches is 25.4 / 25.4, exactly 1; metres into an inch document give 1000 / 25.4,
    // about 39.37.
    return metricDocument ? millimetres : millimetres / kMillimetresPerInch;
}

QString CadDrawingUnits::Describe() const
{
    const QString name = CadString(nameId);
    switch (source) {
    case CadUnitSource::insUnits:
        return CadString(CadStrings::kUnitsFromInsUnits, name);
    case CadUnitSource::measurement:
        return CadString(CadStrings::kUnitsFromMeasurement, name);
    case CadUnitSource::assumed:
        break;
    }
    return CadString(CadStrings::kUnitsAssumed, name);
}

CadDrawingUnits dz::import::DxfDrawingUnits(int insUnits, int measurement, bool metricDocument)
{
    CadDrawingUnits units;
    // Row 0 holds unit 1, hence the minus one below: 6 reads kUnits[5], metres. The values -1, 0
    // and 22 fall through to $MEASUREMENT.
    if (insUnits >= 1 && insUnits <= static_cast<int>(kUnits.size())) {
        const UnitRow& row = kUnits[static_cast<std::size_t>(insUnits - 1)];
        units.millimetres = row.millimetres;
        units.nameId = row.nameId;
        units.source = CadUnitSource::insUnits;
        return units;
    }
    const bool known = measurement == kImperial || measurement == kMetric;
    // Any $MEASUREMENT but 0 or 1 yields to the document's own unit, so ScaleTo with the same
    // metricDocument then returns 1.
    const bool metric = known ? measurement == kMetric : metricDocument;
    units.millimetres = metric ? 1.0 : kMillimetresPerInch;
    units.nameId = metric ? CadStrings::kUnitMillimetres : CadStrings::kUnitInches;
    units.source = known ? CadUnitSource::measurement : CadUnitSource::assumed;
    return units;
}
