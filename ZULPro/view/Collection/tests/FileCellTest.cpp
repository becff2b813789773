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

// Puts a fetcher into the shared image cache that answers nothing and only keeps each callback. A
// test can so decide when a thumbnail arrives, including after the row has moved on to another
// record.
class FileCellTest : public FavouritesScreenFixture {
protected:
    void SetUp() override
    {
        FavouritesScreenFixture::SetUp();
        // The cache is shared by the whole process. A picture left over from an earlier test could
        // be served without a fetch, and no callback would be recorded.
        cache.clearMemory();
        cache.setFetcher([this](const std::string&, std::function<void(std::optional<UIImageDownloadCache::Bytes>)> done) {
            replies.push_back(std::move(done));
        });
    }

    void TearDown() override
    {
        // The fetcher captures this fixture, so it is removed before the fixture goes away. Work
        // still queued then runs while the fixture exists.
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
    // The two records take different routes to their icon: one by file name, the other through the
    // folder icon.
    for (const auto& next : {file("notes.txt", ""), file("docs", "", true)}) {
        // Both passes use the same thumbnail address. Without clearing, the picture delivered in
        // the first pass could satisfy the second, and the expected single request would be
        // missing.
        cache.clearMemory();
        auto row = std::make_shared<FileCell_iPhone>(CGRectMake(0, 0, 375, 64));
        row->setData(file("a.png", "http://web.example/a.png"));
        ASSERT_EQ(replies.size(), 1U);
        row->setData(next);
        // The answer to the first record's request comes only now, when the row already shows the
        // next record.
        replies.front()(red);
        replies.clear();
        // Drains the main queue so that a late picture has had its chance to reach the row.
        // Checking earlier could pass without testing anything.
        oskit::MainQueue::runUntilIdle();
        const auto icon = next.isDirectory ? FileTypeIcon::folderIcon() : FileTypeIcon::iconForName(next.fileName);
        ASSERT_TRUE(row->iconView()->image());
        EXPECT_TRUE(screen_pixels::samePicture(*row->iconView()->image(), *icon)) << next.fileName;
    }
}

// The second line reads size, "from", creator, left to right; a folder has no size and a file
// nobody is named for has no "from". One row is reused across the cases, as the list does.
TEST_F(FileCellTest, TheSecondLineShowsTheSizeAndTheCreatorSideBySide)
{
    struct Case {
        FileInfoModel model;
        bool sizeShown;
        bool fromShown;
    };
    auto withCreator = [](FileInfoModel model, const std::string& creator) {
        // The folder gets a size as well, so its hidden size label follows from being a folder and
        // not from a size of zero.
        model.fileSize = 1536;
        model.create_user_name = creator;
        return model;
    };
    const Case cases[] = {
        {withCreator(file("notes.txt", ""), "Bob Baker"), true, true},
        {withCreator(file("plain.txt", ""), ""), true, false},
        {withCreator(file("docs", "", true), "Bob Baker"), false, true},
        {withCreator(file("again.txt", ""), "Carol Cole"), true, true},
    };
    // The order of the cases matters for this one row: "from" is hidden by the second case and
    // must return in the third, and the size is hidden by the third and must return in the fourth.
    auto row = std::make_shared<FileCell_iPhone>(CGRectMake(0, 0, 375, 64));
    for (const auto& item : cases) {
        row->setData(item.model);
        row->layoutIfNeeded();
        const auto& name = item.model.fileName;
        EXPECT_EQ(!row->sizeLabel()->isHidden(), item.sizeShown) << name;
        EXPECT_EQ(!row->fromLabel()->isHidden(), item.fromShown) << name;
        const CGRect size = row->sizeLabel()->frame();
        const CGRect from = row->fromLabel()->frame();
        const CGRect creator = row->creatorLabel()->frame();
        // The size label keeps its left edge at 65 even when hidden. Its width is then 0, so
        // "from" may start right there.
        EXPECT_DOUBLE_EQ(size.origin.x, 65) << name;
        EXPECT_EQ(size.size.width > 0, item.sizeShown) << name << " the size is as wide as its text";
        EXPECT_GE(from.origin.x, size.maxX()) << name;
        if (item.fromShown) {
            EXPECT_EQ(row->creatorLabel()->text(), item.model.create_user_name) << name;
            EXPECT_GT(from.size.width, 0) << name;
            EXPECT_GE(creator.origin.x, from.maxX()) << name;
            EXPECT_GT(creator.size.width, 0) << name;
        }
    }
}

}  // namespace
