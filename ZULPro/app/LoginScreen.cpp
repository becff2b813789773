/*
 * Finds the login board through the root board's presented stack and fills its two fields through
 * simulated taps and typing.
 */
#include "ZULPro/app/LoginScreen.h"

#include "ZULPro/app/AppBoard_iPhone.h"
#include "ZULPro/view/login/LoginBoard_iPhone.h"
#include "oskit/board/BoardStack.h"
#include "oskit/ui/UITestDriver.h"
#include "oskit/ui/UITextField.h"

// Named after the file: the app's sources are compiled together in batches.
namespace login_screen {

bool typeInto(oskit::ui::UITextField& field, const std::string& text)
{
    field.setText("");
    return oskit::ui::UITestDriver::tap(field) && oskit::ui::UITestDriver::typeText(text);
}

}  // namespace login_screen

LoginBoard_iPhone* LoginScreen::shown()
{
    const auto& root = AppBoard_iPhone::sharedInstance();
    // The cast gives null both when nothing is presented and when something other than a board
    // stack is, so one null check below covers both.
    auto* stack = root ? dynamic_cast<oskit::board::BoardStack*>(root->presentedViewController().get()) : nullptr;
    if (stack == nullptr || stack->boards().empty() || !stack->isVisible() || stack->isTransitioning()) return nullptr;
    // Looks at the first board of the stack only; if that is of another type, the result is null.
    return dynamic_cast<LoginBoard_iPhone*>(stack->boards().front().get());
}

bool LoginScreen::typeAccount(LoginBoard_iPhone& board, const std::string& account, const std::string& password)
{
    // Stops at the first failure: when the account cannot be typed, the password field is left
    // untouched.
    return login_screen::typeInto(*board.userNameField(), account) && login_screen::typeInto(*board.passWordField(), password);
}
