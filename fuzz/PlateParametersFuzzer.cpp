// Fuzz target: the plate dialog's state as the document's parameters hold
// it: the data table's text ("_plpldData") and the variables' records
// ("_ppd_FieldData"). The input is the data text, a NUL byte, then the
// records (both UTF-8). The table read must keep its text when written
// again; every record applied to a variable must be written and read back
// to the same values.
//
// Seeds: what the writers store for a table with a heading line and for
// text, number and counter variables, records of negative, large and
// fractional values among them.

#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "project/plPlateProduction.h"
#include "project/plTextData.h"
#include "project/plTextLine.h"
#include "text/txtVariable.h"
#include "text/txtVariableList.h"
#include "util/utParameterList.h"

#include <QStringList>

namespace {

// Variables made per input, at most.
constexpr int kMostVariables = 256;

bool SameRecord(const plPlateProduction::FieldRecord& a, const txtVariable& v)
{
    return a.name == v.GetName() && a.column == v.GetColumn() && a.kind == v.GetKind() &&
           a.digits == v.GetDigits() && a.decimals == v.GetDecimals();
}

QByteArray Input(const plTextData& table, const txtVariableList& variables)
{
    utParameterList parameters;
    table.SaveToParameters(parameters);
    QString records;
    for (const auto& v : variables.GetVariables())
        records += plPlateProduction::FieldDataRecord(*v);
    return parameters.GetString(QStringLiteral("_plpldData"), QString()).toUtf8() + QByteArray(1, '\0') +
           records.toUtf8();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = InputBytes(data, size);
    const qsizetype nul = bytes.indexOf('\0');
    const QString text = QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul));
    const QString records = nul < 0 ? QString() : QString::fromUtf8(bytes.mid(nul + 1));

    utParameterList parameters;
    parameters.SetInt(QStringLiteral("_pltdVersion"), 1);
    parameters.SetBool(QStringLiteral("_plpldFirstLineIsHeadings"), true);
    parameters.SetInt(QStringLiteral("_plpldSeparator"), plTextLine::kSemicolon);
    parameters.SetString(QStringLiteral("_plpldData"), text);
    plTextData table;
    if (!table.LoadFromParameters(parameters))
        FuzzFailure("a table with its version key was not read");
    table.GetRowCount();
    utParameterList written;
    table.SaveToParameters(written);
    plTextData again;
    again.LoadFromParameters(written);
    if (again.GetText() != table.GetText())
        FuzzFailure("the table's text changed when written again");

    // A variable for every name a record gives, then the records applied.
    txtVariableList variables;
    for (const QString& record : records.split(QLatin1Char('\n'))) {
        if (variables.Count() >= kMostVariables)
            break;
        if (const auto parsed = plPlateProduction::ParseFieldRecord(record))
            if (!variables.FindByName(parsed->name))
                variables.Add(std::make_unique<txtVariable>(parsed->name, GUID{}, txtPosition{}, txtPosition{}, 0));
    }
    plPlateProduction::ApplyFieldData(variables, records);
    for (const auto& v : variables.GetVariables()) {
        if (!txtVariable::DigitsInRange(v->GetDigits()) || !txtVariable::DecimalsInRange(v->GetDecimals()))
            FuzzFailure("a record set digits or decimals out of range");
        const QString record = plPlateProduction::FieldDataRecord(*v);
        if (!plPlateProduction::FieldRecordHoldsName(v->GetName())) {
            if (!record.isEmpty())
                FuzzFailure("a record was written for a name no record holds");
            continue;
        }
        const auto back = plPlateProduction::ParseFieldRecord(record.chopped(1));
        if (!back || !SameRecord(*back, *v))
            FuzzFailure("a variable's record does not read back");
    }
    return 0;
}

std::vector<FuzzSeed> FuzzSeeds()
{
    plTextData table;
    table.SetHeadings(true);
    table.SetSeparator(plTextLine::kSemicolon, '|');
    for (const char* line : {"Nombre;Apellido;Num", "Ana;P\xc3\xa9rez;1", "Luis;;2", "  ;Ruiz"})
        table.AddLine(QString::fromUtf8(line));
    txtVariableList variables;
    const auto add = [&](const char* name, int kind, int column, int digits, int decimals, double start,
                         double increment) {
        auto v = std::make_unique<txtVariable>(QString::fromUtf8(name), GUID{}, txtPosition{}, txtPosition{}, kind);
        v->SetColumn(column);
        v->SetDigits(digits);
        v->SetDecimals(decimals);
        v->SetCounter(start, increment);
        variables.Add(std::move(v));
    };
    add("Nombre", txtVariable::kText, 0, 0, 0, 1, 1);
    add("Nom bre", txtVariable::kNumber, 2, 3, 2, 1, 1);
    add("Num", txtVariable::kCounter, -1, 20, 10, -12.5, 0.25);
    add("Grande", txtVariable::kCounter, -1, 0, 0, 3e20, 1e6);

    std::vector<FuzzSeed> seeds;
    seeds.push_back({"seed-table-and-variables", Input(table, variables)});
    txtVariableList none;
    seeds.push_back({"seed-table-only", Input(table, none)});
    seeds.push_back({"seed-bad-records",
                     QByteArray("uno\ndos\n", 8) + QByteArray(1, '\0') +
                         "1|A|0|0|0|0|1.0\n1|B|x|0|0|0|1|1|\n1|C|0|0|99|0|1|1|\n1|D|-1|2|3|1| 1.5|2|\n"});
    return seeds;
}
