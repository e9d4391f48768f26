#pragma once
// The buttons of a form hosted in a scrolling panel, kept in reach: while
// the form's own row of action buttons (its lowest row of push buttons:
// Aceptar, Cancelar, Crear, Cerrar...) lies outside what the panel shows,
// the bar shows a stand-in for each, with the same text, tip and enabled
// state, and a press on a stand-in presses the form's own button. While the
// form's buttons are in view the bar is hidden, so a form that fits looks
// as it always did.
//
// CONTRACT
// - The bar follows the panel's scrolling and size, the form's size and
//   its buttons' texts, states and places as they change.
// - A stand-in never acts on its own: the form's button runs its handler,
//   and a disabled (or held) form's button does nothing.
// - The bar neither owns nor outlives what it watches: a form or panel
//   that goes leaves the bar hidden.

#include "platform/Export.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class QAbstractScrollArea;
class QHBoxLayout;
class QPushButton;

class DZ_EXPORT FormButtonBar : public QWidget {
public:
    explicit FormButtonBar(QWidget* parent = nullptr);

    // Watches the form inside the panel; nullptrs stop watching.
    void Watch(QWidget* form, QAbstractScrollArea* panel);

    // The form's action buttons: the shown push buttons with a text, among
    // its own children, on the row of the lowest one; left to right.
    static std::vector<QPushButton*> ActionButtons(const QWidget& form);
    // The stand-ins, in the order of the form's buttons.
    std::vector<QPushButton*> StandIns() const;
    // Brings the bar up to date now (it does so itself after each change).
    void Refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ScheduleRefresh();
    void Rebuild(const std::vector<QPushButton*>& buttons);
    bool InView(const QWidget& button) const;

    QPointer<QWidget> form_;
    QPointer<QAbstractScrollArea> panel_;
    std::vector<QPointer<QPushButton>> buttons_;
    std::vector<QPushButton*> standIns_;
    QHBoxLayout* layout_;
    bool refreshPending_ = false;
};
