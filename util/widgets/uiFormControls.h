#pragma once
// Builds a form's controls at the places of its dialog template and finds
// them again by their control ids: labels, bold captions, edits, check
// boxes, radio buttons, push buttons and pictures, each carrying its id
// (uiControlId). The forms keep no pointers to their controls; handlers and
// tests address a control by its id.
//
// CONTRACT
// - Every make call parents the control to the form and gives it the id and
//   the rectangle; a picture whose bitmap the program lacks is not made.
// - A caption too long for its rectangle (one-line labels, check boxes,
//   radio buttons, push buttons) is set in a smaller font, down to 70 % of
//   the form's, rather than clipped.
// - Queries on an id without a control answer neutrally (nullptr, false, 0,
//   an empty text) and setters do nothing.

#include "platform/Export.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QSlider;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

class DZ_EXPORT uiFormControls {
public:
    explicit uiFormControls(QWidget& form) : form_(form) {}

    QLabel* Label(int id, const QString& text, const QRect& rect);
    QLabel* BoldLabel(int id, const QString& text, const QRect& rect);
    QLineEdit* Edit(int id, const QRect& rect);
    QCheckBox* Check(int id, const QString& text, const QRect& rect);
    QCheckBox* BoldCheck(int id, const QString& text, const QRect& rect);
    QRadioButton* Radio(int id, const QString& text, const QRect& rect, QButtonGroup* group);
    QPushButton* Button(int id, const QString& text, const QRect& rect);
    // An up-down control: two arrow buttons (ids id * 10 + 1 up, id * 10 + 2
    // down) in a frame of the id; the handler hears which was pressed.
    QWidget* Spin(int id, const QRect& rect, std::function<void(bool up)> handler);
    // A drop-down list of the items (no text of its own).
    QComboBox* DropDown(int id, const QRect& rect, const QStringList& items);
    // A horizontal slider over the range.
    QSlider* Slider(int id, const QRect& rect, int minimum, int maximum);
    // A read-only text of several lines.
    QPlainTextEdit* ReadOnlyText(int id, const QRect& rect);
    // A picture label of the bitmap with that id at the point; null when the
    // program has no such bitmap.
    QLabel* Picture(int id, int x, int y, bool shown);

    QWidget* Find(int id) const;
    QAbstractButton* FindButton(int id) const;
    void Enable(int id, bool on) const;
    void Show(int id, bool on) const;
    bool IsEnabled(int id) const;
    bool IsShown(int id) const;
    bool IsChecked(int id) const;
    void SetChecked(int id, bool on) const;
    QString Text(int id) const;
    void SetText(int id, const QString& text) const;
    // Number fields (uiNumberFields): shown and read in the user's way; an
    // unreadable text reads 0 (the form's action refuses it).
    double Number(int id) const;
    void SetNumber(int id, double value, bool millimetres, int decimals = -1) const;
    int Integer(int id) const;
    void SetInteger(int id, int value) const;
    // The selected row of a drop-down list or the position of a slider (-1
    // when there is none).
    int Selection(int id) const;
    void SetSelection(int id, int index) const;

private:
    QCheckBox* MakeCheck(int id, const QString& text, const QRect& rect, bool bold);
    QWidget& form_;
};
