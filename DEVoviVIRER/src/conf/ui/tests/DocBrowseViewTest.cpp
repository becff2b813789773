// The document browser over the document-browse kit of the SDK: its bar and container as shown,
// the kit's callbacks on the bar's buttons, the presses handed to the kit, and both ways of
// closing it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "DEVoviVIRER/src/conf/ui/docBrowse/DocBrowseView.h"
#include "DEVoviVIRER/src/conf/ui/tests/AntUiFixture.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIDocBrowseModuleKitImpl.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "oskit/ui/UITestDriver.h"
#include "testing/pictures/ReferencePictures.h"

using oskit::ui::CGRect;
using oskit::ui::UIColor;

namespace doc_browse_test {

const UIColor kBar = UIColor::colorWithRed_green_blue_alpha(0.1, 0.2, 0.6, 1);
const UIColor kGrid = UIColor::colorWithRed_green_blue_alpha(0.9, 0.85, 0.6, 1);

struct Owner : closeDocBrowseViewButtonClickDelegate {
  void closeDocBrowseView() override {
    ++closes;
    if (browser) {
      browser->removeFromSuperview();
      browser.reset();
    }
  }
  std::shared_ptr<DocBrowseView> browser;
  int closes = 0;
};

class DocBrowseViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sdk.ok());
    kit = ZAVudeRiv::shareInstance().docbrowseUIModuleKit();
    ASSERT_NE(kit, nullptr);
    screen->setFrame({{0, 0}, {1024, 724}});
    Show();
  }

  void Show() {
    owner->browser = DocBrowseView::init();
    owner->browser->setDelegate(owner);
    owner->browser->showDocBrowseViewWithParent(screen);
  }
  DocBrowseView& Browser() { return *owner->browser; }

  oskit::VirtualClockScope clock;
  ant_ui_test::BundlePictures pictures{{
      {"nav_bg_horizontal", {{8, 8}, kBar}},
      {"docModule_bg_ro_browse", {{8, 8}, kGrid}},
  }};
  ant_ui_test::SdkKits sdk;
  TBUIDocBrowseModuleKitImpl* kit = nullptr;
  std::shared_ptr<oskit::ui::UIView> screen = std::make_shared<oskit::ui::UIView>();
  std::shared_ptr<Owner> owner = std::make_shared<Owner>();
};

TEST_F(DocBrowseViewTest, TheBrowserSlidesUpOverItsParentWithItsBarAboveTheKitsGrid) {
  EXPECT_EQ(Browser().superview(), screen.get());
  EXPECT_EQ(Browser().frame(), (CGRect{{0, 0}, {1024, 724}}));
  EXPECT_EQ(Browser().navigationBar()->frame(), (CGRect{{0, 0}, {1024, 44}}));
  EXPECT_EQ(Browser().closeButton()->frame(), (CGRect{{20, 0}, {44, 44}}));
  EXPECT_EQ(Browser().delButton()->frame(), (CGRect{{1024 - 132, 0}, {44, 44}}));
  EXPECT_EQ(Browser().docButton()->frame(), (CGRect{{1024 - 64, 0}, {44, 44}}));
  auto grid = kit->docsBrowseView();
  ASSERT_NE(grid, nullptr);
  ASSERT_NE(grid->superview(), nullptr);
  EXPECT_EQ(grid->superview()->superview(), &Browser());
  EXPECT_EQ(grid->superview()->frame(), (CGRect{{0, 44}, {1024, 680}}));
  EXPECT_FALSE(Browser().isDeleted());

  auto drawn = ant_ui_test::Drawn(*screen, "doc-browse-shown");
  EXPECT_TRUE(testkit::ReferencePictures::viewMatches(*screen, "doc_browse_shown"));
  EXPECT_TRUE(ant_ui_test::Near(drawn->colorAtPixel(512, 20), kBar))
      << ant_ui_test::Describe(drawn->colorAtPixel(512, 20));
  // Below the bar, the kit's grid shows the browser's own background.
  EXPECT_TRUE(ant_ui_test::Near(drawn->colorAtPixel(512, 400), kGrid))
      << ant_ui_test::Describe(drawn->colorAtPixel(512, 400));

  // Every reload of the kit names the document again: one title, placed in the middle of the bar.
  for (const std::string title : {"Whiteboard", "Quarterly report.pdf"}) Browser().TBUIDocBrowseDocInfo(title);
  int titles = 0;
  for (const auto& view : Browser().navigationBar()->subviews()) titles += view == Browser().titleLabel();
  EXPECT_EQ(titles, 1);
  EXPECT_EQ(Browser().titleLabel()->text(), "Quarterly report.pdf");
  EXPECT_EQ(Browser().titleLabel()->frame(), (CGRect{{(1024 - 300) / 2.0, -3}, {300, 50}}));
}

TEST_F(DocBrowseViewTest, TheKitsModeAndDeleteRightDriveTheBarsButtons) {
  struct Mode {
    uint64_t which;
    bool backHidden;
  };
  // From shown: the list hides the way back, the pages show it, anything else leaves it.
  for (const Mode& mode : std::vector<Mode>{{0, true}, {7, true}, {1, false}, {2, false}, {0, true}}) {
    Browser().TBUIDocBrowseDelegate_DocOrPage(mode.which);
    EXPECT_EQ(Browser().docButton()->isHidden(), mode.backHidden) << mode.which;
  }

  // Two presses of delete bring the view and the kit back to where they were.
  Browser().TBUIDocBrowseDelegate_DelDocsEnable(true);
  const bool kitBefore = kit->isDeleteMode();
  ASSERT_TRUE(oskit::ui::UITestDriver::tap(*Browser().delButton()));
  EXPECT_TRUE(Browser().isDeleted());
  EXPECT_TRUE(Browser().delButton()->isSelected());
  EXPECT_NE(kit->isDeleteMode(), kitBefore);
  ASSERT_TRUE(oskit::ui::UITestDriver::tap(*Browser().delButton()));
  EXPECT_FALSE(Browser().isDeleted());
  EXPECT_FALSE(Browser().delButton()->isSelected());
  EXPECT_EQ(kit->isDeleteMode(), kitBefore);

  // Deleting no longer allowed while on: the button goes and shows unselected when it returns.
  ASSERT_TRUE(oskit::ui::UITestDriver::tap(*Browser().delButton()));
  Browser().TBUIDocBrowseDelegate_DelDocsEnable(false);
  EXPECT_TRUE(Browser().delButton()->isHidden());
  EXPECT_FALSE(Browser().isDeleted());
  Browser().TBUIDocBrowseDelegate_DelDocsEnable(true);
  EXPECT_FALSE(Browser().delButton()->isHidden());
  EXPECT_FALSE(Browser().delButton()->isSelected());

  // Back to the list is the kit's.
  kit->docsBrowseView()->setTag(2);
  Browser().TBUIDocBrowseDelegate_DocOrPage(TBUIDocBrowseDelegate::kShowsPages);
  ASSERT_TRUE(oskit::ui::UITestDriver::tap(*Browser().docButton()));
  EXPECT_EQ(kit->docsBrowseView()->tag(), 0);
}

// What the kit itself reports reaches the browser: leaving the pages for the list gives the
// list's title in place of the page's, hides the way back, and a participant who is not presenter may not delete.
TEST_F(DocBrowseViewTest, TheKitsOwnReportsReachTheBar) {
  Browser().TBUIDocBrowseDelegate_DocOrPage(TBUIDocBrowseDelegate::kShowsPages);
  Browser().TBUIDocBrowseDelegate_DelDocsEnable(true);
  Browser().TBUIDocBrowseDocInfo("a page");
  ASSERT_FALSE(Browser().docButton()->isHidden());
  ASSERT_FALSE(Browser().delButton()->isHidden());
  kit->docsBrowseView()->setTag(1);

  kit->showAllDocuments();
  EXPECT_TRUE(Browser().docButton()->isHidden());
  EXPECT_TRUE(Browser().delButton()->isHidden());
  ASSERT_NE(Browser().titleLabel(), nullptr);
  EXPECT_NE(Browser().titleLabel()->text(), "a page");
}

TEST_F(DocBrowseViewTest, TheKitClosesItForAReasonAndTheUserWithTheCloseButton) {
  Browser().TBUIDocBrowseDelegate_closeDocByReason(0);
  EXPECT_EQ(owner->closes, 0);
  ASSERT_NE(owner->browser, nullptr);
  std::weak_ptr<DocBrowseView> first = owner->browser;
  Browser().TBUIDocBrowseDelegate_closeDocByReason(TBUIDocBrowseDelegate::kClosedPagePicked);
  EXPECT_EQ(owner->closes, 1);
  EXPECT_TRUE(first.expired());

  // A browser opened after it gets the kit's same grid, moved into its own container.
  auto grid = kit->docsBrowseView();
  Show();
  EXPECT_EQ(kit->docsBrowseView(), grid);
  EXPECT_EQ(grid->superview()->superview(), &Browser());
  std::weak_ptr<DocBrowseView> second = owner->browser;
  auto bar = Browser().navigationBar();
  ASSERT_TRUE(oskit::ui::UITestDriver::tap(*Browser().closeButton()));
  EXPECT_EQ(owner->closes, 2);
  EXPECT_TRUE(second.expired());
  EXPECT_EQ(bar->superview(), nullptr);
  EXPECT_TRUE(screen->subviews().empty());
}

}  // namespace doc_browse_test
