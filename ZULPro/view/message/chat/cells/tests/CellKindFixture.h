#pragma once
// The cell kinds in a test: the base cells' fixture (store, session, key window, plain boxes for
// the base cell's pictures), the pictures the kinds load by name drawn as the app draws them, and
// every signal a cell raises recorded where the chat screen would hear it.
#include <gtest/gtest.h>

#include <any>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ZULPro/common/UserConfig.h"
#include "ZULPro/view/message/chat/cells/tests/MessageCellFixture.h"
#include "ZULPro/view/message/media/resources/MediaResources.h"
#include "ZULPro/view/message/resources/MessageResources.h"
#include "ZULPro/view/message/voice/MultimediaManager.h"
#include "oskit/foundation/GlobalQueue.h"
#include "oskit/ui/UIViewRenderer.h"

class CellKindFixture : public MessageCellFixture {
public:
    struct Raised {
        std::string name;  // "signal.<class>.<name>"
        std::any object;
    };

protected:
    void SetUp() override
    {
        MessageCellFixture::SetUp();
        UserConfig::sharedInstance()->setChatFont(1);
        const auto bundle = oskit::AppFolders::home() / "TestBundle";
        ASSERT_TRUE(MessageResources::writeInto(bundle));
        ASSERT_TRUE(MediaResources::writeInto(bundle));
        for (const char* cls : {"BaseMessageCell_iPhone", "ConfirmChatCell_iPhone", "PictureChatCell_iPhone",
                                "VideoChatCell_iPhone", "LocationChatCell_iPhone", "ExtAppChatCell_iPhone",
                                "MessageCell_iPhone"}) {
            for (const char* name : {"SIGNAL_COPYMENU", "SIGNAL_TEXT_CLICK", "SIGNAL_IMAGE_CLICK", "SIGNAL_LOCATION_CLICK",
                                     "SIGNAL_URLCLICK", "SIGNAL_REPLY_CLICK"}) {
                window->handleUISignal(cls, name, [this](oskit::ui::UISignal& signal) {
                    raised.push_back({signal.fullName(), signal.object()});
                });
            }
        }
    }

    const std::shared_ptr<oskit::ui::UIViewController>& controller() const { return window->rootViewController(); }

    // A row laid out as a text, then showing the items in memory: a cell's states without the
    // downloads a record starts for missing files.
    std::shared_ptr<ChatCellFrame> rowShowing(const std::string& id, std::vector<std::shared_ptr<XJAttach>> items,
                                              std::uint64_t showType, bool incoming = true)
    {
        auto row = rowOf(stored<XJNormalMsg>(id, {{XJAttach::TYPE_TEXT(), "text"}}, incoming));
        row->message()->setFileArray(std::move(items));
        row->message()->setShowType(showType);
        return row;
    }

    static std::shared_ptr<XJAttach> item(const std::string& id, std::int32_t type, std::optional<std::string> name,
                                          std::optional<std::string> path = std::nullopt, std::int64_t status = 0)
    {
        auto attach = std::make_shared<XJAttach>();
        attach->setId(id);
        attach->setMsgID("m-" + id);
        attach->setType(type);
        attach->setName(std::move(name));
        attach->setPath(std::move(path));
        attach->setStatus(status);
        return attach;
    }

    // Lets background work (thumbnails, video pictures) finish and its results reach the main
    // thread.
    static void settle()
    {
        for (int round = 0; round < 5; ++round) {
            oskit::GlobalQueue::background().waitUntilAllOperationsAreFinished();
            oskit::MainQueue::runUntilIdle();
            oskit::MainQueue::advanceBy(50);
        }
    }

    // A PNG picture of one colour in the Documents folder; its path there.
    static std::string pictureFile(const std::string& name, oskit::ui::CGSize pixels, const oskit::ui::UIColor& colour)
    {
        const auto image = oskit::ui::UIImage::imageWithColor(colour, pixels);
        const auto bytes = oskit::ui::UIImagePNGRepresentation(*image);
        std::ofstream(oskit::AppFolders::documents() / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return name;
    }

    static std::uint64_t sizeOf(const std::string& documentsPath)
    {
        return std::filesystem::file_size(oskit::AppFolders::documents() / documentsPath);
    }

    static bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

    // The picture is the bundle's picture of that name, pixel for pixel.
    static bool isBundlePicture(const std::shared_ptr<oskit::ui::UIImage>& image, const std::string& name)
    {
        const auto expected = oskit::ui::UIImage::imageNamed(name);
        if (!image || !expected || image->pixelWidth() != expected->pixelWidth() ||
            image->pixelHeight() != expected->pixelHeight())
            return false;
        for (int y = 0; y < image->pixelHeight(); ++y)
            for (int x = 0; x < image->pixelWidth(); ++x)
                if (!(image->colorAtPixel(x, y) == expected->colorAtPixel(x, y))) return false;
        return true;
    }

    std::vector<Raised> raised;
};
