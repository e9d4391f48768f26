#include "forms/toolpath/ToolpathSummaryForm.h"

#include "forms/toolpath/core/ToolpathMachiningTime.h"
#include "forms/toolpath/uiToolpathFormHost.h"
#include "project/KorvaneCadDoc.h"
#include "machining/mcToolpath.h"
#include "machining/mcToolpathManager.h"
#include "util/MetricUnits.h"
#include "util/NumberFormat.h"
#include "util/widgets/uiNumberFields.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cstdint>
#include <optional>

using namespace dz::util;
using namespace dz::forms;

namespace {

// What the summary shows for a time while a field holds a value Close
// refuses.
const QString kUnknownTime = QStringLiteral("--:--:--");
// The factor may lengthen the estimate, never shorten it.
constexpr double kSmallestScaleFactor = 1.0;

// The values Close takes: a rapid rate above 0, a factor of at least 1.
bool RateTaken(std::optional<double> rate)
{
    return rate && *rate > 0.0;
}

bool FactorTaken(std::optional<double> factor)
{
    return factor && *factor >= kSmallestScaleFactor;
}

} // namespace

ToolpathSummaryForm::ToolpathSummaryForm(std::function<KorvaneCadDoc*()> openDocument)
    : openDocument_(std::move(openDocument)), controls_(*this)
{
    SetNoToolpathList(true);
    LoadSummarySettings();
}

ToolpathSummaryForm::~ToolpathSummaryForm() = default;

void ToolpathSummaryForm::BuildControls()
{
    controls_.BoldLabel(kTotalCaption, QStringLiteral("Tiempo total de mecanizado"), QRect(8, 8, 236, 18));
    controls_.Label(kTotal, QString(), QRect(8, 28, 236, 20));
    controls_.BoldLabel(kListCaption, QStringLiteral("Tiempos individuales de mecanizado"), QRect(8, 54, 236, 18));
    controls_.ReadOnlyText(kList, QRect(8, 74, 236, 150));
    controls_.BoldLabel(kBasisCaption, QStringLiteral("Estimaciones de tiempo basadas en..."), QRect(8, 232, 236, 18));
    controls_.Label(-1, QStringLiteral("Velocidad rápida"), QRect(8, 254, 90, 20));
    QLineEdit* rate = controls_.Edit(kRapidRate, QRect(100, 252, 60, 22));
    QComboBox* units = controls_.DropDown(
        kRapidUnits, QRect(164, 252, 80, 24),
        {QStringLiteral("mm/seg"), QStringLiteral("mm/min"), QStringLiteral("m/min"), QStringLiteral("pulg/seg"),
         QStringLiteral("pulg/min"), QStringLiteral("pies/min")});
    controls_.Label(-1, QStringLiteral("Factor escala"), QRect(8, 282, 90, 20));
    QLineEdit* factor = controls_.Edit(kScaleFactor, QRect(100, 280, 60, 22));
    QPushButton* close = controls_.Button(IDCANCEL, QStringLiteral("Cerrar"), QRect(130, 312, 114, 26));
    connect(rate, &QLineEdit::textEdited, this, [this] { OnSettingsChanged(); });
    connect(factor, &QLineEdit::textEdited, this, [this] { OnSettingsChanged(); });
    connect(units, &QComboBox::activated, this, [this] { OnSettingsChanged(); });
    connect(close, &QPushButton::clicked, this, [this] { OnClose(); });
    resize(252, 346);
}

bool ToolpathSummaryForm::OnInitDialog()
{
    BuildControls();
    if (!utTaskPanelDlg::OnInitDialog())
        return false;
    Exchange(false);
    return true;
}

void ToolpathSummaryForm::Exchange(bool save)
{
    ToolpathSummarySettings& s = SummarySettings();
    if (save) {
        // A value Close refuses gives nothing: the value the field last
        // held that Close takes stays, where a rate of 0 would time the
        // rapids at a rate of its own and a factor of 0 every toolpath at
        // nothing.
        if (const std::optional<double> rate = ReadFieldNumber(controls_.Find(kRapidRate)); RateTaken(rate))
            s.rapidRate = *rate;
        if (const std::optional<double> factor = ReadFieldNumber(controls_.Find(kScaleFactor)); FactorTaken(factor))
            s.scaleFactor = *factor;
        s.rapidUnits = controls_.Selection(kRapidUnits);
    } else {
        controls_.SetNumber(kRapidRate, s.rapidRate, IsMetricUnits(), 1);
        controls_.SetNumber(kScaleFactor, s.scaleFactor, IsMetricUnits(), 1);
        controls_.SetSelection(kRapidUnits, s.rapidUnits);
        if (dz::project::ToolpathManagerOf(openDocument_()).GetCount() > 0) {
            FillSummary();
        } else {
            controls_.SetText(kTotal, QStringLiteral(" "));
            listText_ = QStringLiteral(" ");
            if (auto* list = qobject_cast<QPlainTextEdit*>(controls_.Find(kList)))
                list->setPlainText(QStringLiteral(" "));
        }
    }
}

void ToolpathSummaryForm::FillSummary()
{
    mcToolpathManager& manager = dz::project::ToolpathManagerOf(openDocument_());
    // A time from what could be read of a field that is no number, or from
    // a value Close refuses, would be a wrong time: none is shown until
    // every field holds a value Close takes.
    const bool known = RateTaken(ReadFieldNumber(controls_.Find(kRapidRate)))
                       && FactorTaken(ReadFieldNumber(controls_.Find(kScaleFactor)));
    QString text;
    std::int64_t total = 0;
    for (int i = 0; i < manager.GetCount(); ++i) {
        mcToolpath* toolpath = manager.GetToolpath(i);
        QString time = kUnknownTime;
        if (known) {
            const int seconds = toolpath->GetMachiningTime(true);
            total += seconds;
            time = FormatSecondsHMS(seconds);
        }
        text += toolpath->GetName() + QStringLiteral("\r\n      ") + time + QStringLiteral("\r\n");
    }
    controls_.SetText(kTotal, known ? FormatSecondsHMS(CapSeconds(total)) : kUnknownTime);
    listText_ = text;
    if (auto* list = qobject_cast<QPlainTextEdit*>(controls_.Find(kList)))
        list->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

QString ToolpathSummaryForm::ListText() const
{
    return listText_;
}

QString ToolpathSummaryForm::TotalText() const
{
    return controls_.Text(kTotal);
}

void ToolpathSummaryForm::OnSettingsChanged()
{
    Exchange(true);
    FillSummary();
}

void ToolpathSummaryForm::OnClose()
{
    if (RefuseUnreadableField(*this) || RefuseFieldNotAboveZero(*controls_.Find(kRapidRate))
        || RefuseFieldBelow(*controls_.Find(kScaleFactor), kSmallestScaleFactor))
        return;
    Exchange(true);
    SaveSummarySettings();
    ToolpathFormHost().CloseToolpathForm();
}
