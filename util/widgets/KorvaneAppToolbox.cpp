/*
 * Fills a task panel with groups of command buttons and hosts at most one form in a group of its
 * own. Command groups are recorded in a list that points to groups of the panel, and each button
 * follows the QAction of its command. The form is owned here, while its group and the button bar
 * below the panel only refer to it. Showing a form therefore closes the previous one first, and
 * closing detaches the form before its group is removed. The change callback runs once the members
 * are up to date.
 */
#include "util/widgets/KorvaneAppToolbox.h"

#include "util/widgets/FormButtonBar.h"

#include "util/widgets/CommandActions.h"
#include "util/widgets/TaskPanelGroup.h"
#include "resources/StringTable.h"
#include "resources/ToolbarTables.h"
#include "util/widgets/uiResourceImages.h"
#include "util/widgets/utTaskPanelDlg.h"

#include <QAction>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace dz::resources;

namespace {

// A listed -1 is a spacer as well as 0.
constexpr int kSpacerAlso = -1;

} // namespace

KorvaneAppToolbox::KorvaneAppToolbox(QWidget* parent, CommandActions* actions)
    : QWidget(parent), panel_(new KorvaneTaskPanel(this)), buttonBar_(new FormButtonBar(this)), actions_(actions)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel_);
    // A form taller than the tool box keeps its buttons in reach below it.
    layout->addWidget(buttonBar_);
}

KorvaneAppToolbox::~KorvaneAppToolbox()
{
    // The window around the tool box may be going too: it hears of no
    // more changes.
    formChanged_ = nullptr;
    ClearForms();
}

// Sets the margins and the mode that groups added later start with; groups already there are not
// switched, which SetLabelsShown does.
void KorvaneAppToolbox::SetIconsOnly(bool on)
{
    iconsOnly_ = on;
    if (on)
        panel_->SetPanelMargins(kIconsOnlyMargins, kIconsOnlyGroupSpacing);
    else
        panel_->SetDefaultMargins();
}

bool KorvaneAppToolbox::AddGroup(int toolbarId, int groupId, const std::vector<int>* commands, QSize iconSize,
                                 int bitmapId)
{
    // Unknown ids are refused before anything is made, so a failure here leaves the panel as it
    // was. A bitmap id of -1 skips the bitmap check.
    const std::optional<std::span<const int>> toolbar = ToolbarCommands(toolbarId);
    if (!toolbar || (bitmapId != -1 && bitmapId != 0 && !IsToolbarBitmap(bitmapId)))
        return false;
    // The commands that have an icon in this addition's image set.
    std::vector<int> withIcons;
    // With bitmap id 0 no command counts as having an icon, so a given command list keeps nothing
    // but its spacers.
    if (bitmapId != 0)
        withIcons.assign(toolbar->begin(), toolbar->end());
    const auto hasIcon = [&](int id) { return std::find(withIcons.begin(), withIcons.end(), id) != withIcons.end(); };

    auto found = std::find_if(groups_.begin(), groups_.end(), [&](const auto& g) { return g->groupId == groupId; });
    KorvaneAppToolboxGroup* record = found != groups_.end() ? found->get() : nullptr;
    const bool isNew = record == nullptr;
    // A new record is held here until its buttons are in place. The plain pointer to it stays
    // valid when the record moves into the list, because only the owner changes.
    std::unique_ptr<KorvaneAppToolboxGroup> made;
    if (isNew) {
        TaskPanelGroup* group = panel_->AddGroup(groupId);
        if (group == nullptr)
            return false;
        made = std::make_unique<KorvaneAppToolboxGroup>();
        made->group = group;
        made->groupId = groupId;
        made->toolbarId = toolbarId;
        record = made.get();
        group->SetCaption(ResourceString(groupId));
        group->SetIconsOnly(iconsOnly_);
    }
    // The size goes to the whole group, so a further addition to an existing group also sets it
    // for the earlier ones.
    record->group->SetIconSize(iconSize.isValid() ? iconSize : QSize(16, 16));
    ++record->additions;

    // With toolbar commands 10, 11, 12, the list 12, -1, 99 keeps 12 and a spacer, as 99 has no
    // icon. Without a list the toolbar comes in reverse: 12, 11, 10.
    std::vector<int> kept;
    if (commands != nullptr) {
        for (int id : *commands)
            if (id == TaskPanelGroup::kSpacer || id == kSpacerAlso || hasIcon(id))
                kept.push_back(id == kSpacerAlso ? TaskPanelGroup::kSpacer : id);
    } else {
        kept.assign(withIcons.rbegin(), withIcons.rend());
    }
    // Images are set for the toolbar's commands even if the list leaves them out. One that the
    // panel already has, for instance from AddImage, is not replaced.
    for (int id : withIcons)
        if (!panel_->HasImage(id))
            panel_->SetImage(id, dz::util::LoadCommandIcon(id));
    for (int id : kept) {
        record->commands.push_back(id);
        const QString shortName = CommandActions::ShortName(id);
        QToolButton* button = record->group->AddLinkItem(id, id, shortName, shortName);
        if (button != nullptr)
            BindState(button, id);
    }
    if (made)
        groups_.push_back(std::move(made));
    return true;
}

void KorvaneAppToolbox::BindState(QWidget* widget, int commandId)
{
    auto* button = qobject_cast<QToolButton*>(widget);
    if (actions_ == nullptr || button == nullptr)
        return;
    QAction* action = actions_->Action(commandId);
    const auto sync = [button, action] {
        button->setEnabled(action->isEnabled());
        button->setCheckable(action->isCheckable());
        // This must follow setCheckable, since a button that is not checkable ignores setChecked.
        button->setChecked(action->isChecked());
    };
    sync();
    // The button is the connection's context, so the link ends with the button and the captured
    // pointer is not used afterwards.
    QObject::connect(action, &QAction::changed, button, sync);
}

bool KorvaneAppToolbox::AddImage(int bitmapId, int imageId)
{
    const QPixmap bitmap = dz::util::LoadResourceBitmap(bitmapId);
    if (bitmap.isNull())
        return false;
    panel_->SetImage(imageId, bitmap);
    return true;
}

TaskPanelGroup* KorvaneAppToolbox::ShowForm(std::unique_ptr<utTaskPanelDlg> form, int groupId, int captionId,
                                            int imageId)
{
    if (!form)
        return nullptr;
    const QString caption = captionId != 0 ? ResourceString(captionId) : QString();
    // The previous form goes before the new one is tried, so it is gone even if the new one fails;
    // a null form returns earlier and leaves it in place.
    CloseForm();
    TaskPanelGroup* group = panel_->AddGroup(groupId);
    if (group == nullptr)
        return nullptr;  // the form goes with the unique_ptr
    group->SetSpecial(true);
    if (!form->Create(group)) {
        // Without this a failed form would leave an empty group in the panel.
        panel_->RemoveGroup(group);
        return nullptr;
    }
    group->SetCaptionIcon(imageId);
    group->AddControl(form.get(), false);
    form->SetPanelItem(group);
    if (!caption.isEmpty())
        group->SetCaption(caption);
    // Ownership passes to the member only after creation succeeded; the button bar then watches
    // the form through it.
    form_ = std::move(form);
    hostingGroup_ = group;
    buttonBar_->Watch(form_.get(), panel_);
    panel_->BringIntoView(group);
    // What the painter shows on the background depends on the hosted form.
    panel_->Content()->update();
    if (formChanged_)
        formChanged_();
    return group;
}

int KorvaneAppToolbox::NeededWidth() const
{
    if (!form_)
        return 0;
    const QMargins margins = panel_->PanelMargins();
    const int formWidth = std::max(form_->width(), form_->minimumSizeHint().width());
    // The scroll bar's width is counted whether or not it is showing, so its appearance does not
    // narrow the form. For example, a form of 200, margins of 8 each, a frame of 1 and a scroll
    // bar of 16 need 200 + 16 + 2 + 16 = 234.
    return formWidth + margins.left() + margins.right() + 2 * panel_->frameWidth()
           + panel_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, panel_->verticalScrollBar());
}

bool KorvaneAppToolbox::CloseForm()
{
    if (!form_)
        return true;
    // The bar stops watching while form and panel are still whole, which also hides it.
    buttonBar_->Watch(nullptr, nullptr);
    // The members are emptied first, so a nested call finds no form and returns at once. The form
    // itself lives until this method returns, after the callback has run.
    std::unique_ptr<utTaskPanelDlg> form = std::move(form_);
    TaskPanelGroup* group = hostingGroup_;
    hostingGroup_ = nullptr;
    if (!panel_->Contains(group))
        return false;  // the form still goes
    form->SetPanelItem(nullptr);
    // A Qt parent deletes its children, and this form belongs to the unique_ptr; it has to leave
    // the group before the group is removed, or it could be deleted twice.
    form->setParent(nullptr);
    panel_->RemoveGroup(group);
    panel_->Content()->update();
    if (formChanged_)
        formChanged_();
    return true;
}

void KorvaneAppToolbox::ClearForms()
{
    // The form is closed while its group still exists, and the records are dropped before the
    // panel's groups, to which they hold plain pointers.
    CloseForm();
    groups_.clear();
    panel_->RemoveAllGroups();
    panel_->Relayout();
}

const KorvaneAppToolboxGroup* KorvaneAppToolbox::FindGroup(int groupId) const
{
    for (const auto& group : groups_)
        if (group->groupId == groupId)
            return group.get();
    return nullptr;
}

void KorvaneAppToolbox::SetTheme(int theme)
{
    // The new painter replaces the current one, including one installed through SetPaintManager.
    panel_->SetPainter(std::make_unique<TaskPanelPainter>(theme));
}

int KorvaneAppToolbox::GetTheme() const
{
    return panel_->Painter().Theme();
}

void KorvaneAppToolbox::SetPaintManager(std::unique_ptr<TaskPanelPainter> painter)
{
    panel_->SetPainter(std::move(painter));
}

void KorvaneAppToolbox::SetLabelsShown(bool on)
{
    // Without groups the call changes nothing, not even the mode for later groups; SetIconsOnly
    // can set that beforehand.
    if (groups_.empty())
        return;
    iconsOnly_ = !on;
    if (on)
        panel_->SetDefaultMargins();
    else
        panel_->SetPanelMargins(kIconsOnlyMargins, kIconsOnlyGroupSpacing);
    for (const auto& record : groups_)
        record->group->SetIconsOnly(!on);
}

bool KorvaneAppToolbox::AreLabelsShown() const
{
    // The first group answers for the whole tool box; with no groups the answer is false.
    return !groups_.empty() && !groups_.front()->group->IconsOnly();
}
