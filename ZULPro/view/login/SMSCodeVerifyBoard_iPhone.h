/*
 * Declares a table form that is its own data source, table delegate and text field delegate. The
 * caller sets the mobile number before the view loads; viewDidLoad then builds the fields and the
 * table and subscribes to the session's notifications. From there the button, the timer and the
 * notification handlers share the countdown state, which belongs to the running timer.
 */
#pragma once
// The SMS verification screen the login board pushes when the server refuses a login with code
// 29: the member asks for a code sent to the named mobile number, waits out the 60 s countdown
// on the button, types the code and signs in again with it.

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "oskit/foundation/Timer.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITextField.h"
#include "oskit/ui/UIViewController.h"

class SMSCodeVerifyBoard_iPhone : public oskit::ui::UIViewController,
                                  public oskit::ui::UITableViewDataSource,
                                  public oskit::ui::UITableViewDelegate,
                                  public oskit::ui::UITextFieldDelegate {
    OSKIT_CLASS(SMSCodeVerifyBoard_iPhone, oskit::ui::UIViewController)

public:
    // In ticks of one second; the starting value of every countdown.
    static constexpr long kCountdownSeconds = 60;

    ~SMSCodeVerifyBoard_iPhone() override;

    const std::string& mobile() const { return mobile_; }
    // Has to be called before the view loads: the text is copied into the field once, and a later
    // call does not change what is shown or sent.
    void setMobile(std::string mobile) { mobile_ = std::move(mobile); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void getVerifyCode();
    void okClick();
    // Started by a code answer of 0, not by the tap on the button.
    void startCheckTimer();
    void stopCheckTimer();
    // One tick; the tick that brings the count to 0 also ends the countdown.
    void timer_proc();

    long timerInterval() const { return timerInterval_; }
    // This and the fields and views below are null until viewDidLoad has run.
    const std::shared_ptr<oskit::ui::UITextField>& mobileField() const { return mobileField_; }
    const std::shared_ptr<oskit::ui::UITextField>& codeField() const { return codeField_; }
    const std::shared_ptr<oskit::ui::UIButton>& codeBtn() const { return codeBtn_; }
    const std::shared_ptr<oskit::ui::UITableView>& tableView() const { return tableView_; }

    // Table
    long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                                oskit::ui::NSIndexPath indexPath) override;
    oskit::ui::CGFloat tableView_heightForHeaderInSection(oskit::ui::UITableView& tableView, long section) override;
    oskit::ui::CGFloat tableView_heightForFooterInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UIView> tableView_viewForFooterInSection(oskit::ui::UITableView& tableView,
                                                                        long section) override;
    bool tableView_shouldHighlightRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                 oskit::ui::NSIndexPath indexPath) override;

private:
    void load();
    void initFieldViews();
    void createTableView();
    void registNotification();
    void unRegistNotification();
    void showCodeButtonIdle();

    // The details are the notification's object, from which the handler reads an error code; 0
    // means success.
    void onGetSMSCodeDone(const std::any& details);
    void _loginOK();
    void _loginFailed(const std::any& details);

    std::string mobile_;
    // The row titles, whose number is also the number of rows.
    std::vector<std::string> titleArray_;
    // Seconds left, from 60 down to 1 while counting; back at 60 when no countdown runs.
    long timerInterval_ = kCountdownSeconds;
    // Null when no countdown runs. Resetting it destroys the timer.
    std::unique_ptr<oskit::Timer> timer_;
    std::shared_ptr<oskit::ui::UITableView> tableView_;
    // Created before the table and owned here, so they live on when a cell is replaced.
    std::shared_ptr<oskit::ui::UITextField> mobileField_;
    std::shared_ptr<oskit::ui::UITextField> codeField_;
    std::shared_ptr<oskit::ui::UIButton> codeBtn_;
};
