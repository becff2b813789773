#pragma once
// What the screens ask of the root tab bar, which registers itself here when it is made: the
// screens live in libraries below the app and cannot name it.

#include <memory>

class AppRootBoard {
public:
    virtual ~AppRootBoard() = default;

    // Refreshes the status bar's look and selects the first tab.
    virtual void showLock() = 0;
    // Signs out and presents the login board, unless it is up already.
    virtual void showLoginBoard() = 0;

    static std::shared_ptr<AppRootBoard> shared();
    static void setShared(std::weak_ptr<AppRootBoard> root);
};
