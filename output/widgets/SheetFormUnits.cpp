// The material form's lengths: how the read-outs show them, the length
// behind each read-out, and the units switch that converts them all.

#include "output/widgets/SheetForm.h"

#include "cad/vcDrawingReach.h"
#include "geometry/geDrawingReach.h"
#include "geometry/geMatrix3.h"
#include "output/widgets/SheetFormHost.h"
#include "project/KorvaneCadDoc.h"
#include "resources/StringTable.h"
#include "util/LocaleNumberFormat.h"
#include "util/MessageBoxes.h"
#include "util/StringFormat.h"
#include "util/UnitFactors.h"
#include "util/widgets/WindowText.h"
#include "util/widgets/uiNumberFields.h"

#include <QLineEdit>
#include <QPointer>

#include <vector>

using namespace dz::util;

namespace {

// Inch read-outs show every length with this many decimals, so that the
// lengths of one form line up ("11,8110" beside "0,7087").
constexpr int kInchDecimals = 4;
// "The units have not changed: a length would fall outside what the form
// takes"; the units' words.
constexpr int kUnitsNotChanged = 3408;
// "The units have not changed: the drawing would lie beyond the drawing's
// reach".
constexpr int kUnitsDrawingBeyondReach = 3460;
constexpr int kInchesWord = 42010;
constexpr int kMillimetresWord = 42013;

double Converted(double value, bool fromMillimetres, bool toMillimetres)
{
    if (fromMillimetres == toMillimetres)
        return value;
    return value * (toMillimetres ? kMmPerInch : kInchPerMm);
}

bool Within(double value, std::pair<double, double> limits)
{
    return value >= limits.first && value <= limits.second;
}

} // namespace

QString SheetForm::LengthReadOut(double value, bool millimetres) const
{
    if (millimetres)
        return ToUserNumber(DoubleWindowText(value, true, -1));
    return FormatUserFixed(value, kInchDecimals);
}

double SheetForm::LengthIn(int id, bool millimetres) const
{
    const QWidget* field = Control(id);
    const auto shown = shown_.find(id);
    if (shown != shown_.end() && WindowText(field) == shown->second.text)
        return Converted(shown->second.value, shown->second.millimetres, millimetres);
    return Converted(FieldNumber(field), units_ == 1, millimetres);
}

bool SheetForm::ConvertLengths(bool millimetres)
{
    // A text that is no number cannot be converted.
    if (RefuseUnreadableField(*this))
        return false;
    const bool from = units_ == 1;
    // A length the form took before must still be taken in the new units;
    // one it did not take is converted as it is, for OK to name.
    const std::pair<double, double> sizeLimits{mcMaterialBlock::kSmallestMaterialSide, kDrawingReach};
    for (int id : {kWidth, kHeight, kThickness}) {
        const double converted = LengthIn(id, millimetres);
        if (Within(LengthIn(id, from), sizeLimits) && !Within(converted, sizeLimits)) {
            RefuseConversion(id, converted, sizeLimits, millimetres);
            return false;
        }
    }
    for (const auto& [id, alongX] : {std::pair{kOffsetX, true}, std::pair{kOffsetY, false}}) {
        if (!Control(id)->isEnabled())
            continue;
        const int side = alongX ? kWidth : kHeight;
        const std::pair<double, double> limits = OffsetLimits(alongX, LengthIn(side, millimetres));
        const double converted = LengthIn(id, millimetres);
        if (Within(LengthIn(id, from), OffsetLimits(alongX, LengthIn(side, from))) && !Within(converted, limits)) {
            RefuseConversion(id, converted, limits, millimetres);
            return false;
        }
    }

    std::vector<int> lengths = {kWidth, kHeight, kThickness, kOffsetX, kOffsetY};
    if (IsChecked(kCylinder))
        lengths.push_back(kDiameter);
    else
        diameter_ = Converted(diameter_, from, millimetres);
    for (int id : lengths) {
        // A length typed since it was shown is kept as it was read.
        ShownLength length{LengthIn(id, from), from, QString()};
        if (const auto shown = shown_.find(id); shown != shown_.end() && WindowText(Control(id)) == shown->second.text)
            length = shown->second;
        length.text = LengthReadOut(Converted(length.value, length.millimetres, millimetres), millimetres);
        SetWindowText(Control(id), length.text);
        shown_[id] = length;
    }
    units_ = millimetres ? 1 : 0;
    if (IsChecked(kCylinder))
        diameter_ = Number(kDiameter);
    return true;
}

void SheetForm::RefuseConversion(int id, double converted, std::pair<double, double> limits, bool millimetres)
{
    const QPointer<QWidget> field = Control(id);
    const QString to = dz::resources::ResourceString(millimetres ? kMillimetresWord : kInchesWord);
    const QString from = dz::resources::ResourceString(millimetres ? kInchesWord : kMillimetresWord);
    MessageBoxText(FillResourceFormat(kUnitsNotChanged,
                                      {to, FieldName(field).toHtmlEscaped(), FormatUserSize(converted, millimetres),
                                       FormatUserLimit(limits.first, millimetres, LimitSide::least),
                                       FormatUserLimit(limits.second, millimetres, LimitSide::greatest), from}),
                   MB_OK | MB_ICONEXCLAMATION);
    // The form may have gone while the box was up.
    if (field == nullptr)
        return;
    field->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(field.data()))
        edit->selectAll();
}

bool SheetForm::RefuseDrawingBeyondReach(bool millimetres)
{
    // The drawing follows the job's units at OK: scaled, it must still be
    // one the project can store. Only a switch away from the units the job
    // opened in scales it.
    KorvaneCadDoc* document = host_.Document();
    if (document == nullptr || millimetres == initial_.InMM())
        return false;
    const double factor = millimetres ? kMmPerInch : kInchPerMm;
    if (document->AllObjectsStayWithinReach(dz::geometry::ScalingMatrix2D(geVector2(factor, factor))))
        return false;
    const QString to = dz::resources::ResourceString(millimetres ? kMillimetresWord : kInchesWord);
    const QString from = dz::resources::ResourceString(millimetres ? kInchesWord : kMillimetresWord);
    MessageBoxText(FillResourceFormat(kUnitsDrawingBeyondReach, {to, dz::cad::DrawingReachText(), from}),
                   MB_OK | MB_ICONEXCLAMATION);
    return true;
}
