/*
 * Builds the panel as a table with two sections: four entry rows, then one tall row for the leave
 * and invite buttons. Cells are configured when dequeued and receive their pictures, texts and
 * buttons just before display, with the views of an earlier display removed by tag. The settings
 * kit's view covers the first two rows, and the roster kit's view is parented to the participant
 * page. Taps on the two lower entries push one of two long-lived pages onto the navigation stack,
 * while button taps are told apart by tag and passed to the delegate.
 */
#include "DEVoviVIRER/src/conf/ui/set/ConfSetMainViewController.h"

#include "DEVoviVIRER/src/conf/ui/set/ISetDelegate.h"
#include "DEVoviVIRER/src/conf/ui/vc/DEVoviVIRERBundle.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/view/ConfUserListTableView.h"
#include "ZAVudeRIV/src/conf/sdk/ZAVudeRiv.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfSetModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfUserlistModuleKitImpl.h"
#include "oskit/ui/UIBarButtonItem.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UINavigationController.h"
#include "oskit/ui/UINavigationItem.h"
#include "oskit/ui/UIRevealViewController.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UITableViewCell.h"

using namespace oskit::ui;

namespace conf_set_main {

constexpr const char* kCellIdentifier = "Cell";
// Views the panel adds to a reused cell carry these tags, so that a redisplay replaces them.
constexpr long kRowTextTag = 0x5E701;
constexpr long kRowPictureTag = 0x5E702;
constexpr long kRowLineTag = 0x5E703;
constexpr long kButtonBoxTag = 0x5E704;
constexpr long kPageBackgroundTag = 0x5E705;
// Exactly two entry rows of 44, rows 0 and 1, so a change to kRowHeight has to be matched here.
constexpr CGFloat kSettingsKitHeight = 88;
constexpr CGFloat kButtonGap = 15;

// The position in kEntryRows is the table row, so the order must follow MainRow. An empty string
// means no picture or no text for that row.
struct EntryRow {
  const char* picture;
  const char* textKey;
};

// Rows 0 and 1 lie under the settings kit's view.
constexpr EntryRow kEntryRows[] = {{"", ""}, {"", ""}, {"ic_more_meeting_infor", "menu_info"},
                                   {"ic_more_staff_list", "menu_list"}};

// Looks the tag up again after each removal, so several views with the same tag all go and a
// parent without one is left as it is.
void removeTagged(UIView& parent, long tag) {
  while (auto view = parent.viewWithTag(tag)) view->removeFromSuperview();
}

}  // namespace conf_set_main

// Both pages exist from construction on, so the invite mode can be handed to the information page
// before it is ever shown, and the roster has a page to live in.
ConfSetMainViewController::ConfSetMainViewController()
    : userListVC_(std::make_shared<ConfSetConfUserListViewController>()),
      infoVC_(std::make_shared<ConfSetConfInfoTableViewController>()) {}

// The panel must be owned by a shared_ptr, because viewDidLoad and makePanelButton call
// shared_from_this, which throws when there is no owner.
std::shared_ptr<ConfSetMainViewController> ConfSetMainViewController::create() {
  return std::make_shared<ConfSetMainViewController>();
}

void ConfSetMainViewController::loadView() {
  tableView_ = UITableView::create(UIScreen::mainScreen().bounds(), UITableViewStyle::plain);
  // The table is the controller's own view, so view() and tableView_ are the same object.
  setView(tableView_);
}

void ConfSetMainViewController::viewDidLoad() {
  auto self = std::static_pointer_cast<ConfSetMainViewController>(shared_from_this());
  tableView_->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
  tableView_->layer().contents = DEVoviVIRERBundleImage("bg_ro");
  tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::none);
  tableView_->setSeparatorColor(UIColor::whiteColor());
  tableView_->setShowsHorizontalScrollIndicator(false);

  setTitle(DEVoviVIRERBundleText("menu_title"));
  if (auto* nav = navigationController()) {
    auto& bar = nav->navigationBar();
    bar->setTitleTextAttributes(UIFont::fontWithName_size("Arial-BoldMT", 20), UIColor::whiteColor());
    bar->setBackgroundImage(DEVoviVIRERBundleImage("nav_bg_horizontal_more"));
    bar->setTranslucent(false);
  }
  auto backPicture = DEVoviVIRERBundleImage("ic_back_arrow");
  auto back = std::make_shared<UIButton>(CGRect{{0, 0}, backPicture ? backPicture->size() : CGSize{}});
  back->setBackgroundImage_forState(backPicture, UIControlStateNormal);
  back->addTarget_action_forControlEvents(self, &ConfSetMainViewController::cancel, UIControlEventTouchUpInside);
  navigationItem()->setLeftBarButtonItem(std::make_shared<UIBarButtonItem>(back));

  // Both buttons are made once and kept. placeButtons later moves these same objects into the cell
  // being displayed.
  exitButton_ = makePanelButton("menu_logout_conf", kExitButtonTag);
  popButton_ = makePanelButton("menu_invite_3rd_view", kInviteButtonTag);
  // The mode may have been set before the view was loaded, when setShowPopViewMode had no button
  // to change, so the stored value is applied here.
  popButton_->setHidden(!bShowPopView_);

  placeRosterKitView();
}

std::shared_ptr<UIButton> ConfSetMainViewController::makePanelButton(const std::string& titleKey, long tag) {
  auto button = UIButton::buttonWithType(UIButtonType::system);
  button->setTitle_forState(DEVoviVIRERBundleText(titleKey), UIControlStateNormal);
  button->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::center);
  button->setBackgroundColor(UIColor::colorWithRed_green_blue_alpha(1, 0.49, 0.49, 1));
  button->titleLabel()->setFont(UIFont::systemFontOfSize(18));
  button->setTitleColor_forState(UIColor::whiteColor(), UIControlStateNormal);
  button->setTag(tag);
  // The panel owns the button and the button owns this handler, so a strong pointer would close a
  // cycle and neither would be freed.
  std::weak_ptr<ConfSetMainViewController> weak =
      std::static_pointer_cast<ConfSetMainViewController>(shared_from_this());
  button->addTarget_action_forControlEvents(
      [weak](UIControl& sender) {
        if (auto self = weak.lock()) self->buttonPressed(&sender);
      },
      UIControlEventTouchUpInside);
  button->layer().cornerRadius = 5;
  button->setClipsToBounds(true);
  button->setAutoresizingMask(UIViewAutoresizingFlexibleBottomMargin);
  return button;
}

void ConfSetMainViewController::placeRosterKitView() {
  auto* roster = ZAVudeRiv::shareInstance().confUserlistModuleKit();
  if (!roster) return;
  auto* nav = navigationController();
  // Outside a navigation stack there is no bar to measure, so the panel's own width is used.
  CGFloat barWidth = nav ? nav->navigationBar()->frame().size.width : view()->bounds().size.width;
  const auto& page = userListVC_->view();
  roster->setConfUserlistViewParentView(page);
  // The page lies below the status bar and the navigation bar: the roster takes the height the stack
  // gives the page, so that its last row can be scrolled into view.
  if (auto rosterView = roster->confUserlistView())
    rosterView->setFrame({{0, 0}, {barWidth, userListPageSize().height}});
}

// Inside a navigation stack the size is that of the stack's content area, because the page may not
// have been laid out before its first push. Without a stack, the page's current bounds have to do.
CGSize ConfSetMainViewController::userListPageSize() {
  if (auto* nav = navigationController()) return nav->contentFrame().size;
  return userListVC_->view()->bounds().size;
}

// Runs whenever row 0 is about to be displayed. Since the parent is the table and not a cell, the
// view can span two rows, from y 0 to 88.
void ConfSetMainViewController::placeSettingsKitView() {
  auto* settings = ZAVudeRiv::shareInstance().confSetModuleKit();
  if (!settings) return;
  auto* nav = navigationController();
  CGFloat barWidth = nav ? nav->navigationBar()->frame().size.width : view()->bounds().size.width;
  settings->setConfSetViewParentView(tableView_);
  if (auto settingsView = settings->confSetView())
    settingsView->setFrame({{0, 0}, {barWidth, conf_set_main::kSettingsKitHeight}});
}

void ConfSetMainViewController::setShowPopViewMode(bool show) {
  bShowPopView_ = show;
  // Before viewDidLoad there is no button yet; the stored flag then takes effect there.
  if (popButton_) popButton_->setHidden(!show);
  // The password row follows the invite mode: whoever may invite needs the password to pass on.
  infoVC_->setIsShowInvited(show);
}

void ConfSetMainViewController::cleanObserver() { observing_ = false; }

void ConfSetMainViewController::buttonPressed(UIControl* sender) {
  // Without a delegate the taps are dropped. A control with some other tag also falls through both
  // branches without effect.
  if (!sender || !delegate_) return;
  if (sender->tag() == kExitButtonTag)
    delegate_->ISetSink_showExitConfAlert(*this);
  else if (sender->tag() == kInviteButtonTag)
    delegate_->ISetSink_show3rdPopView(*this);
}

void ConfSetMainViewController::cancel() {
  // Climbs the parent chain because the panel may sit inside a navigation controller, which in
  // turn sits inside the reveal controller. The nearest reveal controller is moved and the walk
  // stops; if there is none, nothing happens.
  for (UIViewController* up = parentViewController(); up; up = up->parentViewController()) {
    if (auto* reveal = dynamic_cast<UIRevealViewController*>(up)) {
      reveal->setFrontViewPosition_animated(FrontViewPosition::left, true);
      return;
    }
  }
}

long ConfSetMainViewController::tableView_numberOfRowsInSection(UITableView&, long section) {
  return section == 0 ? static_cast<long>(std::size(conf_set_main::kEntryRows)) : 1;
}

CGFloat ConfSetMainViewController::tableView_heightForRowAtIndexPath(UITableView&, NSIndexPath indexPath) {
  return indexPath.section == 0 ? kRowHeight : kButtonRowHeight;
}

std::shared_ptr<UITableViewCell> ConfSetMainViewController::tableView_cellForRowAtIndexPath(UITableView& tableView,
                                                                                          NSIndexPath indexPath) {
  auto cell = tableView.dequeueReusableCellWithIdentifier(conf_set_main::kCellIdentifier);
  if (!cell) cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::defaultStyle, conf_set_main::kCellIdentifier);
  cell->setSelectionStyle(UITableViewCellSelectionStyle::none);
  cell->setBackgroundColor(UIColor::clearColor());
  cell->textLabel()->setFont(UIFont::systemFontOfSize(17));
  bool entry = indexPath.section == 0 && (indexPath.row == kInfoRow || indexPath.row == kUserListRow);
  // Set for both cases, since a reused cell would otherwise keep the arrow of the row it showed
  // before.
  cell->setAccessoryType(entry ? UITableViewCellAccessoryType::disclosureIndicator
                               : UITableViewCellAccessoryType::none);
  return cell;
}

// The cell takes its row's frame only after this call, so sizes come from the table.
void ConfSetMainViewController::tableView_willDisplayCell_forRowAtIndexPath(UITableView& tableView,
                                                                           UITableViewCell& cell,
                                                                           NSIndexPath indexPath) {
  CGSize size{tableView.bounds().size.width, tableView_heightForRowAtIndexPath(tableView, indexPath)};
  if (indexPath.section == 0) {
    decorateEntryRow(cell, indexPath.row, size);
    if (indexPath.row == kSettingsRowTop) placeSettingsKitView();
  } else {
    placeButtons(cell, size);
  }
}

void ConfSetMainViewController::decorateEntryRow(UITableViewCell& cell, long row, CGSize size) {
  using namespace conf_set_main;
  // The row indexes a fixed array below, so anything outside 0 to 3 is turned away first.
  if (row < 0 || row >= static_cast<long>(std::size(kEntryRows))) return;
  const EntryRow& entry = kEntryRows[row];
  auto& content = *cell.contentView();
  removeTagged(content, kRowTextTag);
  removeTagged(content, kRowPictureTag);
  removeTagged(content, kRowLineTag);

  std::string text = *entry.textKey ? DEVoviVIRERBundleText(entry.textKey) : std::string();
  // Leaves 60 points on the left for the picture and 40 on the right for the arrow: in a table 320
  // wide the text runs from 60 to 280.
  auto label = std::make_shared<UILabel>(CGRect{{60, 0}, {size.width - 100, size.height}});
  label->setTextColor(UIColor::whiteColor());
  label->setText(text);
  label->setTag(kRowTextTag);
  content.addSubview(label);

  auto picture = *entry.picture ? DEVoviVIRERBundleImage(entry.picture) : nullptr;
  auto pictureView = std::make_shared<UIImageView>(picture);
  // A quarter of the row height is left above the picture. With rows of 44 that is 11, so a
  // picture 22 high sits exactly in the middle.
  pictureView->setFrame({{15, size.height / 4}, picture ? picture->size() : CGSize{}});
  pictureView->setTag(kRowPictureTag);
  content.addSubview(pictureView);

  cell.textLabel()->setTextColor(UIColor::whiteColor());
  // The cell's own label is hidden but still carries the text, because
  // tableView_didSelectRowAtIndexPath reads the page title from it. Dropping this line would push
  // pages with an outdated or empty title.
  cell.textLabel()->setText(text);
  cell.textLabel()->setHidden(true);

  if (row == kInfoRow || row == kUserListRow) {
    // A line half a point high along the bottom edge, from 43.5 to 44 in a row of 44.
    auto line = std::make_shared<UIView>(CGRect{{0, size.height - 0.5}, {size.width, 0.5}});
    line->setBackgroundColor(UIColor::whiteColor());
    line->setTag(kRowLineTag);
    content.addSubview(line);
  }
}

void ConfSetMainViewController::placeButtons(UITableViewCell& cell, CGSize size) {
  using namespace conf_set_main;
  auto& content = *cell.contentView();
  removeTagged(content, kButtonBoxTag);
  // 20 points are kept free on either side: a table 320 wide gives a box of 280.
  CGFloat width = size.width - 40;
  auto box = std::make_shared<UIView>(CGRect{{20, 0}, {width, kButtonRowHeight}});
  box->setTag(kButtonBoxTag);
  exitButton_->setFrame({{0, 40}, {width, 44}});
  // Measured from the exit button's frame, so that one has to be set first. The exit button spans
  // 40 to 84, and this one starts at 84 + 15 = 99 and ends at 143, within the row's 160.
  popButton_->setFrame({{0, exitButton_->frame().origin.y + 44 + kButtonGap}, {width, 44}});
  // Adding a view to a new parent takes it out of its former one, so the two buttons move to this
  // box rather than being copied.
  box->addSubview(exitButton_);
  box->addSubview(popButton_);
  content.addSubview(box);
}

void ConfSetMainViewController::tableView_didSelectRowAtIndexPath(UITableView& tableView, NSIndexPath indexPath) {
  // The rows under the settings kit and the button row open no page.
  if (indexPath.section != 0 || (indexPath.row != kInfoRow && indexPath.row != kUserListRow)) return;
  auto cell = tableView.cellForRowAtIndexPath(indexPath);
  // The table may have no cell for the row, in which case the page gets an empty title.
  std::string title = cell ? cell->textLabel()->text() : std::string();
  if (indexPath.row == kInfoRow)
    pushInfoPage(title);
  else
    pushUserListPage(title);
}

void ConfSetMainViewController::pushInfoPage(const std::string& title) {
  auto* nav = navigationController();
  if (!nav) return;
  // Called for its effect: it makes the page load its view, so that the table used on the next
  // lines exists.
  infoVC_->view();
  auto& table = infoVC_->tableView();
  table->setBackgroundView(nullptr);
  table->layer().contents = DEVoviVIRERBundleImage("bg_ro");
  table->setSeparatorStyle(UITableViewCellSeparatorStyle::none);
  infoVC_->setTitle(title);
  nav->pushViewController_animated(infoVC_, true);
}

void ConfSetMainViewController::pushUserListPage(const std::string& title) {
  auto* nav = navigationController();
  if (!nav) return;
  const auto& page = userListVC_->view();
  page->setBackgroundColor(UIColor::clearColor());
  // The same page object is pushed each time, so the background of the previous visit has to go
  // before a new one is added.
  conf_set_main::removeTagged(*page, conf_set_main::kPageBackgroundTag);
  auto background = std::make_shared<UIImageView>(DEVoviVIRERBundleImage("bg_ro_conf_list"));
  background->setFrame({{0, 0}, userListPageSize()});
  background->setTag(conf_set_main::kPageBackgroundTag);
  // Index 0 puts the picture behind the roster view, which would otherwise be covered.
  page->insertSubview_atIndex(background, 0);
  // At load the navigation bar had no size yet; by now it spans the panel.
  placeRosterKitView();
  userListVC_->setTitle(title);
  nav->pushViewController_animated(userListVC_, true);
}
