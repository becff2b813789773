#pragma once
// A developer's form for trying the conference UI kit by hand: site, topic, display name, user
// name and meeting password, and a create button. No screen of the app opens it.

#include <memory>

#include "DEVoviVIRER/src/conf/ui/DEVoviVIRERDelegate.h"
#include "ZULPro/view/Meeting/ConfWithVc.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UITextField.h"
#include "oskit/ui/UIViewController.h"

class CreatConfController : public oskit::ui::UIViewController, public DEVoviVIRERDelegate {
public:
    void loadView() override;
    void viewDidLoad() override;
    ~CreatConfController() override;
    // A touch on the form puts the keyboard away.
    void touchesBegan_withEvent(const std::vector<oskit::ui::UITouch>& touches, const oskit::ui::UIEvent& event) override;

    // Checks the fields; with display name, user name, password and site given, creates the
    // meeting through the conference glue over this form.
    void starConfAction();

    const std::shared_ptr<oskit::ui::UITextField>& siteNameTextF() const { return siteNameTextF_; }
    const std::shared_ptr<oskit::ui::UITextField>& meetingTopicTextF() const { return meetingTopicTextF_; }
    const std::shared_ptr<oskit::ui::UITextField>& displayNameTextF() const { return displayNameTextF_; }
    const std::shared_ptr<oskit::ui::UITextField>& userNameTextF() const { return userNameTextF_; }
    const std::shared_ptr<oskit::ui::UITextField>& meetingPwdTextF() const { return meetingPwdTextF_; }
    const std::shared_ptr<oskit::ui::UIButton>& createButton() const { return createButton_; }
    const std::shared_ptr<ConfWithVc>& confWithVc() const { return confWithVc_; }

private:
    std::shared_ptr<oskit::ui::UITextField> siteNameTextF_;
    std::shared_ptr<oskit::ui::UITextField> meetingTopicTextF_;
    std::shared_ptr<oskit::ui::UITextField> displayNameTextF_;
    std::shared_ptr<oskit::ui::UITextField> userNameTextF_;
    std::shared_ptr<oskit::ui::UITextField> meetingPwdTextF_;
    std::shared_ptr<oskit::ui::UIButton> createButton_;
    std::shared_ptr<ConfWithVc> confWithVc_;
};
