/*
 * A real document engine, filled with three whiteboard pages and one shared picture, sits under
 * the document browser kit, which shows its grid inside a plain screen. Tests first set which
 * content the meeting is showing, then open the browser, since the list it opens on depends on
 * that. From there they pick items, tap delete buttons or post notifications by hand, and read the
 * result from the grid, the kit's item lists, the engine and one log of delegate messages. The
 * grid's tag tells which list is up: 0 for documents, 1 for whiteboard pages, 2 for the pages of a
 * shared document.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ZAVudeRIV/src/conf/core/ant/engine/CTBAntBusiness.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/IAntRoster.h"
#include "ZAVudeRIV/src/conf/engine/CTBConfBusiness.h"
#include "ZAVudeRIV/src/conf/engine/cfg/CConfCfg.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIDocBrowseModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/tests/RecordingAntDataTree.h"
#include "ZAVudeRIV/src/conf/tests/RecordingAntSink.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIImage.h"
#include "oskit/ui/UIViewController.h"

using oskit::ui::NSIndexPath;
using oskit::ui::UIView;
using Heard = std::vector<std::string>;

namespace {

// The engine, its presenter setting and the roster all use this one id, which makes the local user
// the presenter.
constexpr uint16_t kMe = 1;

// The roster knows a single presenter, kMe, and lets everyone annotate.
struct OneRoster : IAntRoster {
  bool IsPresenter(uint16_t uid) override { return uid == kMe; }
  bool MayAnnotate(uint16_t) override { return true; }
};

// The role is a plain flag. Flipping it reaches the browser once "notification_presenterchanged"
// is posted.
class PresenterConference : public CTBConfBusiness {
 public:
  bool IsMePresenter() override { return presenter; }
  bool presenter = true;
};

// Both delegate interfaces write into one log, so the order between them is tested too: the title
// has to come before the delete state, and that before the kind of list.
class BrowserEar : public TBUIDocBrowseDelegate, public TBUIDocBrowseDocInfoDelegate {
 public:
  void TBUIDocBrowseDelegate_DelDocsEnable(bool enable) override { heard.push_back(enable ? "del on" : "del off"); }
  void TBUIDocBrowseDelegate_DocOrPage(uint64_t which) override { heard.push_back(which ? "pages" : "documents"); }
  void TBUIDocBrowseDelegate_closeDocByReason(uint64_t reason) override {
    heard.push_back("closed " + std::to_string(reason));
  }
  void TBUIDocBrowseDocInfo(const std::string& title) override { heard.push_back("title " + title); }
  Heard heard;
};

// The presenter's own meeting: an engine over a recording tree, with three whiteboard pages
// and a shared picture, and the document browser over it inside a screen.
class TBUIDocBrowseModuleKitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folder);
    // The value of "Permissions" is itself JSON text inside a JSON string, which is why its quotes
    // are escaped a second time.
    ASSERT_EQ(cfg.ParseCfgInfo(R"([{"Permissions":"[{\"ModuleName\":\"documentSharing\",\"value\":2}]"}])"), 0);
    engine->SetSink(&sink);
    engine->SetConfCfg(&cfg);
    engine->SetRoster(&roster);
    engine->SetPresenter(kMe);
    engine->SetAntPermission(1);
    engine->SetLocalTempDirPath(folder.c_str());
    // These become pages 1 to 3 of module 2, document 1, the numbers that the tests pass to
    // show().
    for (int page = 0; page < 3; ++page) ASSERT_EQ(engine->AddWhiteboardPage(), CTBAntBusiness::kOk);
    const auto jpeg = oskit::ui::UIImageJPEGRepresentation(
        *oskit::ui::UIImage::imageWithColor(oskit::ui::UIColor::blueColor(), {80, 60}), 0.8);
    // The extra folder level lets a test check that the list shows "holiday.jpg" and not the path.
    const auto picture = folder / "sub" / "holiday.jpg";
    std::filesystem::create_directories(picture.parent_path());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before SharePicture is given its path.
    std::ofstream(picture, std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
    // Shared last, the picture is the second document: item 1 of the document list and index 1 for
    // GetDocInfo.
    ASSERT_EQ(engine->SharePicture(picture.c_str(), 80, 60), CTBAntBusiness::kOk);
    // The screen needs a real size, because layout and scrolling are checked against what is in
    // sight.
    screen->view()->setFrame({{0, 0}, {600, 800}});
    kit->setDocBrowseDelegate(ear);
    kit->setDocInfoDelegate(ear);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  // Three fields of the current sync info are replaced and the rest kept. Call it before open(),
  // which chooses its list and selected page from this.
  void show(int module, int docId, int pageId) {
    TBSYNCINFO info = engine->GetMySyncInfo();
    info.nModuleType = static_cast<int8_t>(module);
    info.nDocId = docId;
    info.nPageId = pageId;
    engine->SetMySyncInfo(info);
  }
  void open() { kit->setDocsBrowseParentView(screen->view()); }
  BrowseCollectionView& grid() const { return *kit->docsBrowseView(); }
  // The selection callback is called directly, so no touch or layout is involved and the item need
  // not be in sight.
  void pick(long item) {
    kit->collectionView_didSelectItemAtIndexPath(grid(), NSIndexPath::indexPathForItem_inSection(item, 0));
  }
  // Layout runs first, so that the cell exists even straight after a reload. The cast relies on
  // the grid using this one cell class.
  BrowseCollectionViewCell& cell(long item) const {
    grid().layoutSubviews();
    return static_cast<BrowseCollectionViewCell&>(
        *grid().cellForItemAtIndexPath(NSIndexPath::indexPathForItem_inSection(item, 0)));
  }
  // Unlike pick(), this goes through the cell's own button, so the wiring from the cell to the kit
  // is tested as well.
  void tapDelete(long item) const {
    cell(item).deleteButton()->sendActionsForControlEvents(oskit::ui::UIControlEventTouchUpInside);
  }
  // The ids come from the kit's list, not from the grid's cells, so they are current without a
  // layout.
  std::vector<int64_t> pageIds() const {
    std::vector<int64_t> ids;
    for (const auto& item : kit->thumbnailPageArray()) ids.push_back(item->pageId());
    return ids;
  }

  oskit::VirtualClockScope clock;
  std::filesystem::path folder = std::filesystem::temp_directory_path() / "doc-browser-meeting";
  // The engine is handed raw pointers to the roster, the sink and the configuration, and the
  // context to the conference and the engine. Declared in this order, each outlives whatever
  // points to it.
  OneRoster roster;
  RecordingAntSink sink;
  CConfCfg cfg;
  std::unique_ptr<CTBAntBusiness> engine =
      std::make_unique<CTBAntBusiness>(std::make_unique<RecordingAntDataTree>(), kMe, "presenter");
  PresenterConference conference;
  ConferenceContext context{&conference, engine.get()};
  std::shared_ptr<TBUIDocBrowseModuleKitImpl> kit = TBUIDocBrowseModuleKitImpl::initWithConfModule(&context);
  std::shared_ptr<oskit::ui::UIViewController> screen = std::make_shared<oskit::ui::UIViewController>();
  std::shared_ptr<BrowserEar> ear = std::make_shared<BrowserEar>();
};

TEST_F(TBUIDocBrowseModuleKitTest, OpensOnThePagesOfTheShownWhiteboardWithItsPageSelected) {
  // Page 2 of the whiteboard is shown, and it sits at index 1, hence the selected index below.
  show(2, 1, 2);
  open();
  EXPECT_EQ(grid().superview(), screen->view().get());
  EXPECT_EQ(grid().tag(), 1);
  EXPECT_EQ(grid().selectedIndex(), 1);
  EXPECT_EQ(pageIds(), (std::vector<int64_t>{1, 2, 3}));
  // A whiteboard page is named by its position counted from one, so index 2 is "3".
  EXPECT_EQ(kit->thumbnailPageArray()[2]->name(), "3");
  // A whiteboard has no title, so an empty one is sent, and still sent first.
  EXPECT_EQ(ear->heard, (Heard{"title ", "del on", "pages"}));
  ASSERT_EQ(kit->thumbnailDocArray().size(), 2u);
  EXPECT_EQ(kit->thumbnailDocArray()[1]->name(), "holiday.jpg") << "a shared file goes by its own name";
  EXPECT_TRUE(cell(1).isSelected());
  // The selected cell is marked by a picture border of width 4; the others have none.
  EXPECT_EQ(cell(1).imgView()->layer().borderWidth, 4);
  EXPECT_EQ(cell(0).imgView()->layer().borderWidth, 0);
}

// A long whiteboard opens scrolled to its shown page.
TEST_F(TBUIDocBrowseModuleKitTest, OpensScrolledToTheShownPageOfALongWhiteboard) {
  // 27 pages join the three from SetUp, making 30. Page 28 is then index 27.
  for (int page = 3; page < 30; ++page) ASSERT_EQ(engine->AddWhiteboardPage(), CTBAntBusiness::kOk);
  show(2, 1, 28);
  open();
  ASSERT_EQ(grid().selectedIndex(), 27);
  const auto shown = grid().frameForItemAtIndexPath(NSIndexPath::indexPathForItem_inSection(27, 0));
  // Partly visible is enough here; the page need not be wholly inside the bounds.
  EXPECT_TRUE(shown.intersects(grid().bounds())) << "the shown page is in sight";
}

TEST_F(TBUIDocBrowseModuleKitTest, OpensOnTheDocumentListWhenTheShownContentIsNotListed) {
  // Module 1, document 0 matches nothing in the list, so the browser falls back to the documents.
  show(1, 0, 0);
  open();
  EXPECT_EQ(grid().tag(), 0);
  // The three whiteboard pages are gathered in one entry, and the picture is the other.
  EXPECT_EQ(grid().numberOfItemsInSection(0), 2);
  EXPECT_EQ(ear->heard, (Heard{"title ", "del on", "documents"}));

  // Picking a document only opens its pages.
  ear->heard.clear();
  pick(1);
  EXPECT_EQ(grid().tag(), 2);
  EXPECT_EQ(grid().numberOfItemsInSection(0), 1);
  EXPECT_EQ(ear->heard, (Heard{"title holiday.jpg", "del off", "pages"}))
      << "shared documents are not deleted from their pages";
  EXPECT_FALSE(kit->thumbnailPageArray()[0]->filePath().empty()) << "the page shows its picture";

  kit->showAllDocuments();
  EXPECT_EQ(grid().tag(), 0);
}

TEST_F(TBUIDocBrowseModuleKitTest, PickingAPageShowsItToEverybodyAndSlidesTheBrowserAway) {
  show(2, 1, 1);
  open();
  ear->heard.clear();
  // Index 2 is page 3, and picking it changes the sync info that the engine holds.
  pick(2);
  EXPECT_EQ(engine->GetMySyncInfo().nPageId, 3);
  // Reason 1 goes with a picked page; a shown document that was removed closes the browser with
  // reason 2.
  EXPECT_EQ(ear->heard, (Heard{"closed 1"}));
  EXPECT_EQ(kit->docsBrowseView(), nullptr);
  EXPECT_TRUE(screen->view()->subviews().empty());

  // Amount changes after the browser closed are no longer heard.
  ear->heard.clear();
  oskit::NotificationCenter::defaultCenter().post("notification_presenterchanged");
  EXPECT_TRUE(ear->heard.empty());
}

TEST_F(TBUIDocBrowseModuleKitTest, InDeleteModeNothingIsPickedAndOnlyDeletableItemsOfferTheButton) {
  show(1, 0, 0);
  open();
  // delDocuments is a switch: this call enters delete mode, and the same call further down leaves
  // it.
  kit->delDocuments();
  ASSERT_TRUE(kit->isDeleteMode());
  pick(0);
  EXPECT_EQ(grid().tag(), 0) << "a document cannot be opened while deleting";
  EXPECT_FALSE(cell(0).deleteButton()->isHidden());
  EXPECT_EQ(cell(0).imgView()->layer().borderWidth, 4);
  kit->delDocuments();
  EXPECT_TRUE(cell(0).deleteButton()->isHidden());
}

TEST_F(TBUIDocBrowseModuleKitTest, DeletingAWhiteboardPageOrADocumentGoesAtOnceAndAllWhiteboardsOnlyWhenConfirmed) {
  show(2, 1, 1);
  open();
  kit->delDocuments();
  // The cells are rebuilt after the change of mode, so the delete button tapped next belongs to a
  // cell made for delete mode.
  grid().reloadData();
  // Index 1 is page 2. The pages left keep their ids 1 and 3 and are not renumbered.
  tapDelete(1);
  EXPECT_EQ(pageIds(), (std::vector<int64_t>{1, 3}));

  kit->showAllDocuments();
  grid().reloadData();
  // Item 0 stands for the whole whiteboard entry, so its deletion asks first, unlike that of a
  // single page.
  tapDelete(0);
  auto alert = std::dynamic_pointer_cast<oskit::ui::UIAlertController>(screen->presentedViewController());
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->alertTitle(), "确定删除所有白板？");
  ASSERT_EQ(alert->actions().size(), 2u);
  EXPECT_EQ(alert->actions()[0]->title(), "取消");
  alert->performAction(alert->actions()[0]);
  // Two pages are left because one of the three was deleted above.
  EXPECT_EQ(engine->GetPageCount(2, 1), 2u) << "cancelled: the whiteboards stay";

  // Cancelling does not end delete mode, so the same button can be tapped again without another
  // switch.
  tapDelete(0);
  alert = std::dynamic_pointer_cast<oskit::ui::UIAlertController>(screen->presentedViewController());
  ASSERT_TRUE(alert);
  // The second action is the confirming one, and it removes the remaining pages at once.
  alert->performAction(alert->actions()[1]);
  EXPECT_EQ(engine->GetPageCount(2, 1), 0u);

  // The shared picture goes without a question.
  grid().reloadData();
  // The position is worked out from the current count, since deleting the whiteboards may have
  // moved the picture.
  const long shared = grid().numberOfItemsInSection(0) - 1;
  ASSERT_EQ(kit->thumbnailDocArray()[size_t(shared)]->moduleType(), 4);
  // The id is read before the tap, because deleting the item changes the list it is read from.
  const auto sharedDoc = static_cast<uint32_t>(kit->thumbnailDocArray()[size_t(shared)]->docId());
  tapDelete(shared);
  EXPECT_EQ(engine->FindDSInfo(sharedDoc), nullptr);
  EXPECT_EQ(screen->presentedViewController(), nullptr) << "no question";
}

TEST_F(TBUIDocBrowseModuleKitTest, TheShownDocumentGoingAwayClosesTheBrowser) {
  TBANTLIB_DOCINFO shared;
  ASSERT_EQ(engine->GetDocInfo(1, &shared), CTBAntBusiness::kOk);
  show(4, shared.nDocId, 1);
  open();
  ASSERT_EQ(grid().tag(), 2);
  // Going back to the list and in again shows that the pages still count as those of the shown
  // document when opened by hand.
  kit->showAllDocuments();
  pick(1);  // opens the shown document's pages
  ear->heard.clear();
  // Update type 2 reports a removal. The module matches the open list but the id 99 does not, so
  // the kit has to compare both.
  Json::Value other(Json::objectValue);
  other["dic_key_module"] = 4;
  other["dic_key_docid"] = 99;
  other["dic_key_updateType"] = 2;
  oskit::NotificationCenter::defaultCenter().post("notification_docamountschanged", {}, other);
  EXPECT_TRUE(ear->heard.empty()) << "another document's removal leaves the pages";

  // The document leaves the engine before the notice is posted, so the kit already finds it gone
  // when it reacts.
  engine->DelDocShare(uint32_t(shared.nDocId));
  Json::Value gone = other;
  gone["dic_key_docid"] = shared.nDocId;
  oskit::NotificationCenter::defaultCenter().post("notification_docamountschanged", {}, gone);
  EXPECT_EQ(ear->heard, (Heard{"closed 2"}));
  EXPECT_EQ(kit->docsBrowseView(), nullptr);
}

TEST_F(TBUIDocBrowseModuleKitTest, LosingThePresenterRoleEndsDeleteMode) {
  show(1, 0, 0);
  open();
  kit->delDocuments();
  // The flag has to change before the notice, because the kit asks for the role when the notice
  // arrives.
  conference.presenter = false;
  ear->heard.clear();
  oskit::NotificationCenter::defaultCenter().post("notification_presenterchanged");
  EXPECT_FALSE(kit->isDeleteMode());
  // "del off" is the one message sent: the list stays open and is not announced again.
  EXPECT_EQ(ear->heard, (Heard{"del off"}));
  EXPECT_TRUE(cell(0).deleteButton()->isHidden());
}

TEST_F(TBUIDocBrowseModuleKitTest, ANewPageOfTheShownWhiteboardReloadsItsListAFifthOfASecondLater) {
  show(2, 1, 1);
  open();
  // Picking closes the browser and open() brings it back, so the delayed reload is checked on a
  // reopened browser.
  pick(0);
  open();
  ASSERT_EQ(engine->AddWhiteboardPage(), CTBAntBusiness::kOk);
  Json::Value added(Json::objectValue);
  added["dic_key_module"] = 2;
  added["dic_key_docid"] = 1;
  added["dic_key_pageid"] = 4;
  added["dic_key_updateType"] = 1;
  oskit::NotificationCenter::defaultCenter().post("notification_pageamountschanged", {}, added);
  // The reload is due 200 ms after the notice. At 199 ms the list still has three pages, and one
  // more millisecond brings the fourth.
  oskit::MainQueue::advanceBy(199);
  EXPECT_EQ(pageIds().size(), 3u);
  oskit::MainQueue::advanceBy(1);
  EXPECT_EQ(pageIds(), (std::vector<int64_t>{1, 2, 3, 4}));

  // Module 4 is not the one on screen, so no reload may even be scheduled; the pending call is
  // looked up by its name.
  added["dic_key_module"] = 4;
  oskit::NotificationCenter::defaultCenter().post("notification_pageamountschanged", {}, added);
  EXPECT_FALSE(oskit::MainQueue::hasPerform(kit.get(), "p_reloadData"));
}

// Over the document list, the first page change after documents came or went shows; later ones
// wait for the next change of documents.
TEST_F(TBUIDocBrowseModuleKitTest, TheDocumentListFollowsTheFirstPageChangeAfterDocumentsChanged) {
  show(1, 0, 0);
  open();
  ASSERT_EQ(grid().tag(), 0);
  // The entry is looked up afresh on each call, so the value is current even if the list was
  // rebuilt.
  auto whiteboardPage = [&] { return kit->thumbnailDocArray().at(0)->curPageId(); };
  Json::Value document(Json::objectValue);
  // The engine has no document 77; what matters here is that the notice lets the next page change
  // through.
  document["dic_key_module"] = 4;
  document["dic_key_docid"] = 77;
  document["dic_key_updateType"] = 1;
  oskit::NotificationCenter::defaultCenter().post("notification_docamountschanged", {}, document);
  Json::Value page(Json::objectValue);
  page["dic_key_module"] = 2;
  page["dic_key_docid"] = 1;
  page["dic_key_updateType"] = 1;
  // Page 4 comes first after the document notice and updates the entry. Page 5 follows with no
  // such notice in between, so the entry still says 4.
  for (const int64_t added : {4, 5}) {
    ASSERT_EQ(engine->AddWhiteboardPage(), CTBAntBusiness::kOk);
    // The cast picks jsoncpp's own 64-bit integer type for the value.
    page["dic_key_pageid"] = Json::Int64(added);
    oskit::NotificationCenter::defaultCenter().post("notification_pageamountschanged", {}, page);
  }
  EXPECT_EQ(whiteboardPage(), 4);
}

// Becoming the presenter over a whiteboard's pages offers deleting them; over a shared
// picture's pages it does not.
TEST_F(TBUIDocBrowseModuleKitTest, GainingThePresenterRoleOffersDeletingWhiteboardPages) {
  conference.presenter = false;
  show(2, 1, 1);
  open();
  ASSERT_GE(grid().tag(), 1) << "the whiteboard's pages";
  // The screen's button that deletes the browser's items.
  const auto del = std::make_shared<oskit::ui::UIButton>();
  // The button belongs to the screen and is only lent to the grid, which hides or shows it.
  grid().setDelButton(del);
  // With the presenter flag still false, this notice has to hide the button. That gives the later
  // check a known start.
  oskit::NotificationCenter::defaultCenter().post("notification_presenterchanged");
  ASSERT_TRUE(del->isHidden());
  conference.presenter = true;
  oskit::NotificationCenter::defaultCenter().post("notification_presenterchanged");
  EXPECT_FALSE(del->isHidden());

  TBANTLIB_DOCINFO shared;
  ASSERT_EQ(engine->GetDocInfo(1, &shared), CTBAntBusiness::kOk);
  show(4, shared.nDocId, 1);
  open();
  grid().setDelButton(del);
  oskit::NotificationCenter::defaultCenter().post("notification_presenterchanged");
  // The button was visible over the whiteboard, so being hidden now means it was really taken
  // away.
  EXPECT_TRUE(del->isHidden());
}

// Opening a document's pages shows the screen's delete button exactly when the presenter may
// delete them (a whiteboard's), whatever the list shown before left it.
TEST_F(TBUIDocBrowseModuleKitTest, OpeningADocumentsPagesShowsTheDeleteButtonOnlyOverAWhiteboard) {
  TBANTLIB_DOCINFO shared;
  ASSERT_EQ(engine->GetDocInfo(1, &shared), CTBAntBusiness::kOk);
  show(2, 1, 1);
  open();
  const auto del = std::make_shared<oskit::ui::UIButton>();
  grid().setDelButton(del);
  struct Opening {
    int module, docId;
    bool offered;
  };
  // The expected state flips from row to row, so a button left as the previous list had it would
  // fail.
  const Opening openings[] = {{4, shared.nDocId, false}, {2, 1, true}, {4, shared.nDocId, false}};
  for (const Opening& opening : openings) {
    SCOPED_TRACE(opening.module);
    show(opening.module, opening.docId, 1);
    // The browser is opened again without being closed, and the button set once on the grid still
    // has to follow.
    open();
    ASSERT_GE(grid().tag(), 1) << "the document's pages";
    EXPECT_EQ(!del->isHidden(), opening.offered);
  }
}

// A question left open when the browser goes deletes nothing when answered.
TEST_F(TBUIDocBrowseModuleKitTest, AQuestionAnsweredAfterTheBrowserWentDeletesNothing) {
  show(1, 0, 0);
  open();
  kit->delDocuments();
  grid().reloadData();
  tapDelete(0);
  auto alert = std::dynamic_pointer_cast<oskit::ui::UIAlertController>(screen->presentedViewController());
  ASSERT_TRUE(alert);
  // This releases the fixture's hold on the kit while the alert is kept alive by the local
  // pointer. The confirming action then runs without a kit and must leave the three pages in
  // place.
  kit.reset();
  alert->performAction(alert->actions()[1]);
  EXPECT_EQ(engine->GetPageCount(2, 1), 3u);
}

TEST_F(TBUIDocBrowseModuleKitTest, WithoutAnEngineTheGridIsEmptyAndHearsNothing) {
  // The conference still calls the user presenter; just the engine is missing.
  ConferenceContext bare{&conference, nullptr};
  auto lonely = TBUIDocBrowseModuleKitImpl::initWithConfModule(&bare);
  lonely->setDocBrowseDelegate(ear);
  lonely->setDocsBrowseParentView(screen->view());
  // A grid is still built, so the screen gets a view with no items.
  ASSERT_TRUE(lonely->docsBrowseView());
  EXPECT_EQ(lonely->docsBrowseView()->numberOfItemsInSection(0), 0);
  oskit::NotificationCenter::defaultCenter().post("notification_presenterchanged");
  EXPECT_TRUE(ear->heard.empty());
  // unInitModule has to take the grid away even though it never had an engine to read from.
  lonely->unInitModule();
  EXPECT_EQ(lonely->docsBrowseView(), nullptr);
}

}  // namespace
