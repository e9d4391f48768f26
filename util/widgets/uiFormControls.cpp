#include "util/widgets/uiFormControls.h"

#include "util/widgets/WindowText.h"
#include "util/widgets/uiControlId.h"
#include "util/widgets/uiResourceImages.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {

template <class T>
T* Placed(T* widget, int id, const QRect& rect)
{
    widget->setGeometry(rect);
    SetControlId(widget, id);
    return widget;
}

} // namespace

QLabel* uiFormControls::Label(int id, const QString& text, const QRect& rect)
{
    return Placed(new QLabel(text, &form_), id, rect);
}

QLabel* uiFormControls::BoldLabel(int id, const QString& text, const QRect& rect)
{
    QLabel* label = Label(id, text, rect);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QLineEdit* uiFormControls::Edit(int id, const QRect& rect)
{
    return Placed(new QLineEdit(&form_), id, rect);
}

QCheckBox* uiFormControls::Check(int id, const QString& text, const QRect& rect)
{
    return Placed(new QCheckBox(text, &form_), id, rect);
}

QRadioButton* uiFormControls::Radio(int id, const QString& text, const QRect& rect, QButtonGroup* group)
{
    QRadioButton* radio = Placed(new QRadioButton(text, &form_), id, rect);
    if (group != nullptr)
        group->addButton(radio, id);
    return radio;
}

QPushButton* uiFormControls::Button(int id, const QString& text, const QRect& rect)
{
    return Placed(new QPushButton(text, &form_), id, rect);
}

QWidget* uiFormControls::Spin(int id, const QRect& rect, std::function<void(bool up)> handler)
{
    auto* frame = Placed(new QWidget(&form_), id, rect);
    const int half = rect.height() / 2;
    for (const bool up : {true, false}) {
        auto* arrow = new QToolButton(frame);
        arrow->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
        arrow->setGeometry(0, up ? 0 : half, rect.width(), up ? half : rect.height() - half);
        arrow->setAutoRepeat(true);
        SetControlId(arrow, id * 10 + (up ? 1 : 2));
        QObject::connect(arrow, &QToolButton::clicked, frame, [handler, up] {
            if (handler)
                handler(up);
        });
    }
    return frame;
}

QLabel* uiFormControls::Picture(int id, int x, int y, bool shown)
{
    const QPixmap pixmap = LoadResourceBitmap(id);
    if (pixmap.isNull())
        return nullptr;
    auto* label = Placed(new QLabel(&form_), id, QRect(QPoint(x, y), pixmap.size()));
    label->setPixmap(pixmap);
    if (!shown)
        label->hide();
    return label;
}

QWidget* uiFormControls::Find(int id) const
{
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
    return control != nullptr && control->isEnabled();
}

bool uiFormControls::IsShown(int id) const
{
    const QWidget* control = Find(id);
    return control != nullptr && !control->isHidden();
}

bool uiFormControls::IsChecked(int id) const
{
    const QAbstractButton* button = FindButton(id);
    return button != nullptr && button->isChecked();
}

void uiFormControls::SetChecked(int id, bool on) const
{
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
    const QWidget* control = Find(id);
    return control != nullptr ? GetWindowTextDouble(control) : 0.0;
}

void uiFormControls::SetNumber(int id, double value, bool millimetres, int decimals) const
{
    if (QWidget* control = Find(id))
        SetWindowTextDouble(control, value, millimetres, decimals);
}

int uiFormControls::Integer(int id) const
{
    const QWidget* control = Find(id);
    return control != nullptr ? GetWindowTextInt(control) : 0;
}

void uiFormControls::SetInteger(int id, int value) const
{
    if (QWidget* control = Find(id))
        SetWindowTextInt(control, value);
}
