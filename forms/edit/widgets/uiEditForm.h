#pragma once
// The base of the drawing and editing forms of the drawing tool box: every
// form takes the whole tool box while it is open, finds its controls by
// their template ids, writes and reads numbers in document units the way
// the user writes them (LocaleNumberFormat), and changes the drawing only
// through the open project.
//
// CONTRACT
// - Controls carry their template ids (uiControlId); tests find them so.
// - Numbers are written with the document's default decimals (3 in
//   millimetres, 4 in inches); text that is no number reads 0.
// - A value that cannot make a shape is named to the user, with what it
//   must be (util/widgets/uiNumberFields.h); nothing is made.

#include "util/widgets/utTaskPanelDlg.h"

class KorvaneCadDoc;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class uiSpinButton;
class vcCadObject;

class DZ_EXPORT uiEditForm : public utTaskPanelDlg {
public:
    enum : int { IDOK = 1, IDCANCEL = 2 };
    // F4 opens the snapping options.
    static constexpr int kSnappingCommand = 33151;
    // String-table ids.
    static constexpr int kUnitsMillimetres = 125;
    static constexpr int kUnitsInches = 126;
    static constexpr int kApplyText = 340;
    static constexpr int kCreateText = 341;

    uiEditForm();

    // The fields that place and size a shape, by control id: what a shape
    // the project could not store is blamed on.
    struct ShapeFields {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    // The control of an id (null for none).
    QWidget* Control(int id) const;


protected:
    // The project of the tool box that hosts the form (null when none).
    KorvaneCadDoc* Document() const;
    bool IsMetric() const;
    void FocusView() const;

    double Number(int id) const;
    void SetNumber(int id, double value);
    int Integer(int id) const;
    void SetInteger(int id, int value);
    QString Text(int id) const;
    void SetText(int id, const QString& text);
    void EnableControl(int id, bool on);
    void ShowControl(int id, bool on);
    void Check(int id, bool on);
    bool IsChecked(int id) const;
    // String 125 "mm" or 126 "pulgadas" into each label.
    void SetUnitsLabels(std::initializer_list<int> ids);
    // The apply button: "Aplicar" while a shape of the form's kind is
    // selected (editing), "Crear" otherwise; enabled as given.
    struct ApplyButtonState {
        bool editing = false;
        bool enabled = false;
    };
    void SetApplyButton(const ApplyButtonState& state);

    // When the project could not store the shape (it reaches beyond the
    // drawing's reach), the message names the field that took it there, and
    // true: the caller makes nothing. The size is blamed when even a shape
    // of that size centred on the origin would not fit, else the position.
    bool RefuseShapeBeyondReach(const vcCadObject& shape, const ShapeFields& fields);

    // Builders of the form's controls, placed at the given pixels.
    QLabel* AddLabel(int id, const QString& text, const QRect& geometry, bool bold = false);
    QLineEdit* AddEdit(int id, const QRect& geometry);
    QPushButton* AddButton(int id, const QString& text, const QRect& geometry);
    QRadioButton* AddRadio(int id, const QString& text, const QRect& geometry, QButtonGroup* group,
                           bool bold = false);
    uiSpinButton* AddSpin(int id, const QRect& geometry);
    // A picture that becomes one of the form's images.
    void AddPicture(int id, const QPoint& at, bool shown);
    // A thin line of the frame around the anchor radios.
    void AddLine(const QRect& geometry);
};
