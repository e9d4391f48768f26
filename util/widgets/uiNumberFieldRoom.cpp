/*
 * Works out the widest number a field can show, measures the room its edit leaves for text, and
 * shrinks the field's font until the one fits the other. Range, units and decimals are kept as
 * dynamic properties of the widget, so these free functions share their state through the field
 * itself. SetFieldRange and SetFieldFormat store them and call FitNumberField, which also attaches
 * a watcher that calls it again on each resize.
 */
#include "util/widgets/uiNumberFieldRoom.h"

#include "util/LocaleNumberFormat.h"
#include "util/widgets/WindowText.h"
#include "util/widgets/uiNumberFields.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPointF>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QVariant>

#include <cmath>
#include <vector>

using namespace dz::util;

namespace {

const char* const kRangeProperty = "dzFieldRange";
const char* const kMillimetresProperty = "dzFieldMillimetres";
const char* const kDecimalsProperty = "dzFieldDecimals";
const char* const kFittedProperty = "dzFieldFontFitted";
const char* const kWatchedProperty = "dzFieldRoomWatched";

// The edit draws its text this far inside its contents on each side
// (QLineEdit's fixed horizontal margin).
constexpr int kEditInnerMargin = 2;
// Steps in which a field's font is made smaller.
constexpr double kFontStep = 0.25;

// Fits the field again whenever it changes size.
class RoomWatcher : public QObject {
public:
    // The field is the watcher's parent and so deletes it.
    explicit RoomWatcher(QWidget& field) : QObject(&field) { field.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            if (auto* field = qobject_cast<QWidget*>(watched))
                FitNumberField(*field);
        // The event is only observed; returning true would keep the resize from the field.
        return false;
    }
};

// A number as the field writes it.
QString RealText(double value, bool millimetres, int decimals)
{
    return LocaleNumberFormat::Program().ToUser(DoubleWindowText(value, millimetres, decimals));
}

// The font the field has when it is not fitted: its form's, bold kept.
QFont OwnFont(const QWidget& field)
{
    // The parent's font is read because the field's own may already be a shrunken one, and
    // measuring from that would keep the field from growing back.
    QFont own = field.parentWidget() != nullptr ? field.parentWidget()->font() : QApplication::font(&field);
    own.setBold(field.font().bold());
    return own;
}

} // namespace

void dz::util::SetFieldRange(QWidget* field, double least, double greatest)
{
    if (field == nullptr)
        return;
    // The pair is stored as one point, x the least and y the greatest. A range set before the
    // field is marked waits here, since FitNumberField returns at once for an unmarked field.
    field->setProperty(kRangeProperty, QPointF(least, greatest));
    FitNumberField(*field);
}

void dz::util::SetFieldFormat(QWidget* field, bool millimetres, int decimals)
{
    if (field == nullptr)
        return;
    const QVariant oldUnits = field->property(kMillimetresProperty);
    const QVariant oldDecimals = field->property(kDecimalsProperty);
    // SetFieldNumber comes through here at every write, so an unchanged format must not cost a new
    // fit. The validity test tells a field without units from one in inches, as both read false.
    if (oldUnits.isValid() && oldUnits.toBool() == millimetres && oldDecimals.toInt() == decimals)
        return;
    field->setProperty(kMillimetresProperty, millimetres);
    field->setProperty(kDecimalsProperty, decimals);
    FitNumberField(*field);
}

QString dz::util::WidestFieldText(const QWidget& field)
{
    const std::optional<NumberKind> kind = NumberFieldKind(&field);
    if (!kind)
        return QString();
    const QVariant range = field.property(kRangeProperty);
    const double least = range.isValid() ? range.toPointF().x() : -kLongestFieldNumber;
    const double greatest = range.isValid() ? range.toPointF().y() : kLongestFieldNumber;
    std::vector<QString> texts;
    if (*kind == NumberKind::Whole) {
        // The ends, and one step inside them (999 is wider than 1000 in a
        // font whose 1 is narrow).
        for (double end : {least, greatest}) {
            // The step goes towards zero. For a range of 0 to 100 the candidates are 0, -1, 100
            // and 99, and the range check below drops -1.
            const double inside = end < 0.0 ? end + 1.0 : end - 1.0;
            for (double value : {end, inside})
                if (value >= least && value <= greatest)
                    texts.push_back(LocaleNumberFormat::Program().ToUser(IntWindowText(static_cast<int>(value))));
        }
    } else {
        // Written in the field's units, or in either while it has none.
        const QVariant units = field.property(kMillimetresProperty);
        std::vector<bool> systems = units.isValid() ? std::vector<bool>{units.toBool()} : std::vector<bool>{true, false};
        const int decimals = field.property(kDecimalsProperty).isValid() ? field.property(kDecimalsProperty).toInt() : -1;
        for (bool millimetres : systems) {
            const int shown = decimals >= 0 ? decimals : (millimetres ? 3 : 4);
            // One unit of the last decimal shown: with 2 decimals an end of 100 also tries 99.99.
            const double step = std::pow(10.0, -shown);
            for (double end : {least, greatest}) {
                const double inside = end < 0.0 ? end + step : end - step;
                for (double value : {end, inside})
                    if (value >= least && value <= greatest)
                        texts.push_back(RealText(value, millimetres, decimals));
            }
        }
    }
    // If least exceeds greatest, no candidate passed the checks and the result stays empty, which
    // FitNumberField and FieldWidthNeeded take as nothing to fit.
    const QFontMetrics metrics(OwnFont(field));
    QString widest;
    for (const QString& text : texts)
        if (widest.isEmpty() || metrics.horizontalAdvance(text) > metrics.horizontalAdvance(widest))
            widest = text;
    return widest;
}

int dz::util::FieldTextRoom(const QWidget& field)
{
    if (const auto* combo = qobject_cast<const QComboBox*>(&field)) {
        if (!combo->isEditable())
            return 0;
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = true;
        option.frame = combo->hasFrame();
        const QRect edit = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        return edit.width() - 2 * kEditInnerMargin;
    }
    const auto* edit = qobject_cast<const QLineEdit*>(&field);
    if (edit == nullptr)
        return 0;
    // Rebuilds the option a line edit hands its style, because QLineEdit's own initStyleOption is
    // protected. The style works out the contents from the frame width, so a frameless edit must
    // pass 0.
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    if (edit->isReadOnly())
        option.state |= QStyle::State_ReadOnly;
    option.features = QStyleOptionFrame::None;
    const QRect contents =
        edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).marginsRemoved(edit->textMargins());
    return contents.width() - 2 * kEditInnerMargin;
}

int dz::util::FieldTextWidth(const QString& text, const QFont& font)
{
    // The cursor after the last digit takes a pixel of its own.
    return QFontMetrics(font).horizontalAdvance(text) + 1;
}

int dz::util::FieldWidthNeeded(const QWidget& field, const QFont& font)
{
    const QString widest = WidestFieldText(field);
    if (widest.isEmpty())
        return field.width();
    // Width less text room is what frame, margins and a list's arrow take, and that part stays
    // when the field is widened. A field 60 wide with room for 48 and a text of 55 needs 60 + 55 -
    // 48 = 67.
    return field.width() + FieldTextWidth(widest, font) - FieldTextRoom(field);
}

void dz::util::FitNumberField(QWidget& field)
{
    if (!NumberFieldKind(&field))
        return;
    // The property keeps a second watcher from being attached. This comes before the check for
    // room, so a field too small to measure now is fitted when it is resized.
    if (!field.property(kWatchedProperty).toBool()) {
        field.setProperty(kWatchedProperty, true);
        new RoomWatcher(field);
    }
    const int room = FieldTextRoom(field);
    const QString widest = WidestFieldText(field);
    if (room <= 0 || widest.isEmpty())
        return;
    const QFont own = OwnFont(field);
    QFont font = own;
    const double full = own.pointSizeF();
    // A font sized in pixels reports a point size of -1 and is not shrunk.
    if (full > 0.0) {
        double size = full;
        // Each fit starts again from the full size, so a wider field gets a larger font. An 8
        // point font stops at 5, because 4.75 would be below 8 * 0.6 = 4.8; that size is then used
        // even if the text is still too wide.
        while (FieldTextWidth(widest, font) > room && size - kFontStep >= full * kSmallestFieldFontShare) {
            size -= kFontStep;
            font.setPointSizeF(size);
        }
    }
    // The fitted mark records that the font was set here; without it, a field whose text fits at
    // full size keeps its font untouched.
    const bool fitted = font != own;
    if (fitted) {
        field.setFont(font);
        field.setProperty(kFittedProperty, true);
    } else if (field.property(kFittedProperty).toBool()) {
        // The room came back: the form's font again.
        field.setFont(QFont());
        field.setProperty(kFittedProperty, QVariant());
    }
}
