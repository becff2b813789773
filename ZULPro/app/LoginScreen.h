#pragma once

#include <string>

class LoginBoard_iPhone;

// The login board the app presents over its tabs, worked as a user works it.
class LoginScreen {
public:
    // The board while it stands shown (visible, its stack still); null otherwise.
    static LoginBoard_iPhone* shown();
    // Types the account and the password into the board's fields, each cleared first (the account
    // field holds the one the settings remember); Login is the caller's to tap.
    static bool typeAccount(LoginBoard_iPhone& board, const std::string& account, const std::string& password);
};
