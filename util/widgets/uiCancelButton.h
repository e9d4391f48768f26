#pragma once
// The small cancel button at the right end of a progress bar. A click beeps
// and raises `cancelled`, which is never cleared: the computation that owns
// the bar stops at its next progress report. It takes no keyboard focus, and
// it is the one widget that user input may reach while a computation pumps
// events (uiBusyInputFilter).

#include "platform/Export.h"

#include <QAbstractButton>
#include <QPixmap>

class DZ_EXPORT uiCancelButton : public QAbstractButton {
public:
    explicit uiCancelButton(QWidget* parent);

    bool IsCancelled() const { return cancelled != 0; }

    QSize sizeHint() const override;

    int cancelled = 0;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap up_;
    QPixmap down_;
};
