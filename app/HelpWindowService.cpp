#include "app/HelpWindowService.h"

#include "app/HelpWindow.h"

#include <QFileInfo>

namespace {

// The help folder of a page: the installation's "Help", which pages in its
// subfolders (tutorials, what is new) share.
QString HelpFolderOf(const QString& page)
{
    QFileInfo folder(QFileInfo(page).absolutePath());
    while (!folder.fileName().isEmpty() && folder.fileName().compare(QStringLiteral("Help"), Qt::CaseInsensitive) != 0)
        folder = QFileInfo(folder.absolutePath());
    return folder.fileName().isEmpty() ? QFileInfo(page).absolutePath() : folder.absoluteFilePath();
}

} // namespace

HelpWindowService::HelpWindowService()
    : previous_(dz::app::SetHelpViewer([this](const QString& page) { return Show(page); }))
{
}

HelpWindowService::~HelpWindowService()
{
    dz::app::SetHelpViewer(std::move(previous_));
}

bool HelpWindowService::Show(const QString& page)
{
    if (!window_)
        window_ = std::make_unique<HelpWindow>(HelpFolderOf(page));
    return window_->Show(page);
}
