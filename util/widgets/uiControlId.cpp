/*
 * Stores the id as a dynamic property, so any widget class can carry one.
 */
#include "util/widgets/uiControlId.h"

#include <QVariant>
#include <QWidget>

namespace {

constexpr const char* kProperty = "dzControlId";

} // namespace

void dz::util::SetControlId(QWidget* widget, int id)
{
    widget->setProperty(kProperty, id);
}

int dz::util::ControlId(const QWidget* widget)
{
    // Without the property the QVariant is invalid and toInt clears ok.
    const QVariant id = widget->property(kProperty);
    bool ok = false;
    const int value = id.toInt(&ok);
    return ok ? value : kNoControlId;
}
