/*
 * Drives a ConferenceContext over a real CTBAntBusiness with a recording data tree, and checks how
 * shared pictures and whiteboard pages come back as lists of documents and pages. SetUp turns the
 * engine's local user, uid 1, into a presenter who may annotate, which the sharing tests rely on.
 * The context works on plain pointers to a conference and an engine that the fixture owns. The
 * last test gives it no engine at all.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ZAVudeRIV/src/conf/core/ant/engine/CTBAntBusiness.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/IAntRoster.h"
#include "ZAVudeRIV/src/conf/core/ant/view/CAntThumbnail.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConferenceContext.h"
#include "ZAVudeRIV/src/conf/engine/CTBConfBusiness.h"
#include "ZAVudeRIV/src/conf/engine/cfg/CConfCfg.h"
#include "ZAVudeRIV/src/conf/tests/RecordingAntDataTree.h"
#include "ZAVudeRIV/src/conf/tests/RecordingAntSink.h"
#include "oskit/ui/UIImage.h"

namespace {

struct PresenterRoster : IAntRoster {
  bool IsPresenter(uint16_t uid) override { return uid == 1; }
  bool MayAnnotate(uint16_t) override { return true; }
};

// The conference context over a presenter's annotation engine, as the annotation kits use it.
class ConferenceContextKitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folder);
    // The permissions are JSON inside a JSON string, hence the escaped inner quotes.
    ASSERT_EQ(cfg.ParseCfgInfo(R"([{"Permissions":"[{\"ModuleName\":\"documentSharing\",\"value\":3}]"}])"), 0);
    engine->SetSink(&sink);
    engine->SetConfCfg(&cfg);
    engine->SetRoster(&roster);
    engine->SetPresenter(1);
    engine->SetAntPermission(1);
    engine->SetLocalTempDirPath(folder.c_str());
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  std::string writePicture(const std::string& name) const {
    const auto jpeg = oskit::ui::UIImageJPEGRepresentation(
        *oskit::ui::UIImage::imageWithColor(oskit::ui::UIColor::redColor(), {40, 30}), 0.8);
    // On a POSIX system a backslash is an ordinary character, so a name such as C:\talks\slide.jpg
    // is a single file inside the folder.
    const auto path = folder / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
    return path.string();
  }

  std::filesystem::path folder = std::filesystem::temp_directory_path() / "context-kits-meeting";
  PresenterRoster roster;
  RecordingAntSink sink;
  CConfCfg cfg;
  // Declared after the roster, sink and configuration it is given pointers to, so it is destroyed
  // before them.
  std::unique_ptr<CTBAntBusiness> engine =
      std::make_unique<CTBAntBusiness>(std::make_unique<RecordingAntDataTree>(), 1, "presenter");
  CTBConfBusiness conference;
  ConferenceContext context{&conference, engine.get()};
};

TEST_F(ConferenceContextKitsTest, SharedFilesAreListedByTheirOwnNameWithTheirPicture) {
  ASSERT_EQ(context.sharePicture_Width_Height(writePicture("plain.jpg"), 40, 30), 0);
  // A name written on another system keeps only what follows its last backslash.
  ASSERT_EQ(context.sharePicture_Width_Height(writePicture("C:\\talks\\slide.jpg"), 40, 30), 0);
  ASSERT_EQ(context.addWhiteboardPage(), 0);

  const auto documents = context.antDocList();
  ASSERT_TRUE(documents);
  ASSERT_EQ(documents->size(), 3u);
  std::vector<std::string> names;
  for (const auto& item : *documents) names.push_back(item->name());
  // The list keeps the order of sharing, and the whiteboard comes with an empty name.
  EXPECT_EQ(names, (std::vector<std::string>{"plain.jpg", "slide.jpg", ""}));
  EXPECT_TRUE(std::filesystem::exists((*documents)[0]->filePath()));
  EXPECT_EQ((*documents)[2]->moduleType(), 2);

  const auto pages = context.antPageListWithModule_DocID((*documents)[1]->moduleType(), (*documents)[1]->docId());
  ASSERT_TRUE(pages);
  ASSERT_EQ(pages->size(), 1u);
  // A page is named by its position in the document, starting from 1, not after the file.
  EXPECT_EQ((*pages)[0]->name(), "1");
  EXPECT_EQ((*pages)[0]->filePath(), (*documents)[1]->filePath());
}

TEST_F(ConferenceContextKitsTest, WhiteboardPagesAreListedPastADeletedOne) {
  for (int page = 0; page < 4; ++page) ASSERT_EQ(context.addWhiteboardPage(), 0);
  ASSERT_EQ(engine->DelWhiteboardPage(2), 0);
  ASSERT_EQ(engine->DelWhiteboardPage(3), 0);
  const auto pages = context.antPageListWithModule_DocID(2, 1);
  ASSERT_TRUE(pages);
  std::vector<std::string> listed;
  for (const auto& item : *pages) listed.push_back(std::to_string(item->pageId()) + ":" + item->name());
  // Ids stay with their pages while names are counted anew: of the pages 1 to 4, those with ids 1
  // and 4 remain and are named "1" and "2".
  EXPECT_EQ(listed, (std::vector<std::string>{"1:1", "4:2"}));
}

TEST_F(ConferenceContextKitsTest, APictureSizeBeyondTheEnginesRangeIsRefused) {
  const std::string picture = writePicture("big.jpg");
  // One value lies just below the unsigned 32-bit range and one just above it. Cut down to 32 bits
  // they would become 4294967295 and 0, so the context has to refuse them before it narrows them.
  for (auto [width, height] : {std::pair<int64_t, int64_t>{-1, 30}, {40, int64_t(1) << 32}}) {
    EXPECT_EQ(context.sharePicture_Width_Height(picture, width, height), 1);
  }
  EXPECT_EQ(engine->GetDocCount(), 0u);
}

TEST_F(ConferenceContextKitsTest, WithoutAnAnnotationEngineEverythingIsMissing) {
  ConferenceContext bare{&conference, nullptr};
  CAntObjPdu pen(CAntObjPdu::kPen);
  // Preset to a value that the failed call must leave alone, since the caller's index is written
  // only on success.
  int64_t index = 5;
  EXPECT_EQ(bare.addWhiteboardPage(), 1);
  EXPECT_EQ(bare.AddStroke(pen), 1);
  EXPECT_EQ(bare.pageNext_CurPageIndex(false, &index), 1);
  EXPECT_EQ(index, 5);
  EXPECT_FALSE(bare.antDocList());
  EXPECT_FALSE(bare.antPageListWithModule_DocID(2, 1));
  EXPECT_EQ(bare.antBsl(), nullptr);
}

}  // namespace
