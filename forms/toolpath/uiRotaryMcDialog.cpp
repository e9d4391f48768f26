/*
 * Builds and runs the modal dialog that settles a cylinder's diameter and its Z zero. The Setup
 * values become members, OnInitDialog copies them into the controls, and OnOK alone copies the
 * controls back. UpdateControls recomputes the wrapped angle whenever the diameter's text changes
 * and serves OnOK as a last check. The diameter and the wrapped length must be in the same unit,
 * as they are compared directly.
 */
#include "forms/toolpath/uiRotaryMcDialog.h"

#include "resources/StringTable.h"
#include "util/MessageBoxes.h"
#include "geometry/geDrawingReach.h"
#include "util/NumberFormat.h"
#include "util/StringFormat.h"
#include "util/widgets/uiNumberFields.h"
#include "util/LocaleNumberFormat.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

using namespace dz::resources;

namespace {

constexpr double kPi = 3.141592653589793;
// The job may fill 99 % of the circumference.
constexpr double kMostWrap = 0.99;
// The text for the wrapped angle, a printf-style format filled with the number of degrees.
constexpr int kWrapText = 526;

} // namespace

// Stores the setup only; the controls are created in OnInitDialog.
uiRotaryMcDialog::uiRotaryMcDialog(const Setup& setup)
    : utTaskPanelDlg(nullptr, kTemplateId), controls_(*this), wrapX_(setup.wrapX), diameter_(setup.diameter),
      wrappedLength_(setup.wrappedLength), zOnSurface_(setup.zOnSurface), metric_(setup.metric)
{
    setWindowTitle(QStringLiteral("Mecanizado rotatorio"));
}

bool uiRotaryMcDialog::OnInitDialog()
{
    // The controls on the left, each picture beside what it explains.
    controls_.Label(-1, QStringLiteral("El postprocesador seleccionado alinea los movimientos de X o Y de la "
                                       "trayectoria de la herramienta en un eje rotatorio."),
                    QRect(8, 8, 404, 36))
        ->setWordWrap(true);
    controls_.BoldLabel(1583, QStringLiteral("Eje alineado"), QRect(8, 72, 110, 18));
    controls_.BoldLabel(kAxis, ResourceString(wrapX_ ? 524 : 525), QRect(120, 72, 120, 18));
    // Both axis pictures share one place, and wrapX_ decides which of them is visible.
    controls_.Picture(kPictureWrapX, 296, 48, wrapX_);
    controls_.Picture(kPictureWrapY, 296, 48, !wrapX_);
    controls_.BoldLabel(1584, QStringLiteral("Diámetro del cilindro (d)"), QRect(8, 124, 220, 18));
    QLineEdit* diameter = controls_.Edit(kDiameter, QRect(8, 146, 90, 22));
    controls_.Label(kUnits, ResourceString(metric_ ? 125 : 126), QRect(104, 148, 80, 20));
    controls_.Picture(kPictureDiameter, 324, 118, true);
    controls_.Label(kAngleText, QString(), QRect(8, 174, 300, 20));
    controls_.BoldLabel(1582, QStringLiteral("Posición cero de Z en el cilindro"), QRect(8, 206, 280, 18));
    auto* group = new QButtonGroup(this);
    controls_.Radio(kOnSurface, QStringLiteral("Superficie del cilindro"), QRect(8, 244, 210, 20), group);
    controls_.Picture(kPictureZOnSurface, 228, 230, true);
    controls_.Radio(kOnAxis, QStringLiteral("Centro del cilindro"), QRect(8, 296, 210, 20), group);
    controls_.Picture(kPictureZOnAxis, 228, 282, true);
    QPushButton* ok = controls_.Button(IDOK, QStringLiteral("Aceptar"), QRect(236, 342, 84, 26));
    QPushButton* cancel = controls_.Button(IDCANCEL, QStringLiteral("Cancelar"), QRect(328, 342, 84, 26));
    resize(420, 376);
    QObject::connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    QObject::connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    // textChanged also fires when code sets the text, so the controls UpdateControls writes to
    // must exist before the diameter is filled in below.
    QObject::connect(diameter, &QLineEdit::textChanged, this, [this] { UpdateControls(); });
    if (!utTaskPanelDlg::OnInitDialog())
        return false;
    controls_.SetNumber(kDiameter, diameter_, metric_, metric_ ? 3 : 4);
    controls_.SetChecked(zOnSurface_ ? kOnSurface : kOnAxis, true);
    UpdateControls();
    return true;
}

// Solves 0.99 * length = pi * d for d. A wrapped length of 314.159 gives 99; at that diameter the
// job covers 314.159 / 311.02 of the circumference, about 363.6 degrees.
double uiRotaryMcDialog::SmallestDiameter() const
{
    return kMostWrap * wrappedLength_ / kPi;
}

bool uiRotaryMcDialog::UpdateControls()
{
    // OK stays on whatever the diameter holds: pressed, it names the field
    // and says what is wrong, where a greyed button would not.
    const std::optional<double> d = dz::util::ReadFieldNumber(controls_.Find(kDiameter));
    // Clears the angle for a diameter that cannot take the job, so no stale number stays beside
    // it. The negated comparison turns away a NaN too, and zero never reaches the division below.
    if (!d || !(*d > 0.0) || *d < SmallestDiameter()) {
        controls_.SetText(kAngleText, QString());
        return false;
    }
    // For a diameter of 100 the circumference is 314.159, so a wrapped length of 157.08 shows
    // 180.0 degrees.
    const double circumference = *d * kPi;
    controls_.SetText(kAngleText, dz::util::FillPrintfFormat(ResourceString(kWrapText),
                                                   {dz::util::FormatUserFixed(wrappedLength_ / circumference * 360.0, 1)}));
    return true;
}

// The tests go from unreadable to not positive to too small, and the first that fails ends the
// attempt with the dialog still open.
void uiRotaryMcDialog::OnOK()
{
    QWidget& diameter = *controls_.Find(kDiameter);
    if (dz::util::RefuseUnreadableField(*this) || dz::util::RefuseFieldNotAboveZero(diameter)
        || dz::util::RefuseFieldBelow(diameter, SmallestDiameter()))
        return;
    // The job lies on the cylinder's surface, its radius from the axis: a
    // radius beyond the drawing's reach takes the job there.
    if (!WithinDrawingReach(controls_.Number(kDiameter) / 2.0)) {
        dz::util::RefuseFieldBeyondReach(diameter, kDrawingReach);
        return;
    }
    if (!UpdateControls())
        return;
    // Stored only after every test has passed, so a refused diameter does not reach Diameter().
    diameter_ = controls_.Number(kDiameter);
    zOnSurface_ = controls_.IsChecked(kOnSurface);
    EndDialog(IDOK);
}

// Leaves the members alone: after a cancel, Diameter() and ZOnSurface() still return the values
// from the setup.
void uiRotaryMcDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}
