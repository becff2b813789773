/*
 * Lays out five text fields and a create button, fills them in, and starts a conference from what
 * they hold. loadView makes the fields and viewDidLoad then writes into them, so that order has to
 * stay. A tap on the button runs starConfAction, which stops at a blank required field, and
 * otherwise makes this controller the kit's delegate and hands the texts to a ConfWithVc kept in
 * confWithVc_. The destructor withdraws the delegate again.
 */
#include "ZULPro/view/Meeting/CreatConfController.h"

#include "DEVoviVIRER/src/conf/ui/DEVoviVIRER.h"
#include "ZULPro/view/Meeting/MeetingLogin.h"
#include "oskit/foundation/Clock.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIScreen.h"

using namespace oskit::ui;

namespace {

// Gives a field on the right two thirds of the screen. On a width of 360 it starts at 140 and is
// 220 wide, so it ends at the screen's edge.
std::shared_ptr<UITextField> formField(double y, double height)
{
    const double width = UIScreen::mainScreen().bounds().size.width;
    auto field = std::make_shared<UITextField>(CGRect{width / 3 + 20, y, 2 * width / 3 - 20, height});
    field->setBackgroundColor(UIColor::whiteColor());
    return field;
}

}  // namespace

CreatConfController::~CreatConfController()
{
    // The kit keeps a plain pointer to its delegate.
    DEVoviVIRER& kit = DEVoviVIRER::shareInstance();
    // Another screen may have registered since; its registration has to stay.
    if (kit.confUISDKDelegate() == this) kit.setConfUISDKDelegate(nullptr);
}

void CreatConfController::loadView()
{
    UIViewController::loadView();
    const CGSize screen = UIScreen::mainScreen().bounds().size;
    // On a height of 600 the step is 60: the fields start at 60, 120, 180, 240 and 300, each 40
    // high, and the button sits at 370.
    const double step = screen.height / 10;
    siteNameTextF_ = formField(60, step - 20);
    meetingTopicTextF_ = formField(step + 60, step - 20);
    displayNameTextF_ = formField(2 * step + 60, step - 20);
    userNameTextF_ = formField(3 * step + 60, step - 20);
    meetingPwdTextF_ = formField(4 * step + 60, step - 20);
    for (const auto& field : {siteNameTextF_, meetingTopicTextF_, displayNameTextF_, userNameTextF_, meetingPwdTextF_}) {
        view()->addSubview(field);
    }
    createButton_ = UIButton::buttonWithType(UIButtonType::system);
    createButton_->setFrame(CGRect{50, meetingPwdTextF_->frame().origin.y + meetingPwdTextF_->frame().size.height + 30,
                                   screen.width - 100, 40});
    createButton_->setBackgroundColor(UIColor::colorWithRGBHex(0xFF8000));
    createButton_->setTitle_forState("创建会议", UIControlStateNormal);
    // Captures a plain this: a shared pointer would make a cycle through createButton_ and keep
    // the controller alive.
    createButton_->addTarget_action_forControlEvents(
        [this](UIControl&) { starConfAction(); }, UIControlEventTouchUpInside);
    view()->addSubview(createButton_);
}

void CreatConfController::viewDidLoad()
{
    view()->setBackgroundColor(UIColor::lightGrayColor());
    siteNameTextF_->setText(MeetingLogin::site().value_or(""));
    meetingTopicTextF_->setText("deVoviVIRER的会议");
    displayNameTextF_->setText("test6");
    userNameTextF_->setText("test6");
    meetingPwdTextF_->setText("8");
}

void CreatConfController::touchesBegan_withEvent(const std::vector<UITouch>&, const UIEvent&)
{
    view()->endEditing(true);
}

void CreatConfController::starConfAction()
{
    // The topic is not checked, so a meeting may go out without one. The first blank field ends
    // the action, so one alert shows at most.
    for (const auto& required : {displayNameTextF_, userNameTextF_, meetingPwdTextF_, siteNameTextF_}) {
        if (!required->text().empty()) continue;
        auto alert = UIAlertController::alertControllerWithTitle_message_preferredStyle("注意", "信息输入不完整",
                                                                                         UIAlertControllerStyle::alert);
        alert->addAction(UIAlertAction::actionWithTitle_style_handler("确定", UIAlertActionStyle::cancel));
        presentViewController_animated_completion(alert, true);
        return;
    }
    DEVoviVIRER::shareInstance().setConfUISDKDelegate(this);
    confWithVc_ = std::make_shared<ConfWithVc>();
    // Microseconds to whole seconds.
    const auto startTime =
        oskit::Clock::current()->wallMicros() / 1000000;
    // shared_from_this needs the controller to be owned by a shared_ptr; otherwise it throws.
    confWithVc_
        ->createConfWithSiteName_DisplayName_andUserName_HostPwd_MeetingTopic_MeetingPwd_MeetingStartTime_WithAutoAdjustVideoBitrate_VC(
            siteNameTextF_->text(), displayNameTextF_->text(), userNameTextF_->text(), std::nullopt,
            meetingTopicTextF_->text(), meetingPwdTextF_->text(), startTime, false,
            std::static_pointer_cast<UIViewController>(shared_from_this()));
}
