/*
 * Shows one account and offers what the user's standing with it permits. Two flags steer the
 * screen: followStatus_, first taken from the model, and whiteStatus_, asked of the server. Both
 * are refreshed at each appearance, and every change of either goes through rebuildFooter, which
 * remakes the buttons and reloads the table so that the history row follows the same flags. The
 * buttons lead to following, unfollowing or the message screen, and the menu to emptying the
 * messages. Callbacks hold the screen weakly.
 */
#include "ZULPro/view/PublicAccount/PublicDetailController.h"

#include <limits>

#include "IMSDK/databases/XJDataHelper.h"
#include "ZULPro/common/AppLook.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/PublicAccount/PublicHistoryController.h"
#include "ZULPro/view/PublicAccount/PublicPictureAddress.h"
#include "ZULPro/view/PublicAccount/PublicViewController.h"
#include "ZULPro/view/PublicAccount/service/PublicHelper.h"
#include "ZULPro/view/PublicAccount/service/PublicRecordReader.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/Localization.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIBarButtonItem.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UIImage.h"
#include "oskit/ui/UIImageDownloadCache.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UINavigationItem.h"
#include "oskit/ui/UIScreen.h"

using namespace oskit::ui;
using oskit::L;

namespace {

const char* const kDetailRowIdentifier = "cellID";

double screenWidth() { return UIScreen::mainScreen().bounds().size.width; }

// Makes a button that runs the given action on a tap. The button owns the action, and the screen
// owns the button through its footer, so an action must capture the screen weakly or the two would
// keep each other alive.
std::shared_ptr<UIButton> footerButton(const std::string& title, CGRect frame, std::function<void()> action)
{
    auto button = UIButton::buttonWithType(UIButtonType::system);
    button->setFrame(frame);
    button->layer().cornerRadius = 5;
    button->setClipsToBounds(true);
    button->setBackgroundColor(AppLook::blueColor());
    button->setTitle_forState(title, UIControlStateNormal);
    button->setTitleColor_forState(UIColor::whiteColor(), UIControlStateNormal);
    button->addTarget_action_forControlEvents([action = std::move(action)](UIControl&) { action(); },
                                              UIControlEventTouchUpInside);
    return button;
}

}  // namespace

std::shared_ptr<PublicDetailController> PublicDetailController::initWithPublicDetailModel(PublicDetailModel model)
{
    auto screen = oskit::board::Board::board<PublicDetailController>();
    // The flag and the code are read from the model before it is moved into the screen, since a
    // moved-from record can no longer be relied on.
    screen->followStatus_ = model.isFollowed();
    screen->appcode_ = model.appcode();
    screen->detailModel_ = std::move(model);
    return screen;
}

void PublicDetailController::onCreateViews()
{
    view()->setBackgroundColor(UIColor::whiteColor());
    setTitleString(detailModel_.account_name.value_or(""));
    auto self = std::static_pointer_cast<PublicDetailController>(shared_from_this());
    const double height = UIScreen::mainScreen().bounds().size.height - 64 -
                          (AppLook::isNotchedScreen() ? AppLook::notchedBottomInset : 0);
    tableView_ = UITableView::create({{0, 0}, {screenWidth(), height}}, UITableViewStyle::plain);
    tableView_->setEstimatedRowHeight(0);
    tableView_->setEstimatedSectionHeaderHeight(0);
    tableView_->setEstimatedSectionFooterHeight(0);
    tableView_->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
    headerView_ = makeHeaderView();
    tableView_->setTableHeaderView(headerView_);
    // Comes after the table is made, because rebuildFooter does nothing without one. The footer is
    // drawn from the flags as they stand and again when the replies arrive.
    rebuildFooter();
    view()->addSubview(tableView_);
    std::weak_ptr<PublicDetailController> weak = self;
    navigationItem()->setRightBarButtonItem(std::make_shared<UIBarButtonItem>(
        UIImage::imageNamed("public_menu"), UIBarButtonItemStyle::plain, [weak](UIBarButtonItem&) {
            if (auto screen = weak.lock()) screen->alertSelection();
        }));
}

// Sends two independent requests. Their replies may come in either order, so each sets its own
// flag and rebuilds the footer at once; between the two, the screen shows one fresh flag and one
// older one. Asking here and not in onCreateViews also picks up changes made while another screen
// was on top.
void PublicDetailController::onWillAppear()
{
    std::weak_ptr<PublicDetailController> weak = std::static_pointer_cast<PublicDetailController>(shared_from_this());
    const std::string account = detailModel_.account_id.value_or("");
    PublicHelper::shareInstance().getPublicStatusWithPublicID_StatusBlock(account, [weak](const Json::Value& value) {
        if (auto screen = weak.lock()) {
            screen->followStatus_ = PublicRecordReader::isTrue(value);
            screen->rebuildFooter();
        }
    });
    PublicHelper::shareInstance().getPublicWhiteStatusWithPublicID_StatusBlock(account, [weak](const Json::Value& value) {
        if (auto screen = weak.lock()) {
            screen->whiteStatus_ = PublicRecordReader::isTrue(value);
            screen->rebuildFooter();
        }
    });
}

std::shared_ptr<UIView> PublicDetailController::makeHeaderView()
{
    auto header = std::make_shared<UIView>(CGRect{{0, 0}, {100, 100}});
    auto icon = std::make_shared<UIImageView>(CGRect{{10, 10}, {80, 80}});
    // Half of the 80-point side, for a round picture.
    icon->layer().cornerRadius = 40;
    icon->setClipsToBounds(true);
    UIImageDownloadCache::shared().loadImage_intoImageView_placeholder(
        PublicPictureAddress::fromLogin(detailModel_.account_icon, false), icon, nullptr);
    // The name starts 30 points after the picture's right edge at 90 and ends 10 before the
    // screen's: 120 to 310 on a screen 320 wide. Its middle, 30 + 20, is level with the picture's,
    // 10 + 40.
    auto name = std::make_shared<UILabel>(CGRect{{120, 30}, {screenWidth() - 130, 40}});
    name->setText(detailModel_.account_name.value_or(""));
    name->setExpectsTruncation(true);
    header->addSubview(icon);
    header->addSubview(name);
    return header;
}

// Makes the footer anew from the two flags. With both set it offers entering and unfollowing; with
// whiteStatus_ alone it offers following; without whiteStatus_ it has no button, even for a
// followed account, but still takes its 120 points.
void PublicDetailController::rebuildFooter()
{
    // A reply can call this when there is no table yet; the flag is kept and onCreateViews draws
    // from it later.
    if (!tableView_) return;
    const double width = screenWidth();
    footerView_ = std::make_shared<UIView>(CGRect{{0, 0}, {width, 120}});
    std::weak_ptr<PublicDetailController> weak = std::static_pointer_cast<PublicDetailController>(shared_from_this());
    const auto follow = [weak] {
        if (auto screen = weak.lock()) screen->followPublicAction();
    };
    if (whiteStatus_ && followStatus_) {
        footerView_->addSubview(footerButton(L("Enter Official Account"), {{30, 20}, {width - 60, 40}}, [weak] {
            if (auto screen = weak.lock()) screen->enterPublicAtion();
        }));
        footerView_->addSubview(footerButton(L("Unfollow"), {{30, 80}, {width - 60, 40}}, follow));
    } else if (whiteStatus_) {
        footerView_->addSubview(footerButton(L("Attention"), {{30, 20}, {width - 60, 40}}, follow));
    }
    tableView_->setTableFooterView(footerView_);
    // numberOfSectionsInTableView reads the same flags, so the history section comes and goes with
    // the buttons. Without the reload the table would keep its old section count.
    tableView_->reloadData();
}

void PublicDetailController::followPublicAction()
{
    // Fixed at the moment of the tap, because a status reply may change followStatus_ while the
    // request runs. The handler sets the flag from what was asked for: followed at the tap sends
    // "0" and ends as not followed, whatever the flag said in between.
    const bool unfollow = followStatus_;
    std::weak_ptr<PublicDetailController> weak = std::static_pointer_cast<PublicDetailController>(shared_from_this());
    PublicHelper::shareInstance().cancelPublicAttentionStatusWithPublicID_andStatus_andFollowBlock(
        detailModel_.account_id.value_or(""), unfollow ? "0" : "1", [weak, unfollow](const Json::Value& value) {
            auto screen = weak.lock();
            if (!screen) return;
            // A refusal leaves the flag and the footer as they were, so the same button can be
            // tapped again.
            if (!PublicRecordReader::isTrue(value)) {
                screen->presentFailureTips(L("Operation failed"));
                return;
            }
            screen->presentSuccessTips(L("Operation successful"));
            screen->followStatus_ = !unfollow;
            screen->rebuildFooter();
        });
}

void PublicDetailController::enterPublicAtion()
{
    auto messages = oskit::board::Board::board<PublicViewController>();
    // The message screen gets its account and code before it is pushed, so both are in place when
    // it comes up.
    messages->setDetailModel(detailModel_);
    messages->setAppcode(detailModel_.appcode());
    if (auto* boards = stack()) boards->pushBoard_animated(messages, true);
}

// Offers the emptying in an action sheet, so it takes a second tap after the menu button. Cancel
// has no handler and changes nothing.
void PublicDetailController::alertSelection()
{
    auto sheet = UIAlertController::alertControllerWithTitle_message_preferredStyle(L("Prompt"), std::nullopt,
                                                                                    UIAlertControllerStyle::actionSheet);
    sheet->addAction(UIAlertAction::actionWithTitle_style_handler(L("Cancel"), UIAlertActionStyle::cancel));
    std::weak_ptr<PublicDetailController> weak = std::static_pointer_cast<PublicDetailController>(shared_from_this());
    sheet->addAction(UIAlertAction::actionWithTitle_style_handler(
        L("Empty contents"), UIAlertActionStyle::defaultStyle, [weak](UIAlertAction&) {
            if (auto screen = weak.lock()) screen->clearMessages();
        }));
    presentViewController_animated_completion(sheet, true);
}

// Both deletions go by appcode_, not by the account id that the server requests use. They run at
// once, with no further question and no message to the user.
void PublicDetailController::clearMessages()
{
    XJDataHelper::deletePublicMsgByAppcode(appcode_);
    XJDataHelper::deleteRecentByID(appcode_);
}

// The second section holds the history row, shown under the same condition as the button that
// enters the account.
long PublicDetailController::numberOfSectionsInTableView(UITableView&) { return followStatus_ && whiteStatus_ ? 2 : 1; }

long PublicDetailController::tableView_numberOfRowsInSection(UITableView&, long section) { return section == 0 ? 2 : 1; }

// Measures the intro wrapped to the width it may take, 185 points on a screen 320 wide, with no
// limit on height. The font must stay the same as the intro label's in
// tableView_cellForRowAtIndexPath, or the row would be too short or too tall for its text.
CGSize PublicDetailController::introSize() const
{
    return ZODUtility::calculateLabelSizeOfContent_withFont_maxSize(
        detailModel_.account_intro, UIFont::systemFontOfSize(17),
        {screenWidth() - 135, std::numeric_limits<double>::max()});
}

double PublicDetailController::tableView_heightForRowAtIndexPath(UITableView&, NSIndexPath indexPath)
{
    // The intro row grows with its text and is at least 44 high: a text 20 high gives 44, one 61
    // high gives 71. The intro label uses the same formula, so change both together.
    if (indexPath.section == 0 && indexPath.row == 0) return std::max(introSize().height + 10, 44.0);
    return 44;
}

std::shared_ptr<UITableViewCell> PublicDetailController::tableView_cellForRowAtIndexPath(UITableView& tableView,
                                                                                        NSIndexPath indexPath)
{
    auto row = tableView.dequeueReusableCellWithIdentifier(kDetailRowIdentifier);
    if (row) {
        // Walks a copy of the list, because removing a view changes the list it is in. Rows of the
        // three kinds share one identifier, so the labels of the last use have to go before new
        // ones are added.
        for (const auto& view : std::vector(row->contentView()->subviews())) view->removeFromSuperview();
    } else {
        // Made by hand because this table has no row class registered for the identifier.
        row = std::make_shared<UITableViewCell>(UITableViewCellStyle::value1, kDetailRowIdentifier);
    }
    // Cleared first, since a reused history row would otherwise carry its arrow into another row.
    row->setAccessoryType(UITableViewCellAccessoryType::none);
    const double width = screenWidth();
    const UIColor grey = UIColor::grayColor();
    if (indexPath.section == 1) {
        auto label = std::make_shared<UILabel>(CGRect{{15, 0}, {width - 50, 44}});
        label->setText(L("View history"));
        row->contentView()->addSubview(label);
        row->setAccessoryType(UITableViewCellAccessoryType::disclosureIndicator);
    } else if (indexPath.row == 0) {
        auto title = std::make_shared<UILabel>(CGRect{{10, 0}, {110, 44}});
        title->setText(L("Intro"));
        const CGSize size = introSize();
        auto intro = std::make_shared<UILabel>(
            CGRect{{width - size.width - 15, 0}, {size.width, std::max(size.height + 10, 44.0)}});
        // Zero lifts the limit on lines, which the measured height counts on.
        intro->setNumberOfLines(0);
        intro->setFont(UIFont::systemFontOfSize(17));
        intro->setTextColor(grey);
        intro->setText(detailModel_.account_intro.value_or(""));
        row->contentView()->addSubview(title);
        row->contentView()->addSubview(intro);
    } else {
        auto title = std::make_shared<UILabel>(CGRect{{15, 0}, {105, 44}});
        title->setText(L("Member of"));
        auto department = std::make_shared<UILabel>(CGRect{{120, 0}, {width - 135, 44}});
        department->setTextAlignment(NSTextAlignment::right);
        department->setFont(UIFont::systemFontOfSize(17));
        department->setTextColor(grey);
        department->setExpectsTruncation(true);
        department->setText(detailModel_.dept_name.value_or(""));
        row->contentView()->addSubview(title);
        row->contentView()->addSubview(department);
    }
    return row;
}

void PublicDetailController::tableView_didSelectRowAtIndexPath(UITableView& tableView, NSIndexPath indexPath)
{
    // Done before the section is checked, so rows that lead nowhere do not stay highlighted
    // either.
    tableView.deselectRowAtIndexPath_animated(indexPath, false);
    if (indexPath.section != 1) return;
    // The history screen is given the separate values, with empty text for those the record lacks.
    // The code and the account id are set before the push, as they are not part of this call.
    auto history = PublicHistoryController::initWithPublicIcon_andApp_name_andAppIntro_andPublishID(
        detailModel_.account_icon.value_or(""), detailModel_.account_name.value_or(""),
        detailModel_.account_intro.value_or(""), detailModel_.account_id.value_or(""));
    history->setAppcode(appcode_);
    history->setAccountid(detailModel_.account_id.value_or(""));
    // Without a stack there is nowhere to push, and the tap ends here.
    if (auto* boards = stack()) boards->pushBoard_animated(history, true);
}
