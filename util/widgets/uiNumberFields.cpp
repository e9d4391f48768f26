#include "util/widgets/uiNumberFields.h"

#include "resources/StringTable.h"
#include "util/LocaleNumberFormat.h"
#include "util/MessageBoxes.h"
#include "util/MetricUnits.h"
#include "util/NumberFormat.h"
#include "util/StringFormat.h"
#include "util/widgets/WindowText.h"
#include "util/widgets/uiNumberFieldRoom.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVariant>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

using namespace dz::util;

namespace {

const char* const kKindProperty = "dzNumberKind";
const char* const kShownTextProperty = "dzShownText";
const char* const kShownValueProperty = "dzShownValue";
const char* const kNameProperty = "dzFieldName";
const char* const kOptionalProperty = "dzOptionalField";

constexpr int kNotANumber = 44100;
constexpr int kNotAWholeNumber = 44101;
constexpr int kEmptyField = 44102;
constexpr int kNotAboveZero = 3401;
constexpr int kBelowMinimum = 3403;
constexpr int kOutsideLimits = 3404;
constexpr int kAboveMaximum = 3405;
constexpr int kZero = 3406;
constexpr int kBeyondReach = 3414;
// What a whole-number limit may stand off a whole number and still be
// taken as it.
constexpr double kWholeLimitSlack = 1e-9;

// Pixels a caption may stand off its field's row or overlap its edge.
constexpr int kRowSlack = 4;
// A caption further above its field than this belongs to something else.
constexpr int kFarthestCaptionAbove = 40;
// Ancestors searched for a caption: the field's parent and two above it
// (a form's group, its page, the form).
constexpr int kCaptionSearchLevels = 3;

// A control the user types into: an edit or an editable list. Labels that
// show a number are no fields.
bool IsTyped(const QWidget& control)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(&control))
        return !edit->isReadOnly();
    const auto* combo = qobject_cast<const QComboBox*>(&control);
    return combo != nullptr && combo->isEditable();
}

QString Caption(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    text = text.simplified();
    while (text.endsWith(u':'))
        text.chop(1);
    return text.trimmed();
}

// A label that names something: text, no picture, shown.
bool IsCaption(const QLabel& label, const QWidget& ancestor)
{
    return !label.text().trimmed().isEmpty() && label.pixmap().isNull() && label.isVisibleTo(&ancestor)
           && !Qt::mightBeRichText(label.text());
}

// The caption on the field's left on its row, else just above it, among
// the labels under `ancestor`.
QString CaptionUnder(const QWidget& field, const QWidget& ancestor)
{
    const QRect own(field.mapTo(&ancestor, QPoint(0, 0)), field.size());
    const int middle = own.center().y();
    const QLabel* left = nullptr;
    int leftEdge = INT_MIN;
    const QLabel* above = nullptr;
    int aboveGap = INT_MAX;
    for (const QLabel* label : ancestor.findChildren<QLabel*>()) {
        if (!IsCaption(*label, ancestor))
            continue;
        const QRect rect(label->mapTo(&ancestor, QPoint(0, 0)), label->size());
        if (rect.top() - kRowSlack <= middle && middle <= rect.bottom() + kRowSlack
            && rect.right() <= own.left() + kRowSlack && rect.right() > leftEdge) {
            left = label;
            leftEdge = rect.right();
        }
        const int gap = own.top() - rect.bottom();
        if (gap >= -kRowSlack && gap < kFarthestCaptionAbove && rect.left() < own.right()
            && rect.right() > own.left() && gap < aboveGap) {
            above = label;
            aboveGap = gap;
        }
    }
    if (left != nullptr)
        return Caption(left->text());
    return above != nullptr ? Caption(above->text()) : QString();
}

// A field the user can reach: enabled, and shown but for standing on a
// page of tabs that is not the current one (the user turns to it).
bool IsReachable(const QWidget& field, const QWidget& window)
{
    if (!field.isEnabled())
        return false;
    for (const QWidget* w = &field; w != nullptr && w != &window; w = w->parentWidget()) {
        const QWidget* parent = w->parentWidget();
        const bool page = parent != nullptr && qobject_cast<const QStackedWidget*>(parent) != nullptr;
        if (w->isHidden() && !page)
            return false;
    }
    return true;
}

// Turns every tab control on the way to the field to the field's page.
void TurnToPage(QWidget& field)
{
    for (QWidget* w = &field; w != nullptr; w = w->parentWidget()) {
        QWidget* parent = w->parentWidget();
        auto* tabs = parent != nullptr && parent->parentWidget() != nullptr
                         ? qobject_cast<QTabWidget*>(parent->parentWidget())
                         : nullptr;
        if (tabs != nullptr && tabs->indexOf(w) >= 0)
            tabs->setCurrentWidget(w);
    }
}

// A number to give as an example of what the field takes.
QString ExampleNumber(const QWidget& field)
{
    return NumberFieldKind(&field) == NumberKind::Whole ? QStringLiteral("3")
                                                         : LocaleNumberFormat::Program().ToUser(QStringLiteral("2.5"));
}

// The refused field takes the focus, its text selected to be typed over,
// when it outlived the message: the form around it may have been closed
// while the box was up.
void ReturnToField(const QPointer<QWidget>& field)
{
    if (field == nullptr)
        return;
    field->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(field.data()))
        edit->selectAll();
}

// A limit as the field's read-outs write numbers: a whole number for a
// whole-number field, else as the read-outs write a length in the job's
// units ("1,0", "0,001", "1000000,0"); rounded away from the values refused
// (a least value up, a greatest down) so that the number the message gives
// is taken.
QString LimitText(const QWidget& field, double limit, bool least)
{
    if (NumberFieldKind(&field) == NumberKind::Whole) {
        const double whole = least ? std::ceil(limit - kWholeLimitSlack) : std::floor(limit + kWholeLimitSlack);
        // + 0.0 makes the -0 that a least 0 rounds up to a plain 0.
        return ToUserNumber(FormatDouble(whole + 0.0, 0, 0, 0));
    }
    return FormatUserLimit(limit, IsMetricUnits(), least ? LimitSide::least : LimitSide::greatest);
}

// The message of a field whose number the form cannot take: the field's
// name, the limits it broke, its text, then what the message says after
// the text; then the focus back on the field.
void RefuseValue(QWidget& field, int message, const std::vector<QString>& limits, const std::vector<QString>& after)
{
    std::vector<QString> values{FieldName(&field).toHtmlEscaped()};
    values.insert(values.end(), limits.begin(), limits.end());
    values.push_back(WindowText(&field).trimmed().toHtmlEscaped());
    values.insert(values.end(), after.begin(), after.end());
    TurnToPage(field);
    const QPointer<QWidget> guard(&field);
    MessageBoxText(FillResourceFormat(message, values), MB_OK | MB_ICONEXCLAMATION);
    ReturnToField(guard);
}

void ShowRefusal(const QWidget& field)
{
    const bool whole = NumberFieldKind(&field) == NumberKind::Whole;
    const QString example = ExampleNumber(field);
    const QString name = FieldName(&field).toHtmlEscaped();
    const QString text = WindowText(&field).trimmed();
    if (text.isEmpty())
        MessageBoxText(FillResourceFormat(kEmptyField, {name, example}), MB_OK | MB_ICONEXCLAMATION);
    else
        MessageBoxText(FillResourceFormat(whole ? kNotAWholeNumber : kNotANumber, {name, text.toHtmlEscaped(), example}),
                       MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

void dz::util::MarkNumberField(QWidget* field, NumberKind kind)
{
    if (field == nullptr || !IsTyped(*field) || NumberFieldKind(field) == kind)
        return;
    field->setProperty(kKindProperty, kind == NumberKind::Whole ? 1 : 0);
    FitNumberField(*field);
}

std::optional<NumberKind> dz::util::NumberFieldKind(const QWidget* field)
{
    if (field == nullptr)
        return std::nullopt;
    const QVariant kind = field->property(kKindProperty);
    if (!kind.isValid())
        return std::nullopt;
    return kind.toInt() == 1 ? NumberKind::Whole : NumberKind::Real;
}

void dz::util::SetFieldNumber(QWidget* field, double value, bool millimetres, int decimals)
{
    if (field == nullptr)
        return;
    MarkNumberField(field, NumberKind::Real);
    SetFieldFormat(field, millimetres, decimals);
    const QString text = LocaleNumberFormat::Program().ToUser(DoubleWindowText(value, millimetres, decimals));
    SetWindowText(field, text);
    // The field shows the number rounded; while its text stays as shown it
    // stands for the number itself, so that a proposal read back unchanged
    // (an inch length of 0,0394 for exactly 1 mm) does not drift.
    field->setProperty(kShownTextProperty, text);
    field->setProperty(kShownValueProperty, value);
}

void dz::util::SetFieldInteger(QWidget* field, int value)
{
    if (field == nullptr)
        return;
    MarkNumberField(field, NumberKind::Whole);
    SetWindowText(field, LocaleNumberFormat::Program().ToUser(IntWindowText(value)));
}

std::optional<double> dz::util::ReadFieldNumber(const QWidget* field)
{
    if (field == nullptr)
        return std::nullopt;
    const QString text = WindowText(field);
    const QVariant shown = field->property(kShownValueProperty);
    if (shown.isValid() && field->property(kShownTextProperty).toString() == text)
        return shown.toDouble();
    return LocaleNumberFormat::Program().Read(text);
}

std::optional<int> dz::util::ReadFieldInteger(const QWidget* field)
{
    if (field == nullptr)
        return std::nullopt;
    return LocaleNumberFormat::Program().ReadInteger(WindowText(field));
}

double dz::util::FieldNumber(const QWidget* field)
{
    return ReadFieldNumber(field).value_or(0.0);
}

int dz::util::FieldInteger(const QWidget* field)
{
    return ReadFieldInteger(field).value_or(0);
}

bool dz::util::MayBeAbove(const QWidget* field, double limit)
{
    const std::optional<double> value = ReadFieldNumber(field);
    return !value || *value > limit;
}

void dz::util::SetFieldOptional(QWidget* field)
{
    if (field != nullptr)
        field->setProperty(kOptionalProperty, true);
}

void dz::util::SetFieldName(QWidget* field, const QString& name)
{
    if (field != nullptr)
        field->setProperty(kNameProperty, name);
}

QString dz::util::FieldName(const QWidget* field)
{
    if (field == nullptr)
        return QString();
    const QString given = field->property(kNameProperty).toString();
    if (!given.isEmpty())
        return given;
    const QWidget* ancestor = field->parentWidget();
    for (int level = 0; ancestor != nullptr && level < kCaptionSearchLevels; ++level) {
        const QString caption = CaptionUnder(*field, *ancestor);
        if (!caption.isEmpty())
            return caption;
        if (const auto* box = qobject_cast<const QGroupBox*>(ancestor); box != nullptr && !box->title().isEmpty())
            return Caption(box->title());
        ancestor = ancestor->parentWidget();
    }
    return QString();
}

QWidget* dz::util::FirstUnreadableField(const QWidget& window)
{
    QWidget* first = nullptr;
    QPoint firstAt;
    const auto before = [](const QPoint& a, const QPoint& b) { return a.y() < b.y() || (a.y() == b.y() && a.x() < b.x()); };
    for (QWidget* field : window.findChildren<QWidget*>()) {
        const std::optional<NumberKind> kind = NumberFieldKind(field);
        if (!kind || !IsReachable(*field, window))
            continue;
        if (field->property(kOptionalProperty).toBool() && WindowText(field).trimmed().isEmpty())
            continue;
        const bool reads = *kind == NumberKind::Whole ? ReadFieldInteger(field).has_value()
                                                      : ReadFieldNumber(field).has_value();
        if (reads)
            continue;
        const QPoint at = field->mapTo(&window, QPoint(0, 0));
        if (first == nullptr || before(at, firstAt)) {
            first = field;
            firstAt = at;
        }
    }
    return first;
}

bool dz::util::RefuseUnreadableField(const QWidget& window)
{
    QWidget* field = FirstUnreadableField(window);
    if (field == nullptr)
        return false;
    TurnToPage(*field);
    const QPointer<QWidget> guard(field);
    ShowRefusal(*field);
    ReturnToField(guard);
    return true;
}

bool dz::util::RefuseFieldNotAboveZero(QWidget& field)
{
    const std::optional<double> value = ReadFieldNumber(&field);
    if (!value || *value > 0.0)
        return false;
    RefuseValue(field, kNotAboveZero, {}, {ExampleNumber(field)});
    return true;
}

bool dz::util::RefuseFieldBelow(QWidget& field, double minimum)
{
    const std::optional<double> value = ReadFieldNumber(&field);
    if (!value || *value >= minimum)
        return false;
    const QString least = LimitText(field, minimum, true);
    RefuseValue(field, kBelowMinimum, {least}, {least});
    return true;
}

bool dz::util::RefuseFieldAbove(QWidget& field, double maximum)
{
    const std::optional<double> value = ReadFieldNumber(&field);
    if (!value || *value <= maximum)
        return false;
    const QString greatest = LimitText(field, maximum, false);
    RefuseValue(field, kAboveMaximum, {greatest}, {greatest});
    return true;
}

bool dz::util::RefuseFieldZero(QWidget& field, double nearest)
{
    const std::optional<double> value = ReadFieldNumber(&field);
    if (!value || (*value != 0.0 && std::fabs(*value) >= nearest))
        return false;
    RefuseValue(field, kZero, {}, {ExampleNumber(field)});
    return true;
}

void dz::util::RefuseFieldBeyondReach(QWidget& field, double reach)
{
    RefuseValue(field, kBeyondReach, {ToUserNumber(FormatDouble(reach, 0, 0, 0))}, {});
}

bool dz::util::RefuseFieldNotANumber(QWidget& field)
{
    const bool reads = NumberFieldKind(&field) == NumberKind::Whole ? ReadFieldInteger(&field).has_value()
                                                                    : ReadFieldNumber(&field).has_value();
    if (reads)
        return false;
    TurnToPage(field);
    const QPointer<QWidget> guard(&field);
    ShowRefusal(field);
    ReturnToField(guard);
    return true;
}

bool dz::util::RefuseFieldOutside(QWidget& field, double minimum, double maximum)
{
    const std::optional<double> value = ReadFieldNumber(&field);
    if (!value || (*value >= minimum && *value <= maximum))
        return false;
    const QString least = LimitText(field, minimum, true);
    const QString greatest = LimitText(field, maximum, false);
    RefuseValue(field, kOutsideLimits, {least, greatest}, {least, greatest});
    return true;
}
