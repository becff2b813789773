#pragma once
// The app run headless on the loopback company, in real time: it starts on its login board, the
// first demo account is typed in and signed in, the unread badge shows a message the second left
// while it was away, the chat of that message is opened, the tabs are opened one by one, then the
// settings, About and the update log, then the Contacts tab down to a department, a colleague's
// profile and the group's settings, and the account logs out. Every screen passed through is
// written as a PNG, one step a line, and checked for labels whose text is cut, runs outside
// their frames or lies under a picture or view. When the settings name an update host, the
// launch's update check ends first: an update it offers is written and put off.

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "ZULPro/app/ScreenRecorder.h"
#include "servers/company/CompanyDirectory.h"

class LoopbackCompany;
namespace oskit::board {
class BoardStack;
}

class ScreenTour {
public:
    ScreenTour(std::filesystem::path folder, CompanyDirectory company, std::string password);

    // The process's exit status: 0 when every step was reached and its screen written.
    int run();

private:
    bool putOffUpdateOffer();
    bool signIn(LoopbackCompany& company);
    bool openChat();
    bool openTabs();
    bool openSettings();
    bool openContacts();
    bool openColleague();
    bool openGroup();
    bool openFriends();
    bool openFavouritesAndFiles();
    bool openWebPage();
    static bool backToFirstBoard(oskit::board::BoardStack& stack);
    bool logOut();
    // Runs the app until `reached` holds (bounded), lets the screen settle and writes it.
    bool step(const std::string& name, const std::function<bool()>& reached);
    static bool await(const std::function<bool()>& done, std::chrono::milliseconds bound);

    ScreenRecorder screens_;
    CompanyDirectory company_;
    std::string password_;
    int stepsWithMisfits_ = 0;
};
