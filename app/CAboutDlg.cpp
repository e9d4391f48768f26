#include "app/CAboutDlg.h"

#include "util/widgets/CFontCtrl.h"
#include "util/widgets/uiControlId.h"
#include "util/widgets/uiResourceImages.h"

#include <QApplication>
#include <QDate>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLocale>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

using namespace dz::util;

namespace {

constexpr int kIcon = 259;
// Room the window system's title bar takes beside the title: buttons and
// margins, so that the title shows whole.
constexpr int kTitleBarRoom = 160;

} // namespace

QString CAboutDlg::BuildDateText(const char* compilerDate)
{
    // The compiler writes "Mmm dd yyyy" in English, a day below 10 padded
    // with a blank.
    const QDate date = QLocale::c().toDate(QString::fromLatin1(compilerDate).simplified(), QStringLiteral("MMM d yyyy"));
    if (!date.isValid())
        return QString::fromLatin1(compilerDate);
    return QLocale(QLocale::Spanish, QLocale::Spain).toString(date, QStringLiteral("d 'de' MMMM 'de' yyyy"));
}

QString CAboutDlg::VersionText(const QString& renderer)
{
    // One blank between the number and how the 3D view renders (" (...)").
    return QString::asprintf("%d.%03d", 2, 150) + renderer;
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
    auto* date = new QLabel(BuildDateText(__DATE__), this);
    SetControlId(date, kBuildDate);
    layout->addWidget(date, 2, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons, 3, 0, 1, 2);
    setMinimumWidth(QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(windowTitle())
                    + kTitleBarRoom);
}

QLabel* CAboutDlg::Control(int id) const
{
    for (QLabel* label : findChildren<QLabel*>()) {
        if (ControlId(label) == id)
            return label;
    }
    return nullptr;
}
