// Three meeting participants' annotation engines, each in a process of its own, over the loopback
// conference servers in this process (real sockets, the real clock; every wait is bounded): the
// presenter makes whiteboard pages and draws, an annotator draws, a viewer follows; a late
// joiner finds the board as it stands.
#include <gtest/gtest.h>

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
#include "testing/conference/LoopbackConferenceServers.h"

namespace {

constexpr uint32_t kSiteId = 7u << 16;
constexpr uint32_t kConfId = 1;
constexpr const char* kKey = "Ant-Join-Key";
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

  ParticipantProcess& Join(const std::string& aName, uint32_t aUid, bool aThroughCutter = false) {
    const std::string folder = std::string(std::getenv("HOME")) + "/" + aName + "-meeting";
    std::filesystem::create_directories(folder);
    m_people.push_back(std::make_unique<ParticipantProcess>(aName, ANT_PARTICIPANT));
    ParticipantProcess& p = *m_people.back();
    EXPECT_TRUE(p.Started());
    EXPECT_EQ(0, p.Command("init 0"));
    const std::string servers = aThroughCutter ? m_servers.SecondAccessList() : m_servers.FirstAccessList();
    EXPECT_EQ(int(kConfId), p.Command("join " + servers + " " + std::to_string(kSiteId) + " " +
                                      std::to_string(kConfId) + " " + std::to_string(aUid) + " " + kKey + kRights));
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

  testkit::LoopbackConferenceServers m_servers{"7-1"};
  std::vector<std::unique_ptr<ParticipantProcess>> m_people;
  std::unique_ptr<MediaGateway> m_gateway;
};

TEST_F(AntEndToEndTest, PresenterAndAnnotatorDrawAndEveryoneSeesTheBoard) {
  testkit::LoopbackConferenceServers::Routes routes;
  routes.cutterSeed = 41;
  ASSERT_TRUE(m_servers.Start(routes));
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

  ASSERT_EQ(0, presenter.Command("stroke 1 40"));
  ASSERT_EQ(0, presenter.Command("grow 25"));
  ASSERT_EQ(0, annotator.Command("stroke 7 12"));
  ASSERT_EQ(0, presenter.Command("stroke 6 1"));
  EXPECT_EQ(2, viewer.Command("stroke 1 5"));  // the viewer may not draw
  for (ParticipantProcess* p : {&presenter, &annotator, &viewer}) {
    EXPECT_TRUE(PollCommand(*p, "count 2 1 2", 3)) << Report(*p);
  }
  EXPECT_TRUE(PollCommand(viewer, "points 2 1 2 0", 65)) << Report(viewer);

  // A participant who comes late finds the board as it stands.
  ParticipantProcess& late = Join("late", 104);
  EXPECT_TRUE(PollCommand(late, "pages 2 1", 2)) << Report(late);
  EXPECT_TRUE(PollCommand(late, "count 2 1 2", 3)) << Report(late);
  EXPECT_TRUE(PollCommand(late, "points 2 1 2 0", 65)) << Report(late);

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
  EXPECT_TRUE(PollCommand(viewer, "count 2 1 2", 5)) << Report(viewer);
  EXPECT_TRUE(PollCommand(late, "count 2 1 2", 5)) << Report(late);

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
}

}  // namespace
