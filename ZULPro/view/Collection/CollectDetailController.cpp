/*
 * Shows one favourite in a single-row table and forwards it to a contact or a group. A forward
 * runs from the sheet to a picker and on to a confirmation alert, whose OK button starts the
 * sending to whichever of tranUser_ and tranGroup_ is set. The sent message's id stays in
 * transMsgID_, and the send notifications are compared with it to pick the success or failure tip.
 * The show type and the favourite have to be set before the view loads, because the Forward button
 * is decided there, once.
 */
#include "ZULPro/view/Collection/CollectDetailController.h"

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJAttach.h"
#include "IMSDK/model/XJColloect.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJGroupMsg.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/view/Collection/CollectCellFrame.h"
#include "ZULPro/view/Collection/CollectListController.h"
#include "ZULPro/view/Collection/CollectMessageCell.h"
#include "ZULPro/view/Collection/CollectPicCell.h"
#include "ZULPro/view/Collection/CollectShowType.h"
#include "ZULPro/view/Collection/CollectViewers.h"
#include "ZULPro/view/contants/GroupBoard_iPhone.h"
#include "ZULPro/view/contants/XJOrganizationsBoard_iPhone.h"
#include "ZULPro/view/message/media/MP_ImageBrowser.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIBarButtonItem.h"
#include "oskit/ui/UINavigationController.h"
#include "oskit/ui/UINavigationItem.h"
#include "oskit/ui/UITableViewCell.h"
#include "oskit/ui/UITipsView.h"

using oskit::L;

using namespace oskit::ui;

// The observers are registered under this and stay until here, not until the screen disappears, so
// a send result is still heard while a picker covers the screen.
CollectDetailController::~CollectDetailController() { oskit::NotificationCenter::defaultCenter().removeObserver(this); }

void CollectDetailController::viewDidLoad()
{
    tableView_ = UITableView::create(view()->bounds(), UITableViewStyle::plain);
    tableView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    auto self = shared_from_this();
    tableView_->setDataSource(std::dynamic_pointer_cast<UITableViewDataSource>(self));
    tableView_->setDelegate(std::dynamic_pointer_cast<UITableViewDelegate>(self));
    tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::none);
    tableView_->setTableFooterView(std::make_shared<UIView>());
    view()->addSubview(tableView_);
    if (mayForward()) {
        std::weak_ptr<CollectDetailController> weak = std::static_pointer_cast<CollectDetailController>(self);
        navigationItem()->setRightBarButtonItem(std::make_shared<UIBarButtonItem>(L("Forward"), UIBarButtonItemStyle::plain, [weak](UIBarButtonItem&) {
            if (auto screen = weak.lock()) screen->showForwardSheet();
        }));
    }
    handleSignals();
}

// Voice is refused for everyone. Bit 0 of msg_ace narrows the rest: with it clear, or without
// login info, the other kinds pass. With it set, files and pictures are refused, and so is a mixed
// favourite that holds a file, folder or screenshot. For example, msg_ace 3 gives 3 & 1 = 1 and
// refuses a picture, while 2 gives 0 and lets it through.
bool CollectDetailController::mayForward() const
{
    if (showType_ == CollectShowType::VOICE) return false;
    const auto& info = LoginModel::sharedInstance()->loginInfo();
    if (!info || (info->msg_ace() & 1) == 0) return true;
    if (showType_ == CollectShowType::FILES || showType_ == CollectShowType::PICTURE) return false;
    if (showType_ != CollectShowType::MIXED || !collect_) return true;
    // A mixed favourite's show type does not say what is in it, so its stored attachments are
    // looked through; the first restricted one settles the answer.
    for (const auto& item : XJDataHelper::getAttachs(collect_->ID())) {
        const auto type = item->type();
        if (type == XJAttach::TYPE_FILE() || type == XJAttach::TYPE_FOLDER() || type == XJAttach::TYPE_SCREENSHOT()) return false;
    }
    return true;
}

void CollectDetailController::viewWillAppear(bool)
{
    // The view appears again when a picker is popped, and the flag keeps that from registering
    // both observers a second time.
    if (observing_) return;
    observing_ = true;
    std::weak_ptr<CollectDetailController> weak = std::static_pointer_cast<CollectDetailController>(shared_from_this());
    auto& center = oskit::NotificationCenter::defaultCenter();
    for (const bool sent : {true, false}) {
        center.addObserver(this, sent ? XJActions::ACTION_MSG_SENDOK() : XJActions::ACTION_MSG_SENDFAILED(), nullptr,
                           [weak, sent](const oskit::Notification& note) {
                               // The pointer form of any_cast gives null instead of throwing when
                               // the note carries something other than a std::string; such a note
                               // is ignored.
                               const auto* msgID = std::any_cast<std::string>(&note.object);
                               if (auto screen = weak.lock(); screen && msgID) screen->heardSendResult(*msgID, sent);
                           });
    }
}

void CollectDetailController::viewWillDisappear(bool) { oskit::NotificationCenter::defaultCenter().post("VoiceMessageStopPlay"); }

void CollectDetailController::heardSendResult(const std::string& msgID, bool sent)
{
    // Until a first forward transMsgID_ is empty and all results are ignored. Once a second
    // forward has replaced the id, a late result of the first shows no tip.
    if (!transMsgID_ || *transMsgID_ != msgID) return;
    UITipsView::presentInView(*view(), sent ? UITipsKind::success : UITipsKind::failure,
                              sent ? L("Forward successfully") : L("Forward failed"), 1.0);
}

void CollectDetailController::showForwardSheet()
{
    auto sheet = UIAlertController::alertControllerWithTitle_message_preferredStyle(std::nullopt, L("Forward to"),
                                                                                    UIAlertControllerStyle::actionSheet);
    std::weak_ptr<CollectDetailController> weak = std::static_pointer_cast<CollectDetailController>(shared_from_this());
    sheet->addAction(std::make_shared<UIAlertAction>(L("Cancel"), UIAlertActionStyle::cancel, nullptr));
    sheet->addAction(std::make_shared<UIAlertAction>(L("All Contacts"), UIAlertActionStyle::defaultStyle, [weak](UIAlertAction&) {
        if (auto screen = weak.lock()) screen->openContactPicker();
    }));
    sheet->addAction(std::make_shared<UIAlertAction>(L("Groups"), UIAlertActionStyle::defaultStyle, [weak](UIAlertAction&) {
        if (auto screen = weak.lock()) screen->openGroupPicker();
    }));
    presentViewController_animated_completion(sheet, true);
}

void CollectDetailController::openContactPicker()
{
    if (!navigationController()) return;
    auto picker = oskit::board::Board::board<XJOrganizationsBoard_iPhone>();
    picker->setIsSingleMode(true);
    picker->setIsSelectMode(false);
    std::weak_ptr<CollectDetailController> weak = std::static_pointer_cast<CollectDetailController>(shared_from_this());
    picker->setSureBlock([weak](const std::vector<std::string>& userIDs) {
        auto screen = weak.lock();
        if (!screen || userIDs.empty()) return;
        auto user = XJDataHelper::getUserByID(userIDs.front());
        // A chosen id that the store does not know still reaches the confirmation, as a new user
        // given just that id.
        if (!user) {
            user = std::make_shared<XJUser>();
            user->setID(userIDs.front());
        }
        screen->confirmForwardToUser(user);
    });
    navigationController()->pushViewController_animated(picker, true);
}

void CollectDetailController::openGroupPicker()
{
    if (!navigationController()) return;
    auto picker = oskit::board::Board::board<GroupBoard_iPhone>();
    picker->setIsSelectMode(true);
    std::weak_ptr<CollectDetailController> weak = std::static_pointer_cast<CollectDetailController>(shared_from_this());
    picker->setSelectActionBlock([weak](const std::shared_ptr<XJGroup>& group) {
        if (auto screen = weak.lock(); screen && group) screen->confirmForwardToGroup(group);
    });
    navigationController()->pushViewController_animated(picker, true);
}

void CollectDetailController::confirmForwardToUser(const std::shared_ptr<XJUser>& user)
{
    askAbout(user->name().value_or(""));
    tranUser_ = user;
    tranGroup_.reset();
}

void CollectDetailController::confirmForwardToGroup(const std::shared_ptr<XJGroup>& group)
{
    askAbout(group->name().value_or(""));
    tranGroup_ = group;
    // Clearing the user matters: forward() tests tranUser_ first, so a contact left over from an
    // earlier question would receive what was meant for this group.
    tranUser_.reset();
}

void CollectDetailController::askAbout(const std::string& name)
{
    forwardAlert_ = std::make_shared<UIAlertView>(L("Prompt"), L("Are you sure to forward this message to ") + name + "?",
                                                  std::dynamic_pointer_cast<UIAlertViewDelegate>(shared_from_this()),
                                                  L("Cancel"), std::vector<std::string>{L("OK")});
    // The tag is what the click handler checks before it forwards, so both places have to use the
    // same constant.
    forwardAlert_->setTag(FORWARD_ALERT_TAG);
    forwardAlert_->show();
}

void CollectDetailController::alertView_clickedButtonAtIndex(UIAlertView& alertView, long buttonIndex)
{
    // Index 0 is Cancel and 1 is OK. After Cancel the target stays set, but without effect,
    // because a new question replaces it before forward() can run.
    if (alertView.tag() == FORWARD_ALERT_TAG && buttonIndex == 1) forward();
}

void CollectDetailController::forward()
{
    auto& im = XJIM::getInstance();
    std::optional<std::string> sentID;
    if (tranUser_) {
        if (auto msg = im.tranCollectMessage_andMessageType_toUser(collect_, showType_, tranUser_)) sentID = msg->id();
    } else if (tranGroup_) {
        if (auto msg = im.tranCollectMessage_andMessageType_toGroup(collect_, showType_, tranGroup_)) sentID = msg->id();
    }
    // When no message comes back, sentID is empty and the id of the previous forward is kept, so
    // its result can still be told.
    if (sentID) transMsgID_ = sentID;
}

long CollectDetailController::tableView_numberOfRowsInSection(UITableView&, long) { return cellFrame_ ? 1 : 0; }

CGFloat CollectDetailController::tableView_heightForRowAtIndexPath(UITableView&, NSIndexPath)
{
    // Unlike the list, which gives some kinds a fixed height, detail mode takes the frame's own
    // cellHeight for every kind.
    return cellFrame_ ? cellFrame_->cellHeight() : 0;
}

std::shared_ptr<UITableViewCell> CollectDetailController::tableView_cellForRowAtIndexPath(UITableView& tableView, NSIndexPath)
{
    // The last argument selects detail mode, which has reuse identifiers of its own for video,
    // mixed and location rows.
    return CollectListController::rowForKind(tableView, showType_, cellFrame_, false);
}

void CollectDetailController::handleSignals()
{
    std::weak_ptr<CollectDetailController> weak = std::static_pointer_cast<CollectDetailController>(shared_from_this());
    // The browser is a window: it shows only while it is held and made visible. A mixed message's
    // pictures come in with the browser's own appearing animation.
    const auto openPictures = [weak](bool animated) {
        // Returns a handler bound to one value of animated, so both signals below share this code
        // and differ just in the appearing animation.
        return [weak, animated](UISignal&) {
            auto screen = weak.lock();
            if (!screen || !screen->cellFrame_) return;
            // The signal's own object is not read here: the browser is given all the items of the
            // frame, where the list hands over the clicked picture alone.
            auto browser = CollectViewers::pictureBrowser(screen->cellFrame_->fileArray());
            if (!browser) return;
            browser->setWindowLevel(UIWindowLevelAlert);
            screen->imageBrowser_ = browser;
            browser->makeKeyAndVisible();
            if (animated) browser->show();
        };
    };
    handleUISignal(CollectPicCell::staticClassName(), CollectPicCell::SIGNAL_IMAGE_CLICK, openPictures(false));
    handleUISignal(CollectMessageCell::staticClassName(), CollectMessageCell::SIGNAL_IMAGE_CLICK, openPictures(true));
    CollectViewers::handleViewerSignals(*this);
}
