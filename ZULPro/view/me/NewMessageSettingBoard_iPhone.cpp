/*
 * Shows two switches for new-message alerts and writes each change straight to the user
 * configuration. Cells read their state from UserConfig when they are built; a flipped switch goes
 * through switchChanged, which stores the value and then backs the configuration up.
 */
#include "ZULPro/view/me/NewMessageSettingBoard_iPhone.h"

#include "ZULPro/common/ArchiveManager.h"
#include "ZULPro/common/UserConfig.h"
#include "ZULPro/view/me/SettingsBoardLook.h"
#include "oskit/ui/UILabel.h"

using namespace oskit::ui;

void NewMessageSettingBoard_iPhone::onCreateViews()
{
    titleArray_ = {"Sound", "In-App Vibrate"};
    SettingsBoardLook::applyTo(*this, "Notifications");
    showNavigationBarAnimated(false);
    tableView_ = SettingsBoardLook::addTable(*this, UITableViewStyle::plain);
    tableView_->setScrollEnabled(false);
}

long NewMessageSettingBoard_iPhone::tableView_numberOfRowsInSection(UITableView&, long)
{
    return static_cast<long>(titleArray_.size());
}

std::shared_ptr<UITableViewCell> NewMessageSettingBoard_iPhone::tableView_cellForRowAtIndexPath(UITableView& tableView,
                                                                                              NSIndexPath indexPath)
{
    auto cell = SettingsBoardLook::dequeueCell(tableView, "passwordcell", UITableViewCellStyle::defaultStyle);
    // The row number picks both the title and the setting: row 0 is the sound, any other row the
    // vibration.
    const auto row = static_cast<std::size_t>(indexPath.row);
    cell->textLabel()->setText(SettingsBoardLook::localized(titleArray_[row]));
    const auto config = UserConfig::sharedInstance();
    auto control = std::make_shared<UISwitch>();
    control->setTag(row == 0 ? soundTag : vibrateTag);
    control->setOn(row == 0 ? config->beepOnNewMsg() : config->vibrateOnNewMsg());
    // The cast holds because this handler is attached only to the UISwitch made just above.
    control->addTarget_action_forControlEvents(
        [this](UIControl& sender) { switchChanged(static_cast<const UISwitch&>(sender)); }, UIControlEventValueChanged);
    cell->setAccessoryView(control);
    return cell;
}

CGFloat NewMessageSettingBoard_iPhone::tableView_heightForHeaderInSection(UITableView&, long) { return 15; }

void NewMessageSettingBoard_iPhone::switchChanged(const UISwitch& control)
{
    const auto config = UserConfig::sharedInstance();
    // The tag, not the row, tells which setting the switch belongs to, so only that one is
    // written.
    if (control.tag() == soundTag) config->setBeepOnNewMsg(control.isOn());
    if (control.tag() == vibrateTag) config->setVibrateOnNewMsg(control.isOn());
    // The backup comes after the setters so that it includes the new value.
    ArchiveManager::sharedManager()->backupUserConfig();
}
