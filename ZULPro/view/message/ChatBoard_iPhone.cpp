#include "ZULPro/view/message/ChatBoard_iPhone.h"

#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/common/AppRootBoard.h"
#include "oskit/board/BoardStack.h"
#include "oskit/board/ForegroundQueue.h"
#include "oskit/board/FrameworkName.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIColor.h"

namespace {

constexpr std::int64_t kReloadDelayMs = 500;
constexpr std::int64_t kEventDelayMs = 10;
constexpr std::int64_t kSessionEndedDelayMs = 100;

}  // namespace

const std::string& ChatBoard_iPhone::LOGIN_OK()
{
    static const std::string name = oskit::board::FrameworkName::notify(staticClassName(), "LOGIN_OK");
    return name;
}

ChatBoard_iPhone::~ChatBoard_iPhone()
{
    oskit::MainQueue::cancelAllPerforms(this);
}

void ChatBoard_iPhone::onCreateViews()
{
    view()->setBackgroundColor(oskit::ui::UIColor::whiteColor());
    setTitleString(oskit::Localization::localizedString("Message"));
    showNavigationBarAnimated(false);
    registNotification();
    if (!XJIM::getInstance().isLogined()) {
        if (auto root = AppRootBoard::shared()) root->autoLogin();
    }
}

void ChatBoard_iPhone::onWillAppear()
{
    initData();
    showNavigationBarAnimated(false);
}

void ChatBoard_iPhone::onDeleteViews()
{
    unRegistNotification();
}

void ChatBoard_iPhone::initData()
{
    auto& im = XJIM::getInstance();
    const std::int64_t unread = im.getConversationsUnReadCount();
    oskit::ui::UIApplication::sharedApplication().setApplicationIconBadgeNumber(static_cast<long>(unread));
    im.mobileUploadBadge(unread);  // refused while offline
    postNotification(AppRootBoard::BADGE_CHANGE());
}

void ChatBoard_iPhone::reloadView()
{
    // Hidden, only the badges follow; the list is rebuilt when the board is shown again.
    initData();
}

void ChatBoard_iPhone::scheduleReload()
{
    std::weak_ptr<ChatBoard_iPhone> self = std::static_pointer_cast<ChatBoard_iPhone>(shared_from_this());
    oskit::MainQueue::performAfter(this, "reloadView", kReloadDelayMs, [self] {
        if (auto board = self.lock()) board->reloadView();
    });
}

void ChatBoard_iPhone::popToFirstBoard()
{
    if (auto* boards = stack()) boards->popToFirstBoardAnimated(false);
}

void ChatBoard_iPhone::registNotification()
{
    std::weak_ptr<ChatBoard_iPhone> self = std::static_pointer_cast<ChatBoard_iPhone>(shared_from_this());
    auto after = [self](std::int64_t delayMs, void (ChatBoard_iPhone::*step)()) {
        return [self, delayMs, step](const oskit::Notification&) {
            oskit::board::ForegroundQueue::enqueueForegroundAfterDelay(delayMs, [self, step] {
                if (auto board = self.lock()) (board.get()->*step)();
            });
        };
    };
    auto& center = oskit::NotificationCenter::defaultCenter();
    for (const std::string& name : {XJActions::ACTION_MSG_RECEIVED(), XJActions::ACTION_GMSG_RECEIVED(),
                                    XJActions::ACTION_UNDO_MESSAGE_DONE(), XJActions::ACTION_NTE_UNDOMESSAGE_DONE(),
                                    LOGIN_OK()}) {
        center.addObserver(this, name, nullptr, after(kEventDelayMs, &ChatBoard_iPhone::scheduleReload));
    }
    for (const std::string& name : {XJActions::ACTION_NOTIFY_USEROUT_DONE(), XJActions::ACTION_NOTIFY_PLATFORM_USERPWD(),
                                    XJActions::ACTION_LOGIN_FAILED()}) {
        center.addObserver(this, name, nullptr, after(kSessionEndedDelayMs, &ChatBoard_iPhone::popToFirstBoard));
    }
}

void ChatBoard_iPhone::unRegistNotification()
{
    oskit::NotificationCenter::defaultCenter().removeObserver(this);
}
