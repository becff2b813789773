#pragma once
// The login screens on a phone screen with a key window, a fresh home with in-memory settings,
// the virtual clock and a loopback messaging server; the root board is a recording stand-in.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "ZULPro/common/tests/ScreenPixels.h"
#include "IMSDK/network/tests/SessionTestSupport.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "IMSDK/utilites/XJCmdCode.h"
#include "ZULPro/common/AppRootBoard.h"
#include "ZULPro/common/BundlePictures.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/NavigationBarLook.h"
#include "oskit/board/BoardStack.h"
#include "oskit/device/UIDevice.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/NotificationRecorder.h"
#include "oskit/foundation/UserDefaults.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "oskit/foundation/tests/TemporaryFolder.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UITestDriver.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UITipsView.h"
#include "oskit/ui/UIViewRenderer.h"
#include "oskit/ui/UIWindow.h"
#include "ZULPro/view/message/resources/MessageResources.h"
#include "servers/messaging/MessagingServer.h"
#include "testing/pictures/ReferencePictures.h"

// The button whose title reads the text (a search by text finds its title label).
inline oskit::ui::UIButton* buttonWithTitle(const std::string& title)
{
    for (auto* view = oskit::ui::UITestDriver::findViewWithText(title); view; view = view->superview()) {
        if (auto* button = dynamic_cast<oskit::ui::UIButton*>(view)) return button;
    }
    return nullptr;
}

class RecordingRootBoard : public AppRootBoard {
public:
    void showLock() override { ++locks; }
    void showLoginBoard() override { ++loginBoards; }
    int locks = 0;
    int loginBoards = 0;
};

class LoginScreensTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        oskit::AppFolders::setRoot(home.path);
        oskit::AppFolders::createStandardFolders();
        // The picture a user without one of their own has, in the app's bundle folder.
        ASSERT_TRUE(BundlePictures::writeInto(oskit::AppFolders::resources(),
                                              {{"default_user", MessageResources::pictures().at("default_user")}}));
        oskit::UserDefaults::setStandard(oskit::UserDefaults::inMemory());
        oskit::ui::UIScreen::mainScreen().setSize({375, 667}, 2);
        oskit::ui::UIApplication::sharedApplication().reset();
        oskit::device::UIDevice::currentDevice().reset();
        AppRootBoard::setShared(root);
        window->setRootViewController(rootController);
        window->makeKeyAndVisible();
        server.replyTo(XJCmdCode::CMD_OUT(), testkit::MessagingFrame());
    }

    void TearDown() override
    {
        XJIM::getInstance().exit();
        window->setRootViewController(nullptr);
        oskit::MainQueue::runUntilIdle();
        oskit::ui::UIApplication::sharedApplication().reset();
        oskit::UserDefaults::setStandard(nullptr);
        oskit::AppFolders::setRoot({});
    }

    // Saves the server every login reads, as the network settings screen would.
    void saveServer(const std::string& domain = "corp")
    {
        auto defaults = oskit::UserDefaults::standard();
        defaults->setString("zuldomain", domain);
        defaults->setString("zulserver_ip", server.host());
        defaults->setString("zulserver_port", std::to_string(server.port()));
        LoginModel::sharedInstance()->initData();
    }

    // Presents the board in a stack of its own over the root, with the app's bar, as the root board does.
    std::shared_ptr<oskit::board::BoardStack> present(const std::shared_ptr<oskit::board::Board>& board)
    {
        auto stack = oskit::board::BoardStack::stackWithFirstBoard(board);
        NavigationBarLook::apply(*stack->navigationBar());
        rootController->presentViewController_animated_completion(stack, false);
        settle();
        return stack;
    }

    // A phone of another size; the key window follows it.
    void setScreen(oskit::ui::CGSize size)
    {
        oskit::ui::UIScreen::mainScreen().setSize(size, 2);
        window->setFrame(oskit::ui::UIScreen::mainScreen().bounds());
    }

    static void advance(std::int64_t millis) { oskit::MainQueue::advanceBy(millis); }
    // Runs what is due, past the platform's transition time.
    static void settle() { advance(1000); }
    static bool pumpUntil(const std::function<bool()>& done) { return sessiontest::pumpUntil(done); }

    std::string tipText(oskit::ui::UIView& container) const
    {
        auto tip = oskit::ui::UITipsView::currentInView(container);
        return tip ? tip->text() : std::string();
    }

    std::shared_ptr<oskit::ui::UIImage> screenPicture(const std::string& name) const
    {
        auto picture = oskit::ui::UIViewRenderer::imageOfScreen();
        if (picture) {
            const auto path = std::filesystem::path(testing::TempDir()) / name;
            EXPECT_TRUE(oskit::ui::UIViewRenderer::writePNG(*picture, path.string())) << path;
        }
        screen_pixels::expectLabelsFit(name);
        return picture;
    }

    // The sRGB colour of the point on the screen picture (scale 2).
    static std::uint32_t rgbAt(const oskit::ui::UIImage& picture, double x, double y)
    {
        return picture.colorAtPixel(static_cast<int>(x * 2), static_cast<int>(y * 2)).rgbHex();
    }

    TemporaryFolder home;
    oskit::VirtualClockScope clock;
    std::shared_ptr<RecordingRootBoard> root = std::make_shared<RecordingRootBoard>();
    std::shared_ptr<oskit::ui::UIViewController> rootController = std::make_shared<oskit::ui::UIViewController>();
    std::shared_ptr<oskit::ui::UIWindow> window = std::make_shared<oskit::ui::UIWindow>();
    testkit::MessagingServer server;
    oskit::NotificationRecorder posted;
};
