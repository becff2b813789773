#pragma once
// A screen of the Me tab in a test: the signed-in screen fixture with the user's account name
// "zhangsan" and the virtual clock at its default start.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/NavigationBarLook.h"
#include "ZULPro/common/tests/SignedInScreenFixture.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "oskit/ui/CGContext.h"
#include "oskit/ui/UIColor.h"
#include "oskit/ui/UIGraphics.h"
#include "oskit/ui/UIImage.h"
#include "oskit/ui/UITestDriver.h"

class MeScreenFixture : public SignedInScreenFixture {
protected:
    void SetUp() override
    {
        SignedInScreenFixture::SetUp();
        LoginModel::sharedInstance()->loginInfo()->setUserName("zhangsan");
    }

    // The board as the first of a stack in the window, shown.
    template <class BoardType>
    std::shared_ptr<BoardType> show(std::shared_ptr<BoardType> board)
    {
        stack = oskit::board::BoardStack::stackWithFirstBoard(board);
        // The bar of the Me tab's stack.
        NavigationBarLook::apply(*stack->navigationBar());
        window->setRootViewController(stack);
        advance(0);
        return board;
    }

    // Pushes a board on the stack and lets the push finish.
    template <class BoardType>
    std::shared_ptr<BoardType> push(std::shared_ptr<BoardType> board)
    {
        EXPECT_TRUE(stack->pushBoard_animated(board, false));
        advance(0);
        return board;
    }

    // Taps the view showing the text once the screen is laid out, as a finger sees it.
    bool tapText(const std::string& text)
    {
        window->layoutIfNeeded();
        return oskit::ui::UITestDriver::tapText(text);
    }

    // The top of the presented screens once transitions are over.
    oskit::ui::UIViewController* topPresented()
    {
        advance(1000);
        oskit::ui::UIViewController* top = window->rootViewController().get();
        while (top && top->presentedViewController()) top = top->presentedViewController().get();
        return top;
    }

    // A photo as the album hands it over: 300 by 200 pixels of one colour.
    static std::shared_ptr<oskit::ui::UIImage> albumPhoto()
    {
        using namespace oskit::ui;
        UIGraphicsBeginImageContextWithOptions({300, 200}, true, 1);
        UIGraphicsGetCurrentContext()->setFillColor(UIColor::colorWithRGBHex(0x336699));
        UIGraphicsGetCurrentContext()->fillRect(CGRectMake(0, 0, 300, 200));
        auto picture = UIGraphicsGetImageFromCurrentImageContext();
        UIGraphicsEndImageContext();
        return picture;
    }

    // The colour at a point of the screen picture, in points.
    static std::uint32_t rgbAt(const oskit::ui::UIImage& screen, double x, double y)
    {
        return screen.colorAtPixel(static_cast<int>(x * 2), static_cast<int>(y * 2)).rgbHex();
    }

    oskit::VirtualClockScope clock;
};
