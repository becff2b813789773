#pragma once
// What the screens ask of the root tab bar, which registers itself here when it is made: the
// screens live in libraries below the app and cannot name it.

#include <cstdint>
#include <memory>
#include <string>

class AppRootBoard {
public:
    virtual ~AppRootBoard() = default;

    // Refreshes the status bar's look and selects the first tab.
    virtual void showLock() = 0;
    // Signs out and presents the login board, unless it is up already.
    virtual void showLoginBoard() = 0;
    // Signs in with the saved account (the Message tab asks when it opens while signed out).
    virtual void autoLogin() {}
    // Set by a log-out from the settings: the Apps tab reloads with a new token after the next login.
    virtual void setReloadWebBoard(bool) {}
    // Set by the call and meeting screens while a call or meeting is in progress, with its guid.
    virtual bool isMultiMediaChat() const { return false; }
    virtual const std::string& chatCmdGuig() const
    {
        static const std::string none;
        return none;
    }
    virtual void setIsMultiMediaChat(bool) {}
    virtual void setChatCmdGuig(std::string) {}
    // Server clock minus device clock in milliseconds, taken at the last login.
    virtual std::int64_t timeDifference() const { return 0; }
    // Full-screen recorders hide the status bar while they are up.
    virtual void setIsStatusBarHide(bool) {}
    // Screens size themselves around the tab bar; without a root there is none.
    virtual bool isTabbarHidden() const { return true; }

    // "notify.AppBoard_iPhone.BADGE_CHANGE": screens post it after they change the icon badge.
    static const std::string& BADGE_CHANGE();

    static std::shared_ptr<AppRootBoard> shared();
    static void setShared(std::weak_ptr<AppRootBoard> root);
};
