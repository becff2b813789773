/*
 * Checks the browser grid's measures and how a cell finds, loads and shows the picture of its
 * item. Configuring a cell starts work on a background queue whose outcome is shown on the main
 * queue, so the tests call finishLoading() before they look at a freshly loaded picture. A loaded
 * picture is stored in the item, which lets it be shown later without reading the file.
 */
#include "ZAVudeRIV/src/conf/core/ant/view/BrowseCollectionView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ZAVudeRIV/src/conf/core/ant/view/BrowseCollectionViewCell.h"
#include "oskit/foundation/GlobalQueue.h"
#include "oskit/foundation/MainQueue.h"
#include "testing/pictures/ReferencePictures.h"

using oskit::ui::CGSize;
using oskit::ui::UIColor;
using oskit::ui::UIImage;

namespace {

void WritePng(const std::filesystem::path& file, const UIColor& colour, CGSize size) {
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  const auto bytes = oskit::ui::UIImagePNGRepresentation(*UIImage::imageWithColor(colour, size));
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before a test reads it.
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::shared_ptr<CAntThumbnail> Item(int64_t module, std::string path, std::string name = "page") {
  auto item = std::make_shared<CAntThumbnail>();
  item->setModuleType(module);
  item->setFilePath(std::move(path));
  item->setName(std::move(name));
  return item;
}

class BrowseCollectionViewCellTest : public ::testing::Test {
 protected:
  // The icons differ in colour and shape so that a test can tell by pixel and size which one a
  // cell chose. The locator outlives the fixture unless TearDown() removes it.
  void SetUp() override {
    const auto bundle = std::filesystem::absolute("bundle");
    WritePng(bundle / "ZAVudeRIVBundle.bundle/img/docModule_ic_delete_normal.png", UIColor::redColor(), {20, 20});
    WritePng(bundle / "ZAVudeRIVBundle.bundle/img/docModule_ic_browse_default.png", UIColor::greenColor(), {40, 40});
    WritePng(bundle / "ZAVudeRIVBundle.bundle/img/docModule_ic_browse_loading.png", UIColor::grayColor(), {40, 20});
    UIImage::setResourceLocator([bundle](const std::string& name) -> std::optional<std::string> {
      const auto path = bundle / (name + ".png");
      return std::filesystem::exists(path) ? std::optional<std::string>(path.string()) : std::nullopt;
    });
    cell = std::make_shared<BrowseCollectionViewCell>(oskit::ui::CGRect{{0, 0}, {160, 120}});
  }
  void TearDown() override { UIImage::setResourceLocator(nullptr); }

  // Lets the picture be read on the background queue and shown on the main one.
  static void finishLoading() {
    // The order matters: background work posts its result to the main queue, so draining that one
    // first would find it empty.
    oskit::GlobalQueue::background().waitUntilAllOperationsAreFinished();
    oskit::MainQueue::runUntilIdle();
  }
  std::shared_ptr<UIImage> shown() const { return cell->imgView()->image(); }

  std::shared_ptr<BrowseCollectionViewCell> cell;
};

TEST(BrowseCollectionViewTest, ThreeItemsARowSlightlyTallerThanWide) {
  BrowseCollectionView grid({{0, 0}, {300, 600}});
  const auto& layout = grid.collectionViewLayout();
  EXPECT_EQ(layout.itemSize.width, 55);
  // The height is 1.1 times the width: 55 * 1.1 = 60.5.
  EXPECT_NEAR(layout.itemSize.height, 60.5, 1e-5);
  EXPECT_EQ(layout.sectionInset, (oskit::ui::UIEdgeInsets{40, 15, 40, 15}));
  EXPECT_EQ(layout.minimumLineSpacing, 40);
  EXPECT_EQ(layout.minimumInteritemSpacing, 15);
  // 18 is 2 + 16, flexible width and flexible height.
  EXPECT_EQ(grid.autoresizingMask(), 18u);
}

TEST_F(BrowseCollectionViewCellTest, EachKindOfItemGetsItsPicture) {
  struct Case {
    int64_t module;
    bool withFile;
    uint32_t colour;
    CGSize size;
  };
  WritePng("page.png", UIColor::blueColor(), {400, 300});
  // Pictures are scaled to fit 160 by 120 with their proportions kept: the 40 by 20 loading icon
  // becomes 160 by 80, the square default icon 120 by 120 and the 400 by 300 file 160 by 120.
  // Module 3 shows the default icon although it has a file; module 4 shows the loading icon when
  // it has none.
  for (const Case& c : {Case{2, false, 0xFFFFFF, {160, 90}}, Case{4, false, 0x808080, {160, 80}},
                        Case{4, true, 0x0000FF, {160, 120}}, Case{3, true, 0x00FF00, {120, 120}},
                        Case{12, false, 0x00FF00, {120, 120}}}) {
    cell->prepareForReuse();
    auto item = Item(c.module, c.withFile ? std::filesystem::absolute("page.png").string() : "", "Minutes.pdf");
    cell->configCellWithDataModel(item);
    finishLoading();
    ASSERT_TRUE(shown()) << c.module;
    EXPECT_EQ(shown()->colorAtPixel(1, 1).rgbHex(), c.colour) << c.module << c.withFile;
    EXPECT_EQ(shown()->size(), c.size) << c.module << c.withFile;
    EXPECT_TRUE(item->isGetImage());
    EXPECT_EQ(item->getImage(), shown());
    EXPECT_TRUE(testkit::ReferencePictures::viewMatches(*cell, "document_cell_" + std::to_string(c.module) +
                                                                   (c.withFile ? "_with_file" : "")));
  }
  EXPECT_EQ(cell->titleLabel()->text(), "Minutes.pdf");
}

TEST_F(BrowseCollectionViewCellTest, APictureIsReadOnceAndKeptOnTheItem) {
  WritePng("page.png", UIColor::blueColor(), {400, 300});
  auto item = Item(4, std::filesystem::absolute("page.png").string());
  cell->configCellWithDataModel(item);
  finishLoading();
  // With the file gone, the second display can come only from the item, and without
  // finishLoading() it has to happen within the configure call.
  std::filesystem::remove("page.png");
  cell->prepareForReuse();
  EXPECT_FALSE(shown());
  EXPECT_EQ(cell->titleLabel()->text(), "");
  cell->configCellWithDataModel(item);
  ASSERT_TRUE(shown()) << "shown at once from the item";
  EXPECT_EQ(shown()->colorAtPixel(1, 1).rgbHex(), 0x0000FFu);
}

TEST_F(BrowseCollectionViewCellTest, AnUnreadableFileShowsNothingAndIsTriedAgain) {
  auto item = Item(4, "missing.png");
  cell->configCellWithDataModel(item);
  finishLoading();
  EXPECT_FALSE(shown());
  EXPECT_FALSE(item->isGetImage());
}

TEST_F(BrowseCollectionViewCellTest, TheLayoutLeavesRoomForTheDeleteMarkAndPutsTheNameUnder) {
  cell->configCellWithDataModel(Item(2, ""));
  finishLoading();
  // The image view is inset by 10 on all sides, and the button is centred on its top right corner,
  // (150, 10). The name begins at 130, ten below the cell's height of 120, so it shows only while
  // the cell does not clip to its bounds.
  EXPECT_EQ(cell->imgView()->frame(), (oskit::ui::CGRect{{10, 10}, {140, 100}}));
  EXPECT_EQ(cell->deleteButton()->frame(), (oskit::ui::CGRect{{140, 0}, {20, 20}}));
  EXPECT_EQ(cell->titleLabel()->frame(), (oskit::ui::CGRect{{0, 130}, {160, 20}}));
  EXPECT_TRUE(cell->titleLabel()->superview() == cell->contentView().get());
}

TEST_F(BrowseCollectionViewCellTest, ACellGoneBeforeItsPictureLoadsIsLeftAlone) {
  auto item = Item(2, "");
  cell->configCellWithDataModel(item);
  // The cell goes while its work is still queued; that work must cope with this and leave the item
  // unmarked.
  cell.reset();
  finishLoading();
  EXPECT_FALSE(item->isGetImage());
}

}  // namespace
