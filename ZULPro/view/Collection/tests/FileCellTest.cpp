// The file row of the local files and of the group file space, handed from one record to another.
#include <gtest/gtest.h>

#include "ZULPro/common/tests/ScreenPixels.h"
#include "ZULPro/view/Collection/FileCell_iPhone.h"
#include "ZULPro/view/Collection/tests/FavouritesScreenFixture.h"
#include "ZULPro/view/message/attach/FileTypeIcon.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/ui/UIImageDownloadCache.h"

using namespace oskit::ui;

namespace {

class FileCellTest : public FavouritesScreenFixture {
protected:
    void SetUp() override
    {
        FavouritesScreenFixture::SetUp();
        cache.clearMemory();
        cache.setFetcher([this](const std::string&, std::function<void(std::optional<UIImageDownloadCache::Bytes>)> done) {
            replies.push_back(std::move(done));
        });
    }

    void TearDown() override
    {
        cache.setFetcher(nullptr);
        oskit::MainQueue::runUntilIdle();
        FavouritesScreenFixture::TearDown();
    }

    static FileInfoModel file(const std::string& name, const std::string& thumbnail, bool folder = false)
    {
        FileInfoModel model;
        model.fileName = name;
        model.thumb_pic = thumbnail;
        model.isDirectory = folder;
        return model;
    }

    UIImageDownloadCache& cache = UIImageDownloadCache::shared();
    std::vector<std::function<void(std::optional<UIImageDownloadCache::Bytes>)>> replies;
};

// The thumbnail of the first record arrives after the row shows a record without one.
TEST_F(FileCellTest, AReusedRowNeverShowsTheThumbnailOfTheFileBefore)
{
    const auto red = UIImagePNGRepresentation(*UIImage::imageWithColor(UIColor::redColor(), {8, 8}));
    for (const auto& next : {file("notes.txt", ""), file("docs", "", true)}) {
        cache.clearMemory();
        auto row = std::make_shared<FileCell_iPhone>(CGRectMake(0, 0, 375, 64));
        row->setData(file("a.png", "http://web.example/a.png"));
        ASSERT_EQ(replies.size(), 1U);
        row->setData(next);
        replies.front()(red);
        replies.clear();
        oskit::MainQueue::runUntilIdle();
        const auto icon = next.isDirectory ? FileTypeIcon::folderIcon() : FileTypeIcon::iconForName(next.fileName);
        ASSERT_TRUE(row->iconView()->image());
        EXPECT_TRUE(screen_pixels::samePicture(*row->iconView()->image(), *icon)) << next.fileName;
    }
}

}  // namespace
