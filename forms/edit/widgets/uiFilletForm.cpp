/*
 * Runs the fillet form around one radius held in a function static, which the form, its static
 * accessors and GetFilletRadius share. The constructor picks the fillet tool and loads the radius,
 * OnInitDialog shows it, and typing changes it at once. OnClose stores it and hands the view back
 * to the select tool.
 */
#include "forms/edit/widgets/uiFilletForm.h"

#include "project/KorvaneCadDoc.h"
#include "cad/vcSelectionList.h"
#include "forms/edit/widgets/uiDrawingToolboxHost.h"
#include "util/JobUnitLengths.h"
#include "util/MetricUnits.h"
#include "util/ProfileLengths.h"
#include "util/ProfileSettings.h"
#include "util/widgets/uiControlId.h"
#include "util/widgets/uiNumberFields.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cmath>

using namespace dz::forms;

namespace {

const QString kSection = QStringLiteral("uiFilletForm");
const QString kRadiusKey = QStringLiteral("FilletRadius");

// The radius the fillet tool reads, for the rest of the run.
double& SharedRadius()
{
    static double radius = 0.0;
    return radius;
}

} // namespace

uiFilletForm::uiFilletForm()
{
    if (KorvaneCadDoc* document = Document()) {
        // The selection is emptied before the tool changes, and the view is redrawn just when
        // something was selected.
        if (!document->GetSelection().IsEmpty()) {
            document->ClearSelection();
            document->RedrawView();
        }
        document->SelectTool(QString::fromLatin1(kToolName));
    }
    // The radius of this run is the fallback for a missing profile entry; in a fresh run that is
    // 0, which the test below turns into the default.
    const double stored = dz::util::GetProfileLength(kSection, kRadiusKey, SharedRadius());
    SharedRadius() = std::isfinite(stored) && stored > 0.0 ? stored
                                                           : dz::util::MillimetresInJobUnits(kDefaultRadiusMM);
}

uiFilletForm::~uiFilletForm() = default;

double uiFilletForm::Radius()
{
    return SharedRadius();
}

void uiFilletForm::SetRadius(double radius)
{
    SharedRadius() = radius;
}

double uiFilletForm::GetFilletRadius() const
{
    return SharedRadius();
}

bool uiFilletForm::AcceptsRadius()
{
    // Unreadable text is refused first, so the test against zero runs on a readable number.
    // BuildControls must have run, since the radius field is dereferenced here.
    return !dz::util::RefuseUnreadableField(*this) && !dz::util::RefuseFieldNotAboveZero(*Control(kRadius));
}

void uiFilletForm::BuildControls()
{
    AddLabel(kRadiusHeading, QStringLiteral("Radio Redondeo"), {8, 8, 200, 18}, true);
    AddEdit(kRadius, {8, 30, 90, 22});
    AddLabel(kUnits, QStringLiteral("Pulgadas"), {104, 32, 70, 18});
    QLabel* instruction = AddLabel(kNoControlId,
                                   QStringLiteral("Seleccione una esquina para redondear \r\nla intersección con un "
                                                  "arco tangente."),
                                   {8, 60, 222, 36});
    // The text breaks its line itself; a smaller face keeps each line whole.
    QFont small = instruction->font();
    // The factor is relative to the inherited font: 10 points become 8.5.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    instruction->setFont(small);
    AddButton(IDCANCEL, QStringLiteral("Cerrar"), {8, 104, 100, 26});
    resize(236, 140);

    connect(qobject_cast<QLineEdit*>(Control(kRadius)), &QLineEdit::textChanged, this,
            [this] { SharedRadius() = Number(kRadius); });
    // The handler closes the form: it runs after the click.
    connect(qobject_cast<QPushButton*>(Control(IDCANCEL)), &QPushButton::clicked, this,
            [this] { QTimer::singleShot(0, this, [this] { OnClose(); }); });
}

bool uiFilletForm::OnInitDialog()
{
    BuildControls();
    if (!uiEditForm::OnInitDialog())
        return false;
    // Needs the field from BuildControls; the shared radius was settled in the constructor.
    SetNumber(kRadius, SharedRadius());
    SetUnitsLabels({kUnits});
    return true;
}

void uiFilletForm::OnClose()
{
    dz::util::WriteProfileLength(kSection, kRadiusKey, SharedRadius());
    // The form goes with the close; nothing of it is used afterwards, so
    // its project is asked for first.
    KorvaneCadDoc* document = Document();
    // Closes the host's form just when that form is this one, so another hosted form stays open.
    if (HostedDrawingForm() == this)
        CloseHostedForm();
    if (document != nullptr)
        document->SetSelectToolMode(0, 0);
}
