#include "app/CAboutDlg.h"

#include "util/widgets/CFontCtrl.h"
#include "util/widgets/uiControlId.h"
#include "util/widgets/uiResourceImages.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

using namespace dz::util;

namespace {

constexpr int kIcon = 259;

} // namespace

QString CAboutDlg::VersionText(const QString& renderer)
{
    return QString::asprintf("%d.%03d %s", 2, 150, " ") + renderer;
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Acerca de Dravon Zentaro"));
    auto* layout = new QGridLayout(this);
    auto* icon = new QLabel(this);
    icon->setPixmap(LoadResourceBitmap(kIcon));
    layout->addWidget(icon, 0, 0, 3, 1, Qt::AlignTop);
    auto* product = new CBoldCtrl<QLabel>(QStringLiteral("Dravon Zentaro - Unicode"), this);
    SetControlId(product, kProductLine);
    layout->addWidget(product, 0, 1);
    auto* version = new QLabel(VersionText(), this);
    SetControlId(version, kVersion);
    layout->addWidget(version, 1, 1);
    auto* date = new QLabel(QStringLiteral("Apr  5 2013"), this);
    SetControlId(date, kBuildDate);
    layout->addWidget(date, 2, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons, 3, 0, 1, 2);
}

QLabel* CAboutDlg::Control(int id) const
{
    for (QLabel* label : findChildren<QLabel*>()) {
        if (ControlId(label) == id)
            return label;
    }
    return nullptr;
}
