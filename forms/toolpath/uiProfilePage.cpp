/*
 * Shared plumbing for the option pages: click hookup, units labels and number format.
 */
#include "forms/toolpath/uiProfilePage.h"

#include "forms/toolpath/uiToolpathFormParts.h"
#include "util/MetricUnits.h"

#include <QAbstractButton>

using namespace dz::util;

void uiProfilePage::OnClick(QAbstractButton* button, std::function<void()> handler)
{
    // With the page as context object, the connection ends when the page is destroyed, so a
    // handler that captures the page cannot outlive it.
    if (button != nullptr)
        QObject::connect(button, &QAbstractButton::clicked, this, [handler = std::move(handler)] { handler(); });
}

void uiProfilePage::SetUnitsLabels(std::initializer_list<int> ids)
{
    const QString units = uiToolpathForm::UnitsWord();
    for (int id : ids)
        controls_.SetText(id, units);
}

void uiProfilePage::SetLength(int id, double value) const
{
    const bool metric = IsMetricUnits();
    controls_.SetNumber(id, value, metric, metric ? 3 : 4);
}
