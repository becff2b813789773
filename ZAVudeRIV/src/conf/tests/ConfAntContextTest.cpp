/*
 * Checks how the conference context turns engine pages and sync records into what the drawing
 * board shows. An in-memory meeting answers the context's queries, and a fixture joins meeting,
 * context and view container. A test usually adds a page, shows it through a sync record, fires
 * engine events and then inspects sizes, scale, the synchronised rectangle or single pixels. Page
 * data must be in the meeting before the event that makes the context read it. Engine page sizes
 * and rectangles use 15 units per point, so 28800 by 16200 is the standard page of 1920 by 1080.
 */
#include "ZAVudeRIV/src/conf/core/ant/module/ConfAntContext.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "ZAVudeRIV/src/conf/core/ant/view/ShareDataContainer.h"
#include "ZAVudeRIV/src/conf/engine/CTBConfBusiness.h"
#include "ZAVudeRIV/src/conf/tests/AntDrawingSupport.h"
#include "oskit/foundation/VirtualClockScope.h"

using antdrawing::IsClear;
using antdrawing::Stroke;
using oskit::ui::CGPoint;
using oskit::ui::CGRect;
using oskit::ui::CGSize;
using oskit::ui::UIColor;
using oskit::ui::UIImage;

namespace {

// Lets a test set the permission mask directly, without a running conference.
class PermissionedConference : public CTBConfBusiness {
 public:
  uint32_t GetMyPermission() override { return permission; }
  uint32_t permission = 0;
};

// The engine's pages of one meeting, as the conference context hands them out.
class MeetingPages : public ConferenceContext {
 public:
  MeetingPages() : ConferenceContext(&conference, nullptr) {}

  // Everything the context can ask about one page. Pictures are file paths keyed by step, and a
  // step without an entry means no picture.
  struct Page {
    TBANTLIB_PAGEINFO info;
    std::map<int8_t, std::string> pictures;
    std::vector<std::shared_ptr<const CAntObjPdu>> strokes;
    std::vector<TBANTLIB_WBBGPICINFO> whiteboardPictures;
  };

  // Adding a key again resizes the existing page and keeps its strokes and pictures. The reference
  // stays valid while more pages are added, because std::map does not move its elements, and tests
  // rely on that.
  Page& addPage(int32_t module, int32_t docId, int32_t pageId, int32_t width = 28800, int32_t height = 16200) {
    Page& page = pages[{module, docId, pageId}];
    page.info.nPageId = pageId;
    page.info.nWidth = width;
    page.info.nHeight = height;
    return page;
  }

  TBSYNCINFO mySyncInfo() override { return shown; }
  CAntPage* pageHandleByPageIdWithModule_DocId_PageId(int32_t module, int32_t docId, int32_t pageId) override {
    auto found = pages.find({module, docId, pageId});
    // The handle is the address of the map entry in the guise of a CAntPage. It may only be turned
    // back by of(), never used as a real CAntPage, and it lasts as long as the entry.
    return found == pages.end() ? nullptr : reinterpret_cast<CAntPage*>(&found->second);
  }
  int pageInfoByHandle_PageInfo(CAntPage* page, TBANTLIB_PAGEINFO* info) override {
    // Non-zero reports failure, and info is then left as it was.
    if (!page || !info) return 1;
    *info = of(page).info;
    return 0;
  }
  std::optional<std::string> pageBgPicByStepId_StepId(CAntPage* page, int8_t step) override {
    if (!page || !of(page).pictures.count(step)) return std::nullopt;
    return of(page).pictures.at(step);
  }
  std::vector<std::shared_ptr<const CAntObjPdu>> pageStrokesWithModule_DocId_PageId(int32_t module, int32_t docId,
                                                                                    int32_t pageId) override {
    // Counts each query, found or not, so a test can prove that a page was not loaded again.
    ++strokeReads;
    auto found = pages.find({module, docId, pageId});
    return found == pages.end() ? std::vector<std::shared_ptr<const CAntObjPdu>>() : found->second.strokes;
  }
  std::vector<TBANTLIB_WBBGPICINFO> pageWBBgPicsWithModule_DocId_PageId(int32_t module, int32_t docId,
                                                                        int32_t pageId) override {
    auto found = pages.find({module, docId, pageId});
    return found == pages.end() ? std::vector<TBANTLIB_WBBGPICINFO>() : found->second.whiteboardPictures;
  }

  static Page& of(CAntPage* page) { return *reinterpret_cast<Page*>(page); }

  PermissionedConference conference;
  TBSYNCINFO shown;
  std::map<std::tuple<int32_t, int32_t, int32_t>, Page> pages;
  int strokeReads = 0;
};

// Packs a record the way the context reads it: the step in byValue1 and the rectangle's left, top,
// right and bottom in nValue2 to nValue5. Without a rectangle all four are zero, which has no
// positive size and so means the whole page.
TBSYNCINFO Sync(int8_t module, int32_t docId, int32_t pageId, int8_t step = 0, tagRECT rect = {}) {
  TBSYNCINFO info;
  info.nModuleType = module;
  info.nDocId = docId;
  info.nPageId = pageId;
  info.byValue1 = step;
  info.nValue2 = rect.left;
  info.nValue3 = rect.top;
  info.nValue4 = rect.right;
  info.nValue5 = rect.bottom;
  return info;
}

std::string WritePng(const std::string& name, const UIColor& colour, CGSize size) {
  const auto bytes = oskit::ui::UIImagePNGRepresentation(*UIImage::imageWithColor(colour, size));
  // The temporary stream closes at the end of this statement, so the file is complete before its
  // path is returned.
  std::ofstream(name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return std::filesystem::absolute(name).string();
}

class ConfAntContextTest : public ::testing::Test {
 protected:
  // The container needs its frame and its data views before layout, and the board must exist
  // before the context receives it. The 1024 by 768 frame is the basis of the zoom figures in the
  // tests.
  void SetUp() override {
    container->setFrame({{0, 0}, {1024, 768}});
    container->addDataViews();
    container->layoutSubviews();
    context.setShareDataBoardView(board());
  }

  const std::shared_ptr<ShareDataBoardView>& board() const { return container->shareDataBoardView(); }
  // Looked up on every call, so a test gets the view that is current after the latest event.
  TBShareDataView& page() const { return *board()->currentView(); }
  // Presenter moves from what is shown to the record.
  void show(const TBSYNCINFO& info) {
    const TBSYNCINFO old = meeting.shown;
    // The meeting already holds the new record when the event fires, so a context that asks for it
    // during the event does not see the old one.
    meeting.shown = info;
    context.TbAntSink_OnSyncInfoChanged_OldSyncInfo(info, old);
  }
  // Reads the stroke layer alone, without page picture or whiteboard pictures. A page must have
  // been shown first, since until then the annotation context is null.
  UIColor strokePixel(int x, int y) const {
    return antdrawing::PixelAt(*static_cast<AnnotationDelegateImpl*>(page().annotationDelegate())->annotationContext(),
                               x, y);
  }

  oskit::VirtualClockScope clock;
  MeetingPages meeting;
  // Declared after the meeting it points to, and therefore destroyed before it.
  ConfAntContext context{&meeting};
  std::shared_ptr<ShareDataContainer> container = std::make_shared<ShareDataContainer>();
};

TEST_F(ConfAntContextTest, AWhiteboardShowsItsWholePageOrThePresentersRectangle) {
  meeting.addPage(2, 1, 1);
  show(Sync(2, 1, 1));
  EXPECT_EQ(page().size(), (CGSize{1920, 1080}));
  EXPECT_EQ(page().scale(), 1);
  EXPECT_EQ(board()->synchronisedRect(), (CGRect{{0, 0}, {1920, 1080}}));
  EXPECT_TRUE(page().isPageTurn());
  EXPECT_EQ(page().bgLayer()->backgroundColor, UIColor::whiteColor());

  // At 15 units per point the origin is 1500 / 15 = 100 and 750 / 15 = 50, and the size is 28800 /
  // 15 = 1920 by 16200 / 15 = 1080.
  show(Sync(2, 1, 1, 0, {1500, 750, 30300, 16950}));
  EXPECT_EQ(board()->synchronisedRect(), (CGRect{{100, 50}, {1920, 1080}}));
}

TEST_F(ConfAntContextTest, AShowRectangleWithoutAPositiveSizeShowsTheWholePage) {
  meeting.addPage(2, 1, 1);
  show(Sync(2, 1, 1, 0, {1500, 750, 30300, 16950}));
  const CGRect kept = board()->synchronisedRect();
  board()->setZoomEnabled(false);  // as on an application share nobody annotates
  // The width decides the fit: 1024 / 1920 is about 0.53, less than 768 / 1080, about 0.71.
  const double fit = 1024.0 / 1920;
  // The first rectangle is reversed. In the other two, right minus left or bottom minus top does
  // not fit in 32 bits: INT32_MIN - INT32_MAX would wrap to +1 and pass for a positive size.
  for (const tagRECT& hostile : {tagRECT{30300, 16950, 1500, 750}, tagRECT{INT32_MAX, 0, INT32_MIN, 15000},
                                 tagRECT{0, INT32_MAX, 15000, INT32_MIN}}) {
    show(Sync(2, 1, 1, 0, hostile));
    EXPECT_NEAR(board()->zoomScale(), fit, 1e-9) << hostile.left << "," << hostile.top;
    EXPECT_EQ(board()->contentOffset(), (CGPoint{0, 0}));
    EXPECT_EQ(board()->synchronisedRect(), kept) << "the last good rectangle stays";
  }
}

TEST_F(ConfAntContextTest, DocumentPagesLargerThanTheStandardPageAreFittedIntoIt) {
  // 57600 by 32400 units are 3840 by 2160 points, twice the standard page each way, hence the
  // scale of 0.5 below. The presenter's rectangle shrinks by the same factor.
  MeetingPages::Page& large = meeting.addPage(4, 7, 1, 57600, 32400);
  large.pictures[0] = WritePng("large.png", UIColor::blueColor(), {3840, 2160});
  show(Sync(4, 7, 1, 0, {0, 0, 57600, 32400}));
  EXPECT_EQ(page().scale(), 0.5);
  EXPECT_EQ(page().size(), (CGSize{1920, 1080}));
  EXPECT_EQ(board()->synchronisedRect(), (CGRect{{0, 0}, {1920, 1080}}));
  ASSERT_TRUE(page().image());
  // The ratio uses the page's size before fitting: 3840 points over 3840 pixels.
  EXPECT_EQ(page().image()->backgroundScale(), 1);
  EXPECT_EQ(page().bgLayer()->backgroundColor, UIColor::clearColor());

  // 960 by 720 points is below the standard page, and such a page keeps its size instead of being
  // enlarged. Its picture is 480 wide, so the ratio is 960 / 480 = 2.
  MeetingPages::Page& small = meeting.addPage(4, 7, 2, 14400, 10800);
  small.pictures[0] = WritePng("small.png", UIColor::redColor(), {480, 360});
  show(Sync(4, 7, 2));
  EXPECT_EQ(page().scale(), 1);
  EXPECT_EQ(page().size(), (CGSize{960, 720}));
  EXPECT_EQ(page().image()->backgroundScale(), 2) << "the picture's size to the page's";
  EXPECT_EQ(board()->synchronisedRect(), (CGRect{{0, 0}, {960, 720}}));
}

TEST_F(ConfAntContextTest, MovingTheRectangleOnTheSamePageReloadsNothing) {
  MeetingPages::Page& doc = meeting.addPage(4, 7, 1, 14400, 10800);
  doc.pictures[0] = WritePng("page.png", UIColor::redColor(), {960, 720});
  show(Sync(4, 7, 1));
  const auto picture = page().image();
  const int reads = meeting.strokeReads;
  // Cleared by hand, so the check at the end proves that a move within the same page sets it
  // again.
  page().setIsPageTurn(false);
  // The size is (7500 - 1500) / 15 = 400 by (6000 - 1500) / 15 = 300, at 100, 100.
  show(Sync(4, 7, 1, 0, {1500, 1500, 7500, 6000}));
  EXPECT_EQ(page().image(), picture);
  EXPECT_EQ(meeting.strokeReads, reads);
  EXPECT_EQ(board()->synchronisedRect(), (CGRect{{100, 100}, {400, 300}}));
  EXPECT_TRUE(page().isPageTurn());
}

TEST_F(ConfAntContextTest, StrokesOfThePageOnScreenAreDrawnAndDeletionsRedrawTheRest) {
  MeetingPages::Page& board1 = meeting.addPage(2, 1, 1);
  // Stroke coordinates are already in page points: this line runs from x 100 to 300 at y 100, and
  // the tests probe its middle at 200, 100.
  board1.strokes.push_back(std::make_unique<CAntObjPdu>(Stroke(CAntObjPdu::kPen, 150, 0xFF, {{100, 100}, {300, 100}})));
  meeting.addPage(2, 1, 2).strokes.push_back(
      std::make_unique<CAntObjPdu>(Stroke(CAntObjPdu::kPen, 150, 0xFF, {{100, 200}, {300, 200}})));
  show(Sync(2, 1, 1));
  EXPECT_FALSE(IsClear(strokePixel(200, 100))) << "the page's strokes come with it";
  // The event names the page and passes no stroke, so the redraw has to come from the page's
  // stroke list.
  context.TbAntSink_OnAntStrokeDel_DocId_PageId_Stroke(2, 1, 2, nullptr);
  EXPECT_FALSE(IsClear(strokePixel(200, 100))) << "a deletion on another page leaves this one";
  EXPECT_TRUE(IsClear(strokePixel(200, 200)));

  const CAntObjPdu elsewhere = Stroke(CAntObjPdu::kPen, 150, 0xFF, {{100, 300}, {300, 300}});
  context.TbAntSink_OnAntStrokeAdd_DocId_PageId_Stroke(2, 1, 2, &elsewhere);
  EXPECT_TRUE(IsClear(strokePixel(200, 300))) << "another page's stroke is not drawn";
  // The same stroke is now announced for the page on screen. It is drawn straight from the event
  // and is not in the meeting's list, which matters for the deletion below.
  context.TbAntSink_OnAntStrokeAdd_DocId_PageId_Stroke(2, 1, 1, &elsewhere);
  EXPECT_FALSE(IsClear(strokePixel(200, 300)));

  // The list must change before the event, because the redraw reads it.
  board1.strokes.clear();  // the engine deleted the first stroke
  context.TbAntSink_OnAntStrokeDel_DocId_PageId_Stroke(2, 1, 1, nullptr);
  EXPECT_TRUE(IsClear(strokePixel(200, 100)));
  EXPECT_TRUE(IsClear(strokePixel(200, 300))) << "redrawn from the engine's strokes only";

  context.TbAntSink_OnAntStrokeAdd_DocId_PageId_Stroke(2, 1, 1, &elsewhere);
  context.TbAntSink_OnAntPageClearscreen_DocId_PageId(2, 1, 1);
  EXPECT_TRUE(IsClear(strokePixel(200, 300)));
  EXPECT_TRUE(page().clearScreen());
}

TEST_F(ConfAntContextTest, StrokesBeforeAnyPageIsShownAreIgnored) {
  const CAntObjPdu pen = Stroke(CAntObjPdu::kPen, 150, 0xFF, {{1, 1}, {30, 30}});
  context.TbAntSink_OnAntStrokeAdd_DocId_PageId_Stroke(0, 0, 0, &pen);
  EXPECT_EQ(static_cast<AnnotationDelegateImpl*>(page().annotationDelegate())->annotationContext(), nullptr);
}

TEST_F(ConfAntContextTest, AnApplicationShareWithoutAnnotationDropsThePictureAndKeepsTheGeometry) {
  MeetingPages::Page& doc = meeting.addPage(4, 7, 1, 14400, 10800);
  doc.pictures[0] = WritePng("page.png", UIColor::redColor(), {960, 720});
  show(Sync(4, 7, 1));
  const CGRect rect = board()->synchronisedRect();
  // Cleared so that the last checks can tell that the share, unlike a document page, does not set
  // it.
  page().setIsPageTurn(false);
  meeting.addPage(3, 5, 1).strokes.push_back(
      std::make_unique<CAntObjPdu>(Stroke(CAntObjPdu::kPen, 150, 0xFF, {{10, 10}, {50, 10}})));
  // This rectangle would be 100 by 100 points, yet the document's rectangle stays in force.
  show(Sync(3, 5, 1, 0, {0, 0, 1500, 1500}));
  EXPECT_FALSE(page().image());
  EXPECT_EQ(page().size(), (CGSize{960, 720}));
  EXPECT_EQ(page().scale(), 1);
  EXPECT_EQ(board()->synchronisedRect(), rect);
  EXPECT_FALSE(page().isPageTurn());
  EXPECT_FALSE(IsClear(strokePixel(30, 10))) << "its strokes are loaded";
}

TEST_F(ConfAntContextTest, APagePictureArrivingForTheShownStepBecomesThePage) {
  meeting.addPage(4, 7, 1, 57600, 32400);
  // The page has no picture for step 0 yet, so it is shown empty and the picture can only come
  // from the event.
  show(Sync(4, 7, 1));
  EXPECT_FALSE(page().image());
  const std::string file = WritePng("late.png", UIColor::greenColor(), {1920, 1080});
  std::ifstream in(file, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  TBANTLIB_BGPICINFO info{4, 7, 1, 0, 57600, 32400, 0};
  // Each refusal below changes one thing, the step, the width or the data, and puts it back before
  // the next, so every failure has a single cause.
  info.nStepId = 1;
  context.TbAntSink_OnAntBgPicAdd_Data_DateLen_FilePath(info, bytes.data(), static_cast<uint32_t>(bytes.size()), "");
  EXPECT_FALSE(page().image()) << "another step's picture";
  info.nStepId = 0;
  info.nWidth = 0;
  context.TbAntSink_OnAntBgPicAdd_Data_DateLen_FilePath(info, bytes.data(), static_cast<uint32_t>(bytes.size()), "");
  EXPECT_FALSE(page().image()) << "a page without an area";
  info.nWidth = 57600;
  context.TbAntSink_OnAntBgPicAdd_Data_DateLen_FilePath(info, "junk", 4, "");
  EXPECT_FALSE(page().image());
  context.TbAntSink_OnAntBgPicAdd_Data_DateLen_FilePath(info, bytes.data(), static_cast<uint32_t>(bytes.size()), "");
  ASSERT_TRUE(page().image());
  // The page is 57600 / 15 = 3840 points wide before fitting and the picture 1920 pixels, which
  // gives 2; fitting then halves the page.
  EXPECT_EQ(page().image()->backgroundScale(), 2);
  EXPECT_EQ(page().scale(), 0.5);
  EXPECT_EQ(page().size(), (CGSize{1920, 1080}));
}

TEST_F(ConfAntContextTest, WhiteboardPicturesOfThePageOnScreenFollowTheirEvents) {
  MeetingPages::Page& whiteboard = meeting.addPage(2, 1, 1);
  // 1500 to 3000 units is the square from 100 to 200 points, so the 10 by 10 picture is stretched
  // over it and 150, 150 is its centre.
  TBANTLIB_WBBGPICINFO placed{2, 1, 1, 10, "3-1", WritePng("placed.png", UIColor::blueColor(), {10, 10}),
                              {1500, 1500, 3000, 3000}};
  whiteboard.whiteboardPictures.push_back(placed);
  show(Sync(2, 1, 1));
  // Unchecked cast: it holds only while the view's background delegate is an
  // AnnotationBgDelegateImpl.
  auto* pictures = static_cast<AnnotationBgDelegateImpl*>(page().bgDelegate());
  ASSERT_EQ(pictures->cachedPictures().size(), 1u);
  EXPECT_EQ(pictures->cachedPictures()[0].rcPos, (CGRect{{100, 100}, {100, 100}}));
  EXPECT_NEAR(antdrawing::PixelAt(*pictures->bgContext(), 150, 150).blue(), 1, 0.01);

  TBANTLIB_WBBGPICINFO other = placed;
  other.nPageId = 2;
  other.key = "3-2";
  context.TbAntSink_OnAntWbBgPicAdd(other);
  EXPECT_EQ(pictures->cachedPictures().size(), 1u) << "not the page on screen";

  // The new place is the square from 0 to 100 points. A clear pixel at 150, 150 shows that the old
  // place was erased and not just drawn over.
  placed.rect = {0, 0, 1500, 1500};
  context.TbAntSink_OnAntWbBgPosModify(placed);
  EXPECT_TRUE(IsClear(antdrawing::PixelAt(*pictures->bgContext(), 150, 150)));
  EXPECT_FALSE(IsClear(antdrawing::PixelAt(*pictures->bgContext(), 50, 50)));
  context.TbAntSink_OnAntWbBgPicDel(placed);
  EXPECT_TRUE(pictures->cachedPictures().empty());
}

TEST_F(ConfAntContextTest, AnnotateStatusFollowsThePermissionBitAndTheShareAnnotation) {
  struct Case {
    uint32_t permission;
    bool antStatus;
    bool aboutShare;
    int answer;
  };
  // Bit 4 of the permission decides first: without it the answer is 1, and 0xFB has the other
  // seven low bits set to show that they do not count. With it the answer is 2, except for a
  // question about the share while the annotation status is off, which gives 3.
  for (const Case& c : {Case{4, false, true, 3}, Case{4, true, true, 2}, Case{4, false, false, 2},
                        Case{0xFB, true, true, 1}, Case{0, false, false, 1}}) {
    meeting.conference.permission = c.permission;
    context.setAntStatus(c.antStatus);
    EXPECT_EQ(context.isAnnotateStatus(c.aboutShare), c.answer) << c.permission << c.antStatus << c.aboutShare;
  }
}

TEST(ConfAntContextFitTest, FitsOnlyPagesLargerThanTheStandardPage) {
  // The size is changed in place and the factor returned. The tighter side decides: 1920 / 3840 =
  // 0.5 against 1080 / 1080 = 1.
  CGSize wide{3840, 1080};
  EXPECT_EQ(ConfAntContext::fixBGSize(wide), 0.5);
  EXPECT_EQ(wide, (CGSize{1920, 540}));
  CGSize tall{960, 2160};
  EXPECT_EQ(ConfAntContext::fixBGSize(tall), 0.5);
  EXPECT_EQ(tall, (CGSize{480, 1080}));
  // Exactly the standard size still counts as fitting, so nothing changes.
  CGSize small{1920, 1080};
  EXPECT_EQ(ConfAntContext::fixBGSize(small), 1);
  EXPECT_EQ(small, (CGSize{1920, 1080}));
  EXPECT_EQ(ConfAntContext::PointsOfTwips(tagRECT{1500, 750, 30300, 16950}), (CGRect{{100, 50}, {1920, 1080}}));
}

}  // namespace

namespace {

TEST_F(ConfAntContextTest, TheBoardDrawsPagePictureThenWhiteboardPicturesThenStrokes) {
  MeetingPages::Page& whiteboard = meeting.addPage(2, 1, 1);
  // 6000 units are 400 points, so the green picture covers the page's top left 400 by 400.
  whiteboard.whiteboardPictures.push_back(TBANTLIB_WBBGPICINFO{
      2, 1, 1, 10, "3-1", WritePng("placed.png", UIColor::greenColor(), {20, 20}), {0, 0, 6000, 6000}});
  // The stroke runs from x 100 to 900 and so leaves the picture at 400. Its colour has red in the
  // lowest byte: 0xFF0000 is drawn as RGB 0x0000FF, blue.
  whiteboard.strokes.push_back(
      std::make_unique<CAntObjPdu>(Stroke(CAntObjPdu::kPen, 300, 0xFF0000, {{100, 200}, {900, 200}})));
  show(Sync(2, 1, 1));
  // Pending layout is done before rendering, so that the zoom and position used below are in
  // place.
  container->layoutIfNeeded();
  board()->layoutIfNeeded();

  // Same size as the container at scale 1, so one view point is one pixel.
  auto bitmap = oskit::ui::CGContext::createBitmap({1024, 768}, 1, true);
  container->renderInContext(*bitmap);
  const auto png = oskit::ui::UIImagePNGRepresentation(*bitmap->makeImage());
  std::ofstream("board.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  const auto drawn = UIImage::imageWithContentsOfFile("board.png");
  ASSERT_TRUE(drawn);
  // The 1920 x 1080 page at zoom 1024/1920, centred from y 96.
  const double zoom = 1024.0 / 1920;
  // Maps page points to bitmap pixels. The zoomed page is 1080 * 1024 / 1920 = 576 high, which
  // leaves (768 - 576) / 2 = 96 above it; page point 300, 300 lands on pixel 160, 256.
  auto at = [&](double x, double y) {
    return drawn->colorAtPixel(static_cast<int>(x * zoom), static_cast<int>(96 + y * zoom));
  };
  EXPECT_EQ(at(1500, 900).rgbHex(), 0xFFFFFFu) << "the whiteboard is white";
  EXPECT_EQ(at(300, 300).rgbHex(), 0x00FF00u) << "the placed picture over it";
  // This point lies on both stroke and picture, the next one on the stroke over bare whiteboard;
  // together they fix the drawing order.
  EXPECT_EQ(at(200, 200).rgbHex(), 0x0000FFu) << "the stroke over both";
  EXPECT_EQ(at(700, 200).rgbHex(), 0x0000FFu);
  EXPECT_NE(drawn->colorAtPixel(500, 40).rgbHex(), 0xFFFFFFu) << "above the page the board shows";
}

}  // namespace
