#include "forms/toolpath/uiProfileAdvancedTabs.h"

#include "forms/toolpath/uiProfileCornersPage.h"
#include "forms/toolpath/uiProfileLeadsPage.h"
#include "forms/toolpath/uiProfileMachineForm.h"
#include "forms/toolpath/uiProfileRampingPage.h"
#include "forms/toolpath/uiProfileTabsPage.h"
#include "resources/StringTable.h"

#include <QLabel>
#include <QTabBar>

#include <algorithm>
#include <memory>

namespace {

// Room left and right of the row of tab titles.
constexpr int kTitleMargin = 2;

// Where the page's controls and pictures are (a picture's label stays
// hidden: the page draws the picture).
QRect UsedRect(const QWidget& page)
{
    QRect used;
    for (const QWidget* child : page.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const auto* label = qobject_cast<const QLabel*>(child);
        if (!child->isHidden() || (label != nullptr && !label->pixmap().isNull()))
            used = used.united(child->geometry());
    }
    return used;
}

} // namespace

uiProfileAdvancedTabs::uiProfileAdvancedTabs(QWidget* parent) : QTabWidget(parent)
{
}

uiProfileAdvancedTabs::~uiProfileAdvancedTabs() = default;

void uiProfileAdvancedTabs::Build(uiProfileMachineForm& form)
{
    if (!pages_.empty())
        return;
    struct Made {
        int label;
        int templateId;
        std::unique_ptr<uiProfilePage> page;
    };
    Made made[] = {{436, uiProfileTabsPage::kTemplate, std::make_unique<uiProfileTabsPage>(form)},
                   {437, uiProfileCornersPage::kTemplate, std::make_unique<uiProfileCornersPage>(form)},
                   {439, uiProfileLeadsPage::kTemplate, std::make_unique<uiProfileLeadsPage>(form)},
                   {438, uiProfileRampingPage::kTemplate, std::make_unique<uiProfileRampingPage>(form)}};
    for (Made& m : made) {
        uiProfilePage* page = m.page.release();
        page->Create(this);
        // Every page shows the records from the start: all are read back
        // whenever the form reads its controls.
        page->Exchange(false);
        addTab(page, dz::resources::ResourceString(m.label));
        templates_.push_back(m.templateId);
        pages_.push_back(page);
    }
    // Every tab title shows whole: the control widens to the titles' room
    // (the form around it follows) rather than cut them or scroll them.
    tabBar()->setElideMode(Qt::ElideNone);
    tabBar()->setUsesScrollButtons(false);
    // ... and to its widest page (the pages give their texts the room
    // they need).
    int needed = tabBar()->sizeHint().width() + 2 * kTitleMargin;
    const int frame = width() - contentsRect().width() + 2 * kTitleMargin;
    int tall = height();
    for (const uiProfilePage* page : pages_) {
        // What the page's controls take, not the page's own size: the tab
        // control gives every page its own.
        const QRect used = UsedRect(*page);
        needed = std::max(needed, used.right() + 1 + frame);
        tall = std::max(tall, used.bottom() + 1 + tabBar()->sizeHint().height() + frame);
    }
    if (width() < needed || height() < tall)
        resize(std::max(width(), needed), tall);
    connect(this, &QTabWidget::currentChanged, this, [this] { ShowCurrentPage(); });
    ShowCurrentPage();
}

void uiProfileAdvancedTabs::ShowCurrentPage()
{
    // What the user typed on the page being left goes into the records
    // first: the page shown is filled from them.
    if (uiProfilePage* left = Page(shownIndex_); left != nullptr && shownIndex_ != currentIndex())
        left->Exchange(true);
    shownIndex_ = currentIndex();
    if (uiProfilePage* page = Page(currentIndex())) {
        page->Exchange(false);
        page->UpdateControls();
    }
}

void uiProfileAdvancedTabs::UpdateData(bool save)
{
    for (uiProfilePage* page : pages_)
        page->Exchange(save);
}

bool uiProfileAdvancedTabs::UpdateControls()
{
    bool all = true;
    for (uiProfilePage* page : pages_)
        all = page->UpdateControls() && all;
    return all;
}

bool uiProfileAdvancedTabs::RefuseTypedValues()
{
    return std::any_of(pages_.begin(), pages_.end(), [](uiProfilePage* page) { return page->RefuseTypedValues(); });
}

void uiProfileAdvancedTabs::SetPanelItem(utTaskPanelItem* item)
{
    for (uiProfilePage* page : pages_)
        page->SetPanelItem(item);
}

uiProfilePage* uiProfileAdvancedTabs::Page(int index) const
{
    if (index < 0 || index >= static_cast<int>(pages_.size()))
        return nullptr;
    return pages_[static_cast<std::size_t>(index)];
}
