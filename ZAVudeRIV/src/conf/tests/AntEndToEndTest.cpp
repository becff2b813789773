// Three meeting participants' annotation engines, each in a process of its own, over the loopback
// conference servers in this process (real sockets, the real clock; every wait is bounded): the
// presenter makes whiteboard pages and draws, an annotator draws, a viewer follows; a late
// joiner finds the board as it stands, and one who joins after the presenter handed the role on
// still finds the former presenter's board. Every board is drawn to a PNG as the meeting window
// shows it, and the drawings are compared pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/tests/AntTestDocuments.h"
#include "platform/network/tests/RuntimeThreads.h"
#include "platform/sdemp/tests/ParticipantProcess.h"
#include "servers/conference/MediaGateway.h"
#include "oskit/ui/UIImage.h"
#include "testing/conference/LoopbackConferenceServers.h"

namespace {

constexpr uint32_t kSiteId = 7u << 16;
constexpr uint32_t kConfId = 1;
constexpr const char* kMeetingSecret = "Ant-Meeting-Secret";
constexpr uint16_t kGatewayUid = 250;
// The presenter, and who else may annotate.
constexpr const char* kRights = " 101 101,102";

std::string Report(ParticipantProcess& aWho) {
  std::string text = aWho.Home() + ":\n";
  for (const std::string& line : aWho.Lines()) text += "  " + line + "\n";
  return text;
}

class AntEndToEndTest : public ::testing::Test {
 protected:
  void TearDown() override {
    m_people.clear();
    RunOn(m_servers.NetworkThread(), [&] { m_gateway.reset(); });
    m_servers.Stop();
  }

  ParticipantProcess& Join(const std::string& aName, uint32_t aUid, bool aThroughCutter = false,
                           const std::string& aRights = kRights) {
    const std::string folder = std::string(std::getenv("HOME")) + "/" + aName + "-meeting";
    std::filesystem::create_directories(folder);
    m_people.push_back(std::make_unique<ParticipantProcess>(aName, ANT_PARTICIPANT));
    ParticipantProcess& p = *m_people.back();
    EXPECT_TRUE(p.Started());
    EXPECT_EQ(0, p.Command("init 0"));
    const std::string servers = aThroughCutter ? m_servers.SecondAccessList() : m_servers.FirstAccessList();
    EXPECT_EQ(int(kConfId), p.Command("join " + servers + " " + std::to_string(kSiteId) + " " +
                                      std::to_string(kConfId) + " " + std::to_string(aUid) + " " + m_servers.KeyOf(aUid) +
                                      aRights));
    EXPECT_TRUE(p.WaitFor("event joined 0")) << Report(p);
    EXPECT_EQ(0, p.Command("folder " + folder));
    return p;
  }

  // Asks until the answer is the one expected, within the bound; between two questions it waits
  // (bounded) for the participant to report anything new.
  bool PollCommand(ParticipantProcess& aWho, const std::string& aCommand, int aValue) {
    return PollCommand(aWho, aCommand, [&](int aAnswer) { return aAnswer == aValue; });
  }
  bool PollCommand(ParticipantProcess& aWho, const std::string& aCommand, const std::function<bool(int)>& aWanted) {
    const auto deadline = std::chrono::steady_clock::now() + ParticipantProcess::kBound;
    while (std::chrono::steady_clock::now() < deadline) {
      if (aWanted(aWho.Command(aCommand))) return true;
      const size_t from = aWho.LineCount();
      aWho.WaitUntil([&](const std::vector<std::string>& aLines) { return aLines.size() > from; },
                     std::chrono::milliseconds(200));
    }
    return false;
  }

  // Every board lists the whiteboard page's strokes by the same writers in the same order, whatever
  // order the records reached it in.
  void ExpectOneDrawingOrder(const std::vector<ParticipantProcess*>& aBoards, int aStrokes) {
    for (int index = 0; index < aStrokes; ++index) {
      const std::string question = "owner 2 1 2 " + std::to_string(index);
      const int writer = aBoards.front()->Command(question);
      EXPECT_GT(writer, 0) << Report(*aBoards.front());
      for (ParticipantProcess* board : aBoards) EXPECT_EQ(writer, board->Command(question)) << index << Report(*board);
    }
  }

  // Draws the board to a PNG as the participant's meeting window shows it.
  std::shared_ptr<oskit::ui::UIImage> Draw(ParticipantProcess& aWho, const std::string& aName) {
    const std::string file = aWho.Home() + "/" + aName + ".png";
    EXPECT_GT(aWho.Command("draw " + file), 0) << Report(aWho);
    auto drawn = oskit::ui::UIImage::imageWithContentsOfFile(file);
    EXPECT_TRUE(drawn) << file;
    return drawn;
  }

  // Pixels of the two pictures whose colours differ by more than antialiasing does.
  static int DifferingPixels(const oskit::ui::UIImage& aOne, const oskit::ui::UIImage& aOther) {
    if (aOne.pixelWidth() != aOther.pixelWidth() || aOne.pixelHeight() != aOther.pixelHeight()) return -1;
    int differing = 0;
    for (int y = 0; y < aOne.pixelHeight(); ++y) {
      for (int x = 0; x < aOne.pixelWidth(); ++x) {
        const oskit::ui::UIColor one = aOne.colorAtPixel(x, y), other = aOther.colorAtPixel(x, y);
        const double apart = std::max({std::abs(one.red() - other.red()), std::abs(one.green() - other.green()),
                                       std::abs(one.blue() - other.blue())});
        if (apart > 0.25) ++differing;
      }
    }
    return differing;
  }

  // Every board drawn alike, pixel by pixel within antialiasing, and unlike aBefore (what the
  // first board showed before), so that alike blank boards prove nothing. Returns the first drawing.
  std::shared_ptr<oskit::ui::UIImage> ExpectBoardsAlike(const std::vector<ParticipantProcess*>& aBoards,
                                                       const std::string& aName, const oskit::ui::UIImage* aBefore) {
    constexpr int kAntialiasingAllowance = 1500;  // of 786,432 pixels
    const auto first = Draw(*aBoards.front(), aName);
    if (!first) return first;
    if (aBefore) {
      EXPECT_GT(DifferingPixels(*first, *aBefore), 500) << aName << ": nothing was drawn";
    }
    for (size_t i = 1; i < aBoards.size(); ++i) {
      const auto other = Draw(*aBoards[i], aName);
      if (!other) continue;
      const int differing = DifferingPixels(*first, *other);
      EXPECT_GE(differing, 0) << aName;
      EXPECT_LE(differing, kAntialiasingAllowance) << aName << ": " << aBoards[i]->Home();
    }
    return first;
  }

  testkit::LoopbackConferenceServers m_servers{"7-1"};
  std::vector<std::unique_ptr<ParticipantProcess>> m_people;
  std::unique_ptr<MediaGateway> m_gateway;
};

TEST_F(AntEndToEndTest, PresenterAndAnnotatorDrawAndEveryoneSeesTheBoard) {
  testkit::LoopbackConferenceServers::Routes routes;
  routes.cutterSeed = 41;
  ASSERT_TRUE(m_servers.Start(routes));
  m_servers.AdmitOnlyKeysOf(kMeetingSecret);
  RunOn(m_servers.NetworkThread(), [&] {
    m_gateway = std::make_unique<MediaGateway>(m_servers.Server().GetConf(), kGatewayUid);
    m_gateway->Connect();
  });
  ParticipantProcess& presenter = Join("presenter", 101);
  ParticipantProcess& annotator = Join("annotator", 102);
  ParticipantProcess& viewer = Join("viewer", 103, true);

  ASSERT_EQ(0, presenter.Command("addpage"));
  ASSERT_EQ(0, presenter.Command("addpage"));
  for (ParticipantProcess* p : {&annotator, &viewer}) {
    ASSERT_TRUE(p->WaitFor("event pageadd 2 1 2")) << Report(*p);
    EXPECT_EQ(0, p->Command("show 2 1 2"));
  }
  const auto blank = Draw(presenter, "blank");
  ASSERT_TRUE(blank);

  ASSERT_EQ(0, presenter.Command("stroke 1 40"));
  ASSERT_EQ(0, presenter.Command("grow 25"));
  ASSERT_EQ(0, annotator.Command("stroke 7 12"));
  ASSERT_EQ(0, presenter.Command("stroke 6 1"));
  ASSERT_EQ(0, presenter.Command("stroke 5 2"));
  EXPECT_EQ(2, viewer.Command("stroke 1 5"));  // the viewer may not draw
  for (ParticipantProcess* p : {&presenter, &annotator, &viewer}) {
    EXPECT_TRUE(PollCommand(*p, "count 2 1 2", 4)) << Report(*p);
  }
  // The presenter's first stroke, grown as a hand draws, is whole everywhere.
  EXPECT_TRUE(PollCommand(viewer, "points 2 1 2 101 1", 65)) << Report(viewer);
  ExpectOneDrawingOrder({&presenter, &annotator, &viewer}, 4);
  ExpectBoardsAlike({&presenter, &annotator, &viewer}, "drawn", blank.get());

  // A participant who comes late finds the board as it stands.
  ParticipantProcess& late = Join("late", 104);
  EXPECT_TRUE(PollCommand(late, "pages 2 1", 2)) << Report(late);
  EXPECT_TRUE(PollCommand(late, "count 2 1 2", 4)) << Report(late);
  EXPECT_EQ(0, late.Command("show 2 1 2"));
  EXPECT_TRUE(PollCommand(late, "points 2 1 2 101 1", 65)) << Report(late);
  ExpectOneDrawingOrder({&presenter, &late}, 4);
  ExpectBoardsAlike({&presenter, &late}, "joined", blank.get());

  // The viewer is cut off by the relay and, once the link is back, rejoins and catches up with
  // what was drawn while it was away.
  const size_t beforeCut = viewer.LineCount();
  m_servers.Cutter()->Cut();
  m_servers.Cutter()->CutTcp();
  ASSERT_TRUE(viewer.WaitFor("event left", beforeCut)) << Report(viewer);
  ASSERT_EQ(0, annotator.Command("stroke 4 9"));
  ASSERT_EQ(0, presenter.Command("stroke 7 3"));
  m_servers.Cutter()->Heal();
  ASSERT_TRUE(viewer.WaitFor("event joined 0", beforeCut)) << Report(viewer);
  EXPECT_TRUE(PollCommand(viewer, "count 2 1 2", 6)) << Report(viewer);
  EXPECT_TRUE(PollCommand(late, "count 2 1 2", 6)) << Report(late);
  EXPECT_TRUE(PollCommand(presenter, "count 2 1 2", 6)) << Report(presenter);
  EXPECT_TRUE(PollCommand(annotator, "count 2 1 2", 6)) << Report(annotator);
  ExpectOneDrawingOrder({&presenter, &annotator, &viewer, &late}, 6);
  ExpectBoardsAlike({&presenter, &annotator, &viewer, &late}, "rejoined", blank.get());

  // A shared picture becomes a one-page document that everyone loads, late joiner and all.
  const std::string picture = std::string(std::getenv("HOME")) + "/photo.jpg";
  const std::string make = "printf 'P5\\n64 48\\n255\\n' > '" + picture + ".pgm' && head -c 3072 /dev/urandom >> '" +
                           picture + ".pgm' && cjpeg '" + picture + ".pgm' > '" + picture + "'";
  ASSERT_EQ(0, std::system(make.c_str()));
  const auto pictureBytes = static_cast<int>(std::filesystem::file_size(picture));
  ASSERT_EQ(0, presenter.Command("sharepic " + picture + " 64 48"));
  const std::string docId = std::to_string((101 << 16) | 1);
  for (ParticipantProcess* p : {&annotator, &viewer, &late}) {
    EXPECT_TRUE(PollCommand(*p, "pages 4 " + docId, 1)) << Report(*p);
    EXPECT_TRUE(PollCommand(*p, "picture 4 " + docId + " 1", pictureBytes)) << Report(*p);
  }

  // A four-page PDF goes to the gateway for conversion; its pages reach everyone.
  const std::string deck = std::string(std::getenv("HOME")) + "/deck.pdf";
  std::ofstream(deck, std::ios::binary) << MakePdf(4);
  const int deckId = presenter.Command("sharedoc " + deck);
  ASSERT_EQ(deckId, (101 << 16) | 2);
  ASSERT_TRUE(presenter.WaitFor("event convert " + std::to_string(deckId) + " 8 10000")) << Report(presenter);
  for (ParticipantProcess* p : {&presenter, &annotator, &viewer, &late}) {
    EXPECT_TRUE(PollCommand(*p, "pages 4 " + std::to_string(deckId), 4)) << Report(*p);
    EXPECT_TRUE(PollCommand(*p, "picture 4 " + std::to_string(deckId) + " 4", [](int aSize) { return aSize > 0; }))
        << Report(*p);
  }

  // Clearing and deleting a page reach everyone.
  ASSERT_EQ(0, annotator.Command("clear"));
  for (ParticipantProcess* p : {&presenter, &viewer, &late}) {
    EXPECT_TRUE(PollCommand(*p, "count 2 1 2", 0)) << Report(*p);
  }
  ASSERT_EQ(0, presenter.Command("delpage 1"));
  for (ParticipantProcess* p : {&annotator, &viewer, &late}) {
    EXPECT_TRUE(PollCommand(*p, "pages 2 1", 1)) << Report(*p);
  }

  // A page of the converted deck looks alike everywhere.
  for (ParticipantProcess* p : {&presenter, &annotator, &viewer, &late}) {
    EXPECT_EQ(0, p->Command("show 4 " + std::to_string(deckId) + " 2")) << Report(*p);
  }
  ExpectBoardsAlike({&presenter, &annotator, &viewer, &late}, "deck", blank.get());

  // The presenter hands the role on and keeps no right. One who joins after judges what stands by
  // the roles it finds: the shared documents stay their sharers' and the gateway's, and it takes
  // them; the whiteboard page made by one who no longer presents it does not take.
  const std::string handedOn = " 102 102";
  for (ParticipantProcess* p : {&presenter, &annotator, &viewer, &late}) ASSERT_EQ(0, p->Command("roster" + handedOn));
  ParticipantProcess& latest = Join("latest", 105, false, handedOn);
  EXPECT_TRUE(PollCommand(latest, "pages 4 " + docId, 1)) << Report(latest);
  EXPECT_TRUE(PollCommand(latest, "pages 4 " + std::to_string(deckId), 4)) << Report(latest);
  EXPECT_EQ(0, latest.Command("pages 2 1")) << Report(latest);
  EXPECT_EQ(2, presenter.Command("stroke 1 5"));  // no longer allowed to draw
}

}  // namespace
