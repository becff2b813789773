/*
 * Drives the conference form as the window's root controller, through taps on its real fields and
 * button. A tap on the button either presents an alert and creates no conference, or creates the
 * conference controller and makes the form the delegate of the shared DEVoviVIRER kit. That kit
 * outlives a single test, so the fixture shuts its module down again afterwards.
 */
#include "DEVoviVIRER/src/conf/ui/DEVoviVIRER.h"
#include "ZULPro/view/Meeting/CreatConfController.h"
#include "ZULPro/view/Meeting/tests/MeetingScreenFixture.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIKeyboard.h"
#include "testing/pictures/ReferencePictures.h"

namespace meeting_test_form_test {

using namespace oskit::ui;

class MeetingTestFormTest : public MeetingScreenFixture {
protected:
    void SetUp() override
    {
        MeetingScreenFixture::SetUp();
        form = std::make_shared<CreatConfController>();
        window->setRootViewController(form);
        window->layoutIfNeeded();
    }

    void TearDown() override
    {
        // The order matters: an alert left by a failed check is dismissed and queued work is run
        // while the form still exists, then a module that was started is destroyed before the
        // form, its delegate, is released. The base fixture comes last because it takes the window
        // away.
        if (form && form->presentedViewController()) form->dismissViewControllerAnimated_completion(false);
        oskit::MainQueue::runUntilIdle();
        if (DEVoviVIRER::shareInstance().bInitModule()) DEVoviVIRER::shareInstance().destroyModule();
        form.reset();
        MeetingScreenFixture::TearDown();
    }

    std::shared_ptr<CreatConfController> form;
};

TEST_F(MeetingTestFormTest, EachRequiredFieldLeftEmptyGivesTheAlertButTheTopicIsOptional)
{
    // The site name equals the video_tq_key that the base fixture put into the login info.
    EXPECT_EQ(form->siteNameTextF()->text(), "127.0.0.1:9");
    EXPECT_EQ(form->displayNameTextF()->text(), "test6");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("meeting_test_form"));

    const std::vector<std::shared_ptr<UITextField>> required = {form->displayNameTextF(), form->userNameTextF(),
                                                                form->meetingPwdTextF(), form->siteNameTextF()};
    // Each field is emptied alone and then restored, so every alert is due to that one field.
    for (const auto& field : required) {
        const std::string kept = field->text();
        field->setText("");
        ASSERT_TRUE(UITestDriver::tap(*form->createButton()));
        auto alert = std::dynamic_pointer_cast<UIAlertController>(form->presentedViewController());
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->alertTitle().value_or(""), "注意");
        EXPECT_EQ(alert->message().value_or(""), "信息输入不完整");
        // Its one button is the only way out of the alert.
        if (field == required.front()) {
            EXPECT_TRUE(testkit::ReferencePictures::screenMatches("meeting_test_form_incomplete"));
        }
        form->dismissViewControllerAnimated_completion(false);
        // The clock moves on so that the dismissal is over before the next round taps the button
        // and looks for a new alert.
        advance(1000);
        field->setText(kept);
        // A refused tap must leave no conference controller behind.
        EXPECT_EQ(form->confWithVc(), nullptr);
    }

    form->meetingTopicTextF()->setText("");
    ASSERT_TRUE(UITestDriver::tap(*form->createButton()));
    EXPECT_EQ(std::dynamic_pointer_cast<UIAlertController>(form->presentedViewController()), nullptr);
    ASSERT_NE(form->confWithVc(), nullptr);
    EXPECT_EQ(form->confWithVc()->siteName(), "127.0.0.1:9");
    EXPECT_EQ(DEVoviVIRER::shareInstance().confUISDKDelegate(), form.get());
}

TEST_F(MeetingTestFormTest, ATapBesideTheFieldsPutsTheKeyboardAway)
{
    ASSERT_TRUE(UITestDriver::tap(*form->userNameTextF()));
    ASSERT_TRUE(form->userNameTextF()->isFirstResponder());
    ASSERT_TRUE(UIKeyboard::isVisible());
    const CGRect area = form->view()->bounds();
    // The point is 5 above the lower edge, so the touch lands on the form's own view and not on a
    // field.
    ASSERT_TRUE(UITestDriver::touchDown(*form->view(), {area.midX(), area.maxY() - 5}));
    ASSERT_TRUE(UITestDriver::touchUp());
    EXPECT_FALSE(form->userNameTextF()->isFirstResponder());
    EXPECT_FALSE(UIKeyboard::isVisible());
}

TEST_F(MeetingTestFormTest, ItsButtonKeptAfterTheFormIsGoneDoesNothing)
{
    const auto button = form->createButton();
    // The window and the fixture both let go of the form, while the local pointer keeps the button
    // alive. Its action must then cope with a target that no longer exists.
    window->setRootViewController(nullptr);
    form.reset();
    button->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(DEVoviVIRER::shareInstance().confUISDKDelegate(), nullptr);
    EXPECT_FALSE(DEVoviVIRER::shareInstance().bInitModule());
}

}  // namespace meeting_test_form_test
