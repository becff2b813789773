/*
 * Shows a fixed table of two rows, each with an icon, a text and one control, and passes changes
 * of the controls to the settings module. The list makes both controls once, and
 * tableView_willDisplayCell_forRowAtIndexPath puts them into whichever cell is about to appear.
 * Notifications switch the controls between enabled and disabled while the list lives. The module
 * is held weakly, so each use locks it first and does without it when it is gone. Lists should
 * come from initWithStyle_WithConfSetModule, which also connects the data source and delegate.
 */
#include "ZAVudeRIV/src/conf/core/confcontrol/view/ConfSetTableView.h"

#include "ZAVudeRIV/src/conf/core/ant/view/ZAVudeRIVBundleImage.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfSetModule.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ZAVudeRIVBundleText.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/view/ConfSetTableViewCell.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UIScreen.h"

using oskit::ui::CGFloat;
using oskit::ui::CGRect;
using oskit::ui::CGSize;
using oskit::ui::NSIndexPath;
using oskit::ui::UIColor;
using oskit::ui::UIControl;
using oskit::ui::UIControlEventValueChanged;
using oskit::ui::UIFont;
using oskit::ui::UIImageView;
using oskit::ui::UILabel;
using oskit::ui::UIScreen;
using oskit::ui::UISegmentedControl;
using oskit::ui::UISwitch;
using oskit::ui::UITableView;
using oskit::ui::UITableViewCell;
using oskit::ui::UITableViewCellSelectionStyle;
using oskit::ui::UITableViewCellSeparatorStyle;
using oskit::ui::UITableViewCellStyle;
using oskit::ui::UITableViewStyle;
using oskit::ui::UIView;
using oskit::ui::UIViewAutoresizingFlexibleRightMargin;
using oskit::ui::UIViewAutoresizingFlexibleTopMargin;

namespace {

// Both members are keys, resolved when a row is displayed: textKey by ZAVudeRIVBundleText, icon by
// ZAVudeRIVBundleImage.
struct ConfSetRow {
  const char* textKey;
  const char* icon;
};

// The order must agree with the Row enum, since the control is chosen by row index. A further row
// would also need more height than the 2 * kRowHeight given at creation, as the list does not
// scroll.
constexpr ConfSetRow kConfSetRows[] = {
    {"menu_quality", "ic_more_quality"},
    {"menu_sync", "ic_more_follow"},
};

// Both rows share one identifier, so a cell may come back for the other row. That is why
// everything specific to a row is set again at display.
constexpr const char* kConfSetCellIdentifier = "Cell";

}  // namespace

std::shared_ptr<ConfSetTableView> ConfSetTableView::initWithStyle_WithConfSetModule(
    UITableViewStyle style, const std::shared_ptr<ConfSetModule>& confSetModule) {
  const CGFloat screenWidth = UIScreen::mainScreen().bounds().size.width;
  // Two thirds of the screen less 10 points: a width of 375 gives 240, and the two rows give a
  // height of 88.
  auto list = std::make_shared<ConfSetTableView>(CGRect{{0, 0}, {screenWidth * 2 / 3 - 10, 2 * kRowHeight}}, style,
                                                 confSetModule);
  // Done here and not in the constructor, because the shared pointer to the list exists only once
  // construction is over. The reload comes last, when there is a data source to ask.
  list->setDataSource(list);
  list->setDelegate(list);
  list->reloadData();
  return list;
}

ConfSetTableView::ConfSetTableView(CGRect frame, UITableViewStyle style,
                                   const std::shared_ptr<ConfSetModule>& confSetModule)
    : UITableView(frame, style), confSetModule_(confSetModule) {
  setSeparatorStyle(UITableViewCellSeparatorStyle::none);
  setBackgroundColor(UIColor::clearColor());
  setScrollEnabled(false);
  setAutoresizingMask(UIViewAutoresizingFlexibleRightMargin | UIViewAutoresizingFlexibleTopMargin);
  setRowHeight(kRowHeight);
  // The controls must exist before the observers are registered, as the notification handlers use
  // them without a null check.
  makeControls();
  observeNotifications();
}

// Observers and control actions hold a plain pointer to the list, so they have to go before it
// does. The accessors hand out shared pointers to the controls, so a control can outlive the list;
// without its actions it can no longer call into it.
ConfSetTableView::~ConfSetTableView() {
  for (auto observer : observers_) oskit::NotificationCenter::defaultCenter().removeObserver(observer);
  cameraSegmentControl_->removeAllTargets();
  cameraSegmentControl_->removeAllSegments();
  syncSwitch_->removeAllTargets();
}

void ConfSetTableView::makeControls() {
  // The actions reach the list through plain pointers: the list owns both controls and drops
  // their actions before it goes.
  auto module = confSetModule_.lock();
  syncSwitch_ = std::make_shared<UISwitch>(CGRect{{200, 10}, {50, 30}});
  // Without a module the switch starts off and disabled. Its state is set before the action is
  // attached, so building it cannot send a request to the module.
  syncSwitch_->setOn(module && module->syncSwitchSetOn());
  syncSwitch_->setEnabled(module && module->syncSwitchSetEnabled());
  syncSwitch_->addTarget_action_forControlEvents([this](UIControl& sender) { conferenceSyncTurnOnOff(sender); },
                                                 UIControlEventValueChanged);

  cameraSegmentControl_ =
      std::make_shared<UISegmentedControl>(std::vector<std::string>{"低", "中", "高"}, CGRect{{200, 10}, {160, 30}});
  cameraSegmentControl_->setTintColor(ZAVudeRIVBundlePatternColor("bg_Item_anonymous"));
  // The first segment is a fixed start value and is not read from the module. It is chosen before
  // the action is attached, so it does not reach setVideoQuality.
  cameraSegmentControl_->setSelectedSegmentIndex(0);
  cameraSegmentControl_->setEnabled(module && module->cameraSegmentControlEnabled());
  cameraSegmentControl_->addTarget_action_forControlEvents(
      [this](UIControl& sender) { p_didClickCameraSegmentControlAction(sender); }, UIControlEventValueChanged);
}

void ConfSetTableView::observeNotifications() {
  auto& center = oskit::NotificationCenter::defaultCenter();
  // Any of these three changes can alter whether the switch may be used, so they share a handler
  // that asks the module again. The handler leaves the on or off position as it is.
  for (const char* name : {"notification_confsyncchanged", "notification_presenterchanged", "notification_hostchanged"})
    observers_.push_back(center.addObserver(this, name, nullptr, [this](const oskit::Notification&) {
      p_syncSwitchSetEnabled();
    }));
  observers_.push_back(center.addObserver(this, "notification_myvideoenabled", nullptr,
                                          [this](const oskit::Notification&) { p_cameraSegmentControlEnabled(); }));
  observers_.push_back(center.addObserver(this, "notification_myvideounenabled", nullptr,
                                          [this](const oskit::Notification&) { p_cameraSegmentControlDisEnabled(); }));
}

void ConfSetTableView::conferenceSyncTurnOnOff(UIControl& sender) {
  // The cast is unchecked: the sender must be a UISwitch. This holds for the action attached in
  // makeControls, and a direct caller has to keep to it too.
  if (auto module = confSetModule_.lock()) module->conferenceSyncTurnOnOff(static_cast<UISwitch&>(sender).isOn());
}

void ConfSetTableView::p_didClickCameraSegmentControlAction(UIControl& sender) {
  const long index = static_cast<UISegmentedControl&>(sender).selectedSegmentIndex();
  auto module = confSetModule_.lock();
  // The segment index is itself the quality passed on: 0 for "低", 1 for "中", 2 for "高". The range
  // check comes before the cast, since an index of -1, meaning no selection, would become a huge
  // unsigned number.
  if (module && index >= 0 && index <= 2) module->setVideoQuality(static_cast<unsigned>(index));
}

void ConfSetTableView::p_syncSwitchSetEnabled() {
  auto module = confSetModule_.lock();
  // The answer is fetched afresh each time and not derived from the notification. Once the module
  // is gone the switch is disabled.
  syncSwitch_->setEnabled(module && module->syncSwitchSetEnabled());
}

// Follows the notification alone; the module is asked about this control just once, in
// makeControls.
void ConfSetTableView::p_cameraSegmentControlEnabled() { cameraSegmentControl_->setEnabled(true); }

void ConfSetTableView::p_cameraSegmentControlDisEnabled() { cameraSegmentControl_->setEnabled(false); }

long ConfSetTableView::tableView_numberOfRowsInSection(UITableView&, long) { return std::size(kConfSetRows); }

std::shared_ptr<UITableViewCell> ConfSetTableView::tableView_cellForRowAtIndexPath(UITableView& tableView,
                                                                                 NSIndexPath) {
  // Gives a bare cell whose text, icon and control are filled in by
  // tableView_willDisplayCell_forRowAtIndexPath. The font is set on new cells alone, as nothing
  // here changes it later.
  auto cell = tableView.dequeueReusableCellWithIdentifier(kConfSetCellIdentifier);
  if (!cell) {
    cell = std::make_shared<ConfSetTableViewCell>(UITableViewCellStyle::defaultStyle, kConfSetCellIdentifier);
    cell->textLabel()->setFont(UIFont::systemFontOfSize(17));
  }
  cell->setSelectionStyle(UITableViewCellSelectionStyle::none);
  cell->setBackgroundColor(UIColor::clearColor());
  cell->setSeparatorInset({});
  return cell;
}

CGFloat ConfSetTableView::tableView_heightForRowAtIndexPath(UITableView&, NSIndexPath) { return kRowHeight; }

void ConfSetTableView::tableView_willDisplayCell_forRowAtIndexPath(UITableView&, UITableViewCell& cell,
                                                                   NSIndexPath indexPath) {
  // Must come before kConfSetRows is indexed. An index outside the table gets an empty text and no
  // control.
  if (indexPath.section != 0 || indexPath.row < 0 || indexPath.row >= static_cast<long>(std::size(kConfSetRows))) {
    cell.textLabel()->setText("");
    cell.setAccessoryView(nullptr);
    return;
  }
  const ConfSetRow& row = kConfSetRows[indexPath.row];
  const std::string text = ZAVudeRIVBundleText(row.textKey);
  const CGSize size = cell.bounds().size;

  // A reused cell keeps what it was given last time; it is given it again, not twice.
  for (const auto& old : std::vector<std::shared_ptr<UIView>>(cell.contentView()->subviews()))
    if (old != cell.textLabel()) old->removeFromSuperview();
  // Starts at 60 to leave room for the icon and is 100 narrower than the cell: in a cell 240 wide
  // it runs from 60 to 200.
  auto label = std::make_shared<UILabel>(CGRect{{60, 0}, {size.width - 100, size.height}});
  label->setText(text);
  label->setTextColor(UIColor::whiteColor());
  cell.contentView()->addSubview(label);
  auto icon = std::make_shared<UIImageView>(ZAVudeRIVBundleImage(row.icon));
  CGRect iconFrame = icon->frame();
  // Only the origin is replaced, so the icon keeps the size it came with. In a row 44 high its top
  // lies at 11.
  iconFrame.origin = {15, size.height / 4};
  icon->setFrame(iconFrame);
  cell.contentView()->addSubview(icon);

  // The cell's own label carries the same text but stays hidden, as the label added above is the
  // one shown. Unhiding it would show the text twice.
  cell.textLabel()->setText(text);
  cell.textLabel()->setTextColor(UIColor::whiteColor());
  cell.textLabel()->setHidden(true);
  // Every row other than kQualityRow gets the switch, so a third row would need a case of its own.
  // Each control is a single object and can sit in one cell at a time.
  if (indexPath.row == kQualityRow)
    cell.setAccessoryView(cameraSegmentControl_);
  else
    cell.setAccessoryView(syncSwitch_);
}
