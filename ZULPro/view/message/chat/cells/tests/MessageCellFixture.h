#pragma once
// Message cells in a test: the chat rows' store and session, a key window the cell is shown in
// (375 points wide), and bundle pictures of the cells' names drawn as plain boxes so that a
// test can tell which picture a view shows by its colour.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "ZULPro/view/message/chat/cells/BaseMessageCell_iPhone.h"
#include "ZULPro/view/message/chat/model/ChatCellFrame.h"
#include "ZULPro/view/message/chat/model/Message.h"
#include "ZULPro/view/message/chat/model/tests/ChatModelFixture.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIImage.h"
#include "oskit/ui/UIMenuController.h"
#include "oskit/ui/UIViewController.h"
#include "oskit/ui/UIWindow.h"

class MessageCellFixture : public ChatModelFixture {
protected:
    void SetUp() override
    {
        ChatModelFixture::SetUp();
        const auto bundle = oskit::AppFolders::home() / "TestBundle";
        oskit::AppFolders::setResourcesFolder(bundle);
        std::filesystem::create_directories(bundle);
        for (const auto& [name, colour] : pictureColours()) {
            const auto image = oskit::ui::UIImage::imageWithColor(oskit::ui::UIColor::colorWithRGBHex(colour), {40, 40}, 2);
            const auto png = oskit::ui::UIImagePNGRepresentation(*image);
            oskit::FileManager::writeAtomically(bundle / (name + "@2x.png"), std::string(png.begin(), png.end()));
        }
        oskit::ui::UIApplication::sharedApplication().reset();
        window = std::make_shared<oskit::ui::UIWindow>(oskit::ui::CGRectMake(0, 0, 375, 667));
        // Alerts are presented over a controller.
        window->setRootViewController(std::make_shared<oskit::ui::UIViewController>());
        window->makeKeyAndVisible();
    }

    void TearDown() override
    {
        if (oskit::ui::UIMenuController::sharedMenuController().isMenuVisible())
            oskit::ui::UIMenuController::sharedMenuController().setMenuVisible_animated(false, false);
        window.reset();
        oskit::ui::UIApplication::sharedApplication().reset();
        ChatModelFixture::TearDown();
    }

    static const std::map<std::string, std::uint32_t>& pictureColours()
    {
        static const std::map<std::string, std::uint32_t> colours = {
            {"paopao_out", 0x1B6ACD}, {"paopao_in", 0xFFFFFE},        {"msg_failed", 0xE02020},
            {"btn_choose", 0xCCCCCC}, {"btn_choose_hover", 0x20A020},
            {"sound_out1", 0xF0F001}, {"sound_out2", 0xF0F002},  {"sound_out3", 0xF0F003},
            {"sound_in1", 0x0F0F01},  {"sound_in2", 0x0F0F02},   {"sound_in3", 0x0F0F03},
        };
        return colours;
    }

    // The row of a stored message, laid out as the chat screen does it.
    static std::shared_ptr<ChatCellFrame> rowOf(const std::shared_ptr<XJMessage>& record, bool showTime = false,
                                                const std::string& nick = "")
    {
        auto model = std::make_shared<Message>();
        model->setMsg(record);
        model->setChatName(record->fromName());
        model->setChatUserID(record->fromID());
        if (!nick.empty()) model->setUserNick(nick);
        auto row = ChatCellFrame::init();
        row->setShowTime(showTime);
        row->setMessage(model);
        return row;
    }

    // A cell of the class showing the row in the window, laid out.
    template <class Cell>
    std::shared_ptr<Cell> show(const std::shared_ptr<ChatCellFrame>& row)
    {
        auto cell = std::make_shared<Cell>(oskit::ui::UITableViewCellStyle::defaultStyle, "cell");
        cell->setFrame(oskit::ui::CGRectMake(0, 0, 375, row->cellHeight()));
        window->addSubview(cell);
        cell->setMessageFrame(row);
        window->layoutIfNeeded();
        return cell;
    }

    std::shared_ptr<oskit::ui::UIWindow> window;
};
