#pragma once

#include "ZULPro/app/ClientSession.h"

// The app launched headless and signed in through its login board, as a user signs in: the
// company's server saved as the network settings screen saves it, the account and password typed,
// Login tapped. The app stands until this ends; its steps are printed as ClientSession prints them.
class AppLoginSession {
public:
    AppLoginSession() = default;
    ~AppLoginSession();
    AppLoginSession(const AppLoginSession&) = delete;
    AppLoginSession& operator=(const AppLoginSession&) = delete;

    // False when the login board did not come, or the sign-in or the organisation's sync did not end.
    bool signIn(const ClientSession::Company& company);
    // True when the sign-out was confirmed.
    bool signOut();

private:
    bool launched_ = false;
};
