#pragma once
// The window's root: a tab bar of four board stacks ("Message", "Contacts", "Apps", "Me"). It
// picks the first screen (the first tab or the login board), shows the unread count on the
// Message tab, opens a chat with a user over everything, keeps the flags the call and meeting
// screens share, and is where the app reacts to the messaging session as a whole: automatic
// login, the steps after every login, failures outside the login screen, forced log-out and
// reconnection after network changes. Main thread only.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ZULPro/common/AppRootBoard.h"
#include "oskit/board/Board.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/Notification.h"
#include "oskit/ui/UIAlertView.h"
#include "oskit/ui/UINavigationControllerDelegate.h"
#include "oskit/ui/UITipsView.h"
#include "oskit/ui/UITabBarController.h"
#include "oskit/ui/UITabBarControllerDelegate.h"

class LoginBoard_iPhone;
class WebBoard_iPhone;
class XJConversation;

class AppBoard_iPhone : public oskit::ui::UITabBarController,
                        public AppRootBoard,
                        public oskit::ui::UINavigationControllerDelegate,
                        public oskit::ui::UITabBarControllerDelegate,
                        public oskit::ui::UIAlertViewDelegate {
    OSKIT_CLASS(AppBoard_iPhone, oskit::ui::UITabBarController)

public:
    using ChatBoardMaker = std::function<std::shared_ptr<oskit::board::Board>(std::shared_ptr<XJConversation>)>;

    static constexpr long FORCED_OUT_ALERT = 100;
    static constexpr long PASSWORD_CHANGED_ALERT = 101;

    // Made on first use, and then the screens' root board.
    static const std::shared_ptr<AppBoard_iPhone>& sharedInstance();
    // Makes the chat screen of a conversation, which the chat screens set when they are built;
    // until then a chat named by a link or a call opens nothing.
    static void setChatBoardMaker(ChatBoardMaker maker);
    // Forgets the shared instance and the chat maker (between tests).
    static void reset();

    ~AppBoard_iPhone() override;
    void viewDidLoad() override;

    // First screen and navigation
    void showView();
    void showLock() override;
    void showLoginBoard() override;
    // The same; then, once the login board is up, hands it to `then`.
    void presentLoginBoard(std::function<void(LoginBoard_iPhone&)> then);
    void setUnreadMessageCount(unsigned long count);
    void chatToUser(const std::string& userID);
    bool isTabbarHidden() const override { return isTabBarHidden(); }
    void showWaterMarkView();
    void hideWaterMarkView();
    // The board stack presented over the tabs, when it is the login board's.
    bool isLoginBoardPresented() const;

    // Session
    void autoLogin() override;
    void loginByUserName_andPwd(const std::string& account, const std::string& password);
    void reConnectServer();
    void cacheUserImage();
    void _restoreFile();
    // Readies the conference SDK for the company's conference site, when it has one.
    void initZAVudeRIV();

    // Shared flags
    bool isMultiMediaChat() const override { return isMultiMediaChat_; }
    void setIsMultiMediaChat(bool on) override { isMultiMediaChat_ = on; }
    bool isStatusBarHide() const { return isStatusBarHide_; }
    void setIsStatusBarHide(bool on) override { isStatusBarHide_ = on; }
    // The Apps tab's web page screen.
    const std::shared_ptr<WebBoard_iPhone>& webBoard() const { return webBoard_; }
    // After a log-out from the settings, a login reloads the Apps tab with a token again.
    void refreshWebBoard();
    bool reloadWebBoard() const { return reloadWebBoard_; }
    void setReloadWebBoard(bool on) override { reloadWebBoard_ = on; }
    const std::string& chatCmdGuig() const override { return chatCmdGuig_; }
    void setChatCmdGuig(std::string guid) override { chatCmdGuig_ = std::move(guid); }
    std::int64_t timeDifference() const override { return timeDifference_; }
    // Server clock minus device clock in milliseconds, from the server's time text read as UTC
    // ("yyyy-MM-dd HH:mm:ss") and the device's time now; none for a text of another form.
    static std::optional<std::int64_t> clockDifference(const std::string& serverTime, std::int64_t deviceMillis);

    // Delegates
    // Leaving a tab closes the search of the conversation list or the contacts board on top of it.
    bool tabBarController_shouldSelectViewController(oskit::ui::UITabBarController& tabBarController,
                                                     oskit::ui::UIViewController& viewController) override;
    void navigationController_didShowViewController_animated(oskit::ui::UINavigationController& navigationController,
                                                             oskit::ui::UIViewController& viewController,
                                                             bool animated) override;
    void alertView_clickedButtonAtIndex(oskit::ui::UIAlertView& alertView, long buttonIndex) override;

private:
    std::weak_ptr<AppBoard_iPhone> weakSelf();
    void buildTabs();
    void presentLoginStack(std::function<void(LoginBoard_iPhone&)> then);
    void observeSession();
    std::shared_ptr<oskit::board::BoardStack> stackFor(std::size_t tab);
    void badgeChanged();
    void loginSucceeded();
    void loginFailed(const std::any& object);
    void showSessionEndedAlert(long tag, const std::string& message);
    void networkChanged();
    void dismissTips();
    void presentTips(oskit::ui::UITipsKind kind, const std::string& text);

    bool isMultiMediaChat_ = false;
    bool isStatusBarHide_ = false;
    bool reloadWebBoard_ = false;
    std::shared_ptr<WebBoard_iPhone> webBoard_;
    std::string chatCmdGuig_;
    std::int64_t timeDifference_ = 0;
    std::vector<std::shared_ptr<oskit::board::Board>> firstBoards_;
};
