/*
 * Lays out the control rows the single-tool toolpath forms share and runs their tool commands. A
 * derived form stacks rows by passing the height one Add function returns on to the next, with the
 * footer last because it also sizes the form. A chosen or edited tool comes back as a new object
 * that SetTool takes over. The project is asked for through the stored function at each use, not
 * held as a pointer.
 */
#include "forms/toolpath/uiToolpathFormBase.h"

#include "forms/toolpath/core/uiCalculationSteps.h"
#include "forms/toolpath/uiToolpathFormHost.h"
#include "forms/toolpath/uiToolpathFormParts.h"
#include "machining/mcJobPositionData.h"
#include "machining/mcTool.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

using namespace uiToolpathForm;

namespace {

// Inner width of the rows. With kLeft on one side and 8 on the other, AddFooter makes the form 8 +
// 236 + 8 = 252 wide.
constexpr int kWidth = 236;
constexpr int kLeft = 8;

} // namespace

uiToolpathFormBase::uiToolpathFormBase(std::function<KorvaneCadDoc*()> openDocument, std::vector<int> toolKinds)
    : controls_(*this), kinds_(std::move(toolKinds)), openDocument_(std::move(openDocument))
{
    // The check against the job's material has to precede the copy, so that posData_ starts from
    // checked values. The member function is called because the parameter has been moved from.
    dz::machining::ValidateJobPositionData(uiCalculation::JobMaterial(openDocument_()));
    dz::machining::GetJobPositionData(posData_);
}

// Defined here, where mcTool is a complete type, which the unique_ptr needs to delete it.
uiToolpathFormBase::~uiToolpathFormBase() = default;

KorvaneCadDoc* uiToolpathFormBase::Document() const
{
    return openDocument_ ? openDocument_() : nullptr;
}

void uiToolpathFormBase::SetTool(std::unique_ptr<mcTool> tool)
{
    // The previous tool is destroyed here, so a pointer taken earlier from Tool() is no longer
    // valid. Null is accepted and leaves the form without a tool.
    tool_ = std::move(tool);
    UpdateControls();
}

void uiToolpathFormBase::OnSelectTool()
{
    // A null answer leaves both the tool and the typed values alone. Otherwise the typed values
    // are read first, since the refresh in SetTool would show the old ones over them.
    if (std::unique_ptr<mcTool> tool = SelectTool(Document(), kinds_, tool_.get())) {
        ReadControls();
        SetTool(std::move(tool));
    }
}

void uiToolpathFormBase::OnEditTool()
{
    if (!tool_)
        return;
    if (std::unique_ptr<mcTool> tool = EditTool(Document(), tool_.get(), kinds_)) {
        ReadControls();
        SetTool(std::move(tool));
    }
}

void uiToolpathFormBase::OnClose()
{
    dz::forms::ToolpathFormHost().CloseToolpathForm();
}

void uiToolpathFormBase::OnClick(QAbstractButton* button, std::function<void()> handler)
{
    // With the form as context object, Qt drops the connection when the form is destroyed, so a
    // handler that captured the form does not run after it.
    if (button != nullptr)
        QObject::connect(button, &QAbstractButton::clicked, this, [handler = std::move(handler)] { handler(); });
}

int uiToolpathFormBase::AddDepthRows(const QString& caption)
{
    controls_.BoldLabel(kDepthsCaption, caption, QRect(kLeft, 8, kWidth, 18));
    controls_.Label(-1, QStringLiteral("Inicial (D)"), QRect(kLeft, 28, 110, 20));
    controls_.Edit(kStartDepth, QRect(kLeft, 48, 70, 22));
    controls_.Label(kStartUnit, QString(), QRect(kLeft + 74, 50, 40, 20));
    controls_.Label(-1, QStringLiteral("De corte (C)"), QRect(kLeft, 72, 110, 20));
    controls_.Edit(kCutDepth, QRect(kLeft, 92, 70, 22));
    controls_.Label(kCutUnit, QString(), QRect(kLeft + 74, 94, 40, 20));
    // The last row ends at 92 + 22 = 114, which leaves a gap of 6.
    return 120;
}

int uiToolpathFormBase::AddToolRows(int y, int nameWidth)
{
    // For y = 120 the name takes 138 to 172, the buttons 174 to 198, and the next row starts at
    // 204.
    controls_.BoldLabel(kToolCaption, QStringLiteral("Herramienta"), QRect(kLeft, y, kWidth, 18));
    // Two lines: "Ninguna herramienta seleccionada" and long tool names are
    // wider than the room beside a form's picture.
    QLabel* name = controls_.Label(kToolName, QString(), QRect(kLeft, y + 18, std::min(nameWidth, kWidth), 34));
    name->setWordWrap(true);
    name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    OnClick(controls_.Button(kSelectTool, QStringLiteral("Elegir..."), QRect(kLeft, y + 54, 80, 24)),
            [this] { OnSelectTool(); });
    OnClick(controls_.Button(kEditTool, QStringLiteral("Editar..."), QRect(kLeft + 86, y + 54, 80, 24)),
            [this] { OnEditTool(); });
    return y + 84;
}

int uiToolpathFormBase::AddFooter(int y, const QString& okText, const QString& cancelText, std::function<void()> onOk)
{
    controls_.Label(-1, QStringLiteral("Z seguro:"), QRect(kLeft, y, 70, 20));
    controls_.Label(kSafeZ, QString(), QRect(kLeft + 72, y, kWidth - 72, 20));
    controls_.Label(-1, QStringLiteral("Posición inicial"), QRect(kLeft, y + 20, kWidth, 20));
    controls_.Label(kHome, QString(), QRect(kLeft, y + 40, kWidth, 20));
    controls_.Label(-1, QStringLiteral("Nombre:"), QRect(kLeft, y + 68, 58, 20));
    controls_.Edit(kName, QRect(kLeft + 60, y + 66, kWidth - 60, 22));
    OnClick(controls_.Button(kOk, okText, QRect(kLeft, y + 98, 114, 26)), std::move(onOk));
    OnClick(controls_.Button(kCancel, cancelText, QRect(kLeft + 122, y + 98, 114, 26)), [this] { OnClose(); });
    // For y = 204 the buttons end at 328 and the form becomes 252 by 336. The two 114 wide buttons
    // and their gap of 8 fill kWidth exactly.
    const int bottom = y + 132;
    resize(kLeft + kWidth + 8, bottom);
    return bottom;
}

void uiToolpathFormBase::SetUnitsLabels(std::initializer_list<int> ids)
{
    const QString units = UnitsWord();
    for (int id : ids)
        controls_.SetText(id, units);
}
