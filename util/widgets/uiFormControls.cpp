/*
 * Builds a form's controls at fixed rectangles and later reaches them by number. Each factory
 * creates its widget as a child of the form, which thereby owns it, and Placed() gives it geometry
 * and id; captions of labels, check boxes, radio buttons and push buttons are then fitted to their
 * room. The accessors look the id up among the form's descendants on each call, so no table of
 * controls has to be kept in step. Setters such as Enable and SetText do nothing for an unknown
 * id, and getters such as IsChecked and Text return false or an empty text.
 */
#include "util/widgets/uiFormControls.h"

#include "util/widgets/WindowText.h"
#include "util/widgets/uiControlId.h"
#include "util/widgets/uiNumberFields.h"
#include "util/widgets/uiResourceImages.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QToolButton>

using namespace dz::util;

namespace {

// A template so that the factories get their own widget type back without a cast.
template <class T>
T* Placed(T* widget, int id, const QRect& rect)
{
    widget->setGeometry(rect);
    SetControlId(widget, id);
    return widget;
}

// Texts of the string table can be longer than the room a form's layout
// gives them: the font shrinks (to 70 % of its size at most) until the text
// fits, in place of clipping it.
void FitText(QWidget* widget, const QString& text, int room)
{
    if (text.isEmpty() || room <= 0)
        return;
    QFont font = widget->font();
    // A font sized in pixels reports -1 here and is left as it is.
    const qreal size = font.pointSizeF();
    if (size <= 0)
        return;
    // From 9 points the limit is 6.3, so 9, 8.5 and so on down to 6.5 are tried. If none fits, the
    // last size tried stays.
    for (qreal next = size; next >= size * 0.7; next -= 0.5) {
        font.setPointSizeF(next);
        if (QFontMetrics(font).horizontalAdvance(text) <= room)
            break;
    }
    // An unchanged font is not set, as setting it would stop the widget from following its
    // parent's font.
    if (font.pointSizeF() != size)
        widget->setFont(font);
}

// A label of one line (a taller one is for wrapped text).
void FitLabel(QLabel* label, const QString& text, const QRect& rect)
{
    // With a line spacing of 16, a label 20 high counts as one line and is fitted; one 32 high is
    // left to wrap.
    if (rect.height() < 2 * QFontMetrics(label->font()).lineSpacing())
        FitText(label, text, rect.width());
}

// The room beside a check box's or radio button's indicator.
int LabelRoom(const QWidget* button, const QRect& rect, QStyle::PixelMetric indicator, QStyle::PixelMetric spacing)
{
    const QStyle* style = button->style();
    return rect.width() - style->pixelMetric(indicator, nullptr, button) - style->pixelMetric(spacing, nullptr, button)
           - 2;
}

} // namespace

QLabel* uiFormControls::Label(int id, const QString& text, const QRect& rect)
{
    QLabel* label = Placed(new QLabel(text, &form_), id, rect);
    FitLabel(label, text, rect);
    return label;
}

QLabel* uiFormControls::BoldLabel(int id, const QString& text, const QRect& rect)
{
    QLabel* label = Placed(new QLabel(text, &form_), id, rect);
    // Bold text is wider, so the weight is set before the text is measured.
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    FitLabel(label, text, rect);
    return label;
}

QLineEdit* uiFormControls::Edit(int id, const QRect& rect)
{
    return Placed(new QLineEdit(&form_), id, rect);
}

QCheckBox* uiFormControls::Check(int id, const QString& text, const QRect& rect)
{
    return MakeCheck(id, text, rect, false);
}

QCheckBox* uiFormControls::BoldCheck(int id, const QString& text, const QRect& rect)
{
    return MakeCheck(id, text, rect, true);
}

QCheckBox* uiFormControls::MakeCheck(int id, const QString& text, const QRect& rect, bool bold)
{
    QCheckBox* check = Placed(new QCheckBox(text, &form_), id, rect);
    if (bold) {
        QFont font = check->font();
        font.setBold(true);
        check->setFont(font);
    }
    FitText(check, text, LabelRoom(check, rect, QStyle::PM_IndicatorWidth, QStyle::PM_CheckBoxLabelSpacing));
    return check;
}

QRadioButton* uiFormControls::Radio(int id, const QString& text, const QRect& rect, QButtonGroup* group)
{
    QRadioButton* radio = Placed(new QRadioButton(text, &form_), id, rect);
    FitText(radio, text,
            LabelRoom(radio, rect, QStyle::PM_ExclusiveIndicatorWidth, QStyle::PM_RadioButtonLabelSpacing));
    // The control id doubles as the group's button id, so the group's checkedId() can be passed to
    // the lookups here. Without a group, Qt makes radio buttons with the same parent exclude each
    // other.
    if (group != nullptr)
        group->addButton(radio, id);
    return radio;
}

QPushButton* uiFormControls::Button(int id, const QString& text, const QRect& rect)
{
    QPushButton* button = Placed(new QPushButton(text, &form_), id, rect);
    // The frame and its margins.
    FitText(button, text, rect.width() - 12);
    return button;
}

QWidget* uiFormControls::Spin(int id, const QRect& rect, std::function<void(bool up)> handler)
{
    auto* frame = Placed(new QWidget(&form_), id, rect);
    // The lower arrow takes the odd pixel: a height of 21 gives 10 above and 11 below.
    const int half = rect.height() / 2;
    for (const bool up : {true, false}) {
        auto* arrow = new QToolButton(frame);
        arrow->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
        arrow->setGeometry(0, up ? 0 : half, rect.width(), up ? half : rect.height() - half);
        // While an arrow is held down, clicked is emitted again and again, and the handler runs
        // each time.
        arrow->setAutoRepeat(true);
        // Spin 40 gets arrows 401 (up) and 402 (down). Find() also sees these nested buttons, so
        // other controls of the form must not use such numbers.
        SetControlId(arrow, id * 10 + (up ? 1 : 2));
        // Each arrow keeps its own copy of the handler, which may be empty.
        QObject::connect(arrow, &QToolButton::clicked, frame, [handler, up] {
            if (handler)
                handler(up);
        });
    }
    return frame;
}

QComboBox* uiFormControls::DropDown(int id, const QRect& rect, const QStringList& items)
{
    QComboBox* list = Placed(new QComboBox(&form_), id, rect);
    list->addItems(items);
    return list;
}

QSlider* uiFormControls::Slider(int id, const QRect& rect, int minimum, int maximum)
{
    QSlider* slider = Placed(new QSlider(Qt::Horizontal, &form_), id, rect);
    slider->setRange(minimum, maximum);
    return slider;
}

QPlainTextEdit* uiFormControls::ReadOnlyText(int id, const QRect& rect)
{
    QPlainTextEdit* text = Placed(new QPlainTextEdit(&form_), id, rect);
    text->setReadOnly(true);
    return text;
}

// The id names both the bitmap resource and the control. When the bitmap cannot be loaded no label
// is made, so callers must expect nullptr.
QLabel* uiFormControls::Picture(int id, int x, int y, bool shown)
{
    const QPixmap pixmap = LoadResourceBitmap(id);
    if (pixmap.isNull())
        return nullptr;
    auto* label = Placed(new QLabel(&form_), id, QRect(QPoint(x, y), pixmap.size()));
    label->setPixmap(pixmap);
    // An explicit hide is needed, since children otherwise appear together with their form.
    if (!shown)
        label->hide();
    return label;
}

QWidget* uiFormControls::Find(int id) const
{
    // Searches nested widgets too; if an id occurs twice, the first match is taken.
    for (QWidget* child : form_.findChildren<QWidget*>()) {
        if (ControlId(child) == id)
            return child;
    }
    return nullptr;
}

QAbstractButton* uiFormControls::FindButton(int id) const
{
    return qobject_cast<QAbstractButton*>(Find(id));
}

void uiFormControls::Enable(int id, bool on) const
{
    if (QWidget* control = Find(id))
        control->setEnabled(on);
}

void uiFormControls::Show(int id, bool on) const
{
    if (QWidget* control = Find(id))
        control->setVisible(on);
}

bool uiFormControls::IsEnabled(int id) const
{
    const QWidget* control = Find(id);
    // False also when a parent of the control is disabled.
    return control != nullptr && control->isEnabled();
}

bool uiFormControls::IsShown(int id) const
{
    const QWidget* control = Find(id);
    // isHidden() looks at the control's own state, so a control counts as shown even before its
    // form is on the screen.
    return control != nullptr && !control->isHidden();
}

bool uiFormControls::IsChecked(int id) const
{
    const QAbstractButton* button = FindButton(id);
    return button != nullptr && button->isChecked();
}

void uiFormControls::SetChecked(int id, bool on) const
{
    // Emits toggled when the state changes, but not clicked, so handlers of user clicks do not
    // run.
    if (QAbstractButton* button = FindButton(id))
        button->setChecked(on);
}

QString uiFormControls::Text(int id) const
{
    const QWidget* control = Find(id);
    return control != nullptr ? WindowText(control) : QString();
}

void uiFormControls::SetText(int id, const QString& text) const
{
    if (QWidget* control = Find(id))
        SetWindowText(control, text);
}

double uiFormControls::Number(int id) const
{
    // The lookup's result goes on unchecked: for an unknown id the field function receives
    // nullptr. The three accessors below do the same.
    return FieldNumber(Find(id));
}

void uiFormControls::SetNumber(int id, double value, bool millimetres, int decimals) const
{
    SetFieldNumber(Find(id), value, millimetres, decimals);
}

int uiFormControls::Integer(int id) const
{
    return FieldInteger(Find(id));
}

void uiFormControls::SetInteger(int id, int value) const
{
    SetFieldInteger(Find(id), value);
}

// A drop-down list gives its row and a slider its position. -1 stands for an unknown id or another
// kind of control, and for a list with nothing selected.
int uiFormControls::Selection(int id) const
{
    QWidget* control = Find(id);
    if (const auto* list = qobject_cast<QComboBox*>(control))
        return list->currentIndex();
    if (const auto* slider = qobject_cast<QSlider*>(control))
        return slider->value();
    return -1;
}

void uiFormControls::SetSelection(int id, int index) const
{
    QWidget* control = Find(id);
    // The cast of a null control gives null, so an unknown id falls through both branches. A
    // slider clamps the value to its range.
    if (auto* list = qobject_cast<QComboBox*>(control))
        list->setCurrentIndex(index);
    else if (auto* slider = qobject_cast<QSlider*>(control))
        slider->setValue(index);
}
