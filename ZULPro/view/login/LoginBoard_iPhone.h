#pragma once
// The sign-in screen: the saved user's picture, the account and password fields, the "Login"
// button and the "Network Settings" link. The root board presents it in a board stack of its own
// when no account is saved and after every log-out; it signs in with the saved company code,
// server address and port, shows the outcome, and opens the SMS verification screen when the
// server asks for it.

#include <memory>
#include <string>

#include "ZULPro/view/login/LoginLink.h"
#include "oskit/board/Board.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITextField.h"

class LoginBoard_iPhone : public oskit::board::Board,
                          public oskit::ui::UITableViewDataSource,
                          public oskit::ui::UITableViewDelegate,
                          public oskit::ui::UITextFieldDelegate {
    OSKIT_CLASS(LoginBoard_iPhone, oskit::board::Board)

public:
    // Board signals
    void onCreateViews() override;
    void onWillAppear() override;
    void onWillDisappear() override;

    // Actions
    void hideKeyboard();
    void login();
    void loginByUserName_andPwd(const std::string& userName, const std::string& password);
    void networkClick();
    void registBC();

    // A login link from another app: its account and password fill the fields and the user is
    // asked to confirm the server it names; only "Login" there saves the server and signs in.
    void offerLoginLink(const LoginLink& link);

    oskit::ui::UIStatusBarStyle preferredStatusBarStyle() const override;

    const std::shared_ptr<oskit::ui::UITextField>& userNameField() const { return userNameField_; }
    const std::shared_ptr<oskit::ui::UITextField>& passWordField() const { return passWordField_; }
    const std::shared_ptr<oskit::ui::UITableView>& tableView() const { return tableView_; }

    // Table
    long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                                oskit::ui::NSIndexPath indexPath) override;
    oskit::ui::CGFloat tableView_heightForHeaderInSection(oskit::ui::UITableView& tableView, long section) override;
    oskit::ui::CGFloat tableView_heightForFooterInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UIView> tableView_viewForHeaderInSection(oskit::ui::UITableView& tableView,
                                                                        long section) override;
    std::shared_ptr<oskit::ui::UIView> tableView_viewForFooterInSection(oskit::ui::UITableView& tableView,
                                                                        long section) override;
    bool tableView_shouldHighlightRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                 oskit::ui::NSIndexPath indexPath) override;

    // Fields
    bool textFieldShouldReturn(oskit::ui::UITextField& textField) override;

private:
    void createTableView();
    void createSettingsLink();
    void createFields();
    // The word before a field, and the width of the column those words stand in.
    static std::shared_ptr<oskit::ui::UILabel> fieldLabel(const std::string& word);
    static oskit::ui::CGFloat fieldLabelWidth();
    void refillFields();
    std::shared_ptr<oskit::ui::UIImage> savedUserPicture() const;
    void showAlert(const std::string& message);
    void fillFromLink(const LoginLink& link);
    void confirmLoginLink(const LoginLink& link);
    void acceptLoginLink(const LoginLink& link);

    void _loginOK();
    void _loginFailed(const std::any& details);
    void _connectFailed();

    std::shared_ptr<oskit::ui::UITextField> userNameField_;
    std::shared_ptr<oskit::ui::UITextField> passWordField_;
    std::shared_ptr<oskit::ui::UITableView> tableView_;
};
