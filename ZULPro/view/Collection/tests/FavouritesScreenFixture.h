#pragma once
// The favourites screens on a signed-in account's store, with the app's pictures: favourites and
// their items are stored as the messaging layer stores what the server lists, and the screens are
// pushed on a board stack.
#include <memory>
#include <string>
#include <vector>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJAttach.h"
#include "IMSDK/model/XJColloect.h"
#include "ZULPro/view/contants/resources/ContactsResources.h"
#include "ZULPro/view/me/tests/MeScreenFixture.h"
#include "ZULPro/view/message/media/resources/MediaResources.h"
#include "ZULPro/view/message/resources/MessageResources.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/ui/UINavigationController.h"

class FavouritesScreenFixture : public MeScreenFixture {
protected:
    // The rows' pictures come from the bundles the app draws.
    void SetUp() override
    {
        MeScreenFixture::SetUp();
        const auto bundle = oskit::AppFolders::home() / "TestBundle";
        ASSERT_TRUE(MessageResources::writeInto(bundle));
        ASSERT_TRUE(MediaResources::writeInto(bundle));
        ASSERT_TRUE(ContactsResources::writeInto(bundle));
        oskit::AppFolders::setResourcesFolder(bundle);
    }

    struct Item {
        std::int32_t type;
        std::string name;
        std::string id = {};
        std::string path = {};  // a stored file, in the documents folder
        std::int64_t status = 0;
    };

    static std::shared_ptr<XJColloect> storeFavourite(const std::string& id, const std::string& createDate,
                                                      const std::string& content, const std::vector<Item>& items = {})
    {
        auto collect = std::make_shared<XJColloect>();
        collect->setID(id);
        collect->setSendID("10002");
        collect->setSendName("Bob Baker");
        collect->setSource("Bob Baker");
        collect->setContent(content);
        collect->setCreateDate(createDate);
        XJDataHelper::insertCollect(*collect);
        for (const auto& item : items) {
            XJAttach row;
            row.setId(item.id.empty() ? std::nullopt : std::optional<std::string>(item.id));
            row.setMsgID(id);
            row.setMsgType(XJMessage::MSGTYPE_COLLECT());
            row.setName(item.name);
            row.setType(item.type);
            if (!item.path.empty()) row.setPath(item.path);
            row.setStatus(item.status);
            XJDataHelper::insertAttach(row);
        }
        return collect;
    }

    // The controller pushed over an empty first board.
    template <class Controller>
    std::shared_ptr<Controller> open(std::shared_ptr<Controller> controller)
    {
        show(oskit::board::Board::board<oskit::board::Board>());
        stack->pushViewController_animated(controller, false);
        advance(0);
        return controller;
    }
};
