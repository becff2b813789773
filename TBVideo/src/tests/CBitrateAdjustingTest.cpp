/*
 * Feeds the bitrate adjuster made-up source and receiver statistics and checks what it proposes.
 * The driver plays the capture channel: in each step it fills the source window and the receivers'
 * windows, asks for an estimate, and carries an accepted bitrate into the next request. Three
 * steps make one decision, which lowers the bitrate when the receivers fall behind and raises it
 * slowly when they keep up. The later tests cover refused construction arguments and the log file,
 * including its line limit.
 */
#include "TBVideo/src/Bitrate/CBitrateAdjusting.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "TBVideo/src/Base/CTbLogFile.h"
#include "TBVideo/src/tests/CodecTestSupport.h"

namespace {

// One estimation step: what the source sent and what each receiver reported, in kbit/s.
struct BitrateStep {
    std::int32_t source;
    std::vector<std::int32_t> peers;
};

// Drives an adjuster of Buf4Src = Buf4Peer = 5 as the capture channel does: five source samples and
// five reports of each receiver, then one request; gives the proposal of every step.
class BitrateAdjustingDriver {
public:
    // The adjuster reports success through a pointer to m_constructed, and the encoder is taken to
    // start at the expected bitrate.
    explicit BitrateAdjustingDriver(std::int32_t expected, CTbLogFile* log = nullptr)
        : m_adjuster(log, expected, 5, 5, &m_constructed), m_encoderBitrate(expected)
    {
    }

    std::vector<std::optional<std::int32_t>> Run(const std::vector<BitrateStep>& steps)
    {
        std::vector<std::optional<std::int32_t>> proposals;
        for (const BitrateStep& step : steps) {
            proposals.push_back(Step(step));
        }
        return proposals;
    }

    // Gives the proposal, or nullopt when the adjuster has none. The result depends on earlier
    // steps, so the order of calls matters.
    std::optional<std::int32_t> Step(const BitrateStep& step)
    {
        for (int n = 0; n < 5; ++n) {
            m_adjuster.InputSourceStatistics(CStatisticsBuffer::MakeSample(0, step.source));
        }
        for (std::size_t peer = 0; peer < step.peers.size(); ++peer) {
            // Receivers are numbered from 1 by their position in the step, so the same position
            // must mean the same receiver in later steps.
            const auto videoId = static_cast<std::int32_t>(peer + 1);
            // The first report of a receiver is not counted in its window. An extra one is spent
            // here once for each receiver, so that the five reports below fill the window already
            // in the first step.
            if (m_openedPeers <= peer) {
                m_adjuster.InputPeerStatistics(CStatisticsBuffer::MakeSample(videoId, 0));  // opens the window
                ++m_openedPeers;
            }
            for (int n = 0; n < 5; ++n) {
                m_adjuster.InputPeerStatistics(CStatisticsBuffer::MakeSample(videoId, step.peers[peer]));
            }
        }
        // The pair goes in with the source Id and the current encoder bitrate, and comes back with
        // the proposal in its second part.
        std::pair<std::int32_t, std::int32_t> out{0, m_encoderBitrate};
        if (!m_adjuster.GetEstimatedStatistics(&out)) {
            return std::nullopt;
        }
        m_encoderBitrate = out.second;
        return out.second;
    }

    bool Constructed() const { return m_constructed; }
    CBitrateAdjusting& Adjuster() { return m_adjuster; }

private:
    // Must stay declared before m_adjuster. Members are initialised in declaration order, so
    // placed later, its false would overwrite what the adjuster's constructor had written.
    bool m_constructed = false;
    CBitrateAdjusting m_adjuster;
    std::int32_t m_encoderBitrate;
    std::size_t m_openedPeers = 0;
};

// Source and receiver report the same rate, a ratio of 1.00, so no step looks congested.
std::vector<BitrateStep> QuietSteps(int count, std::int32_t rate)
{
    return std::vector<BitrateStep>(static_cast<std::size_t>(count), BitrateStep{rate, {rate}});
}

}  // namespace

TEST(CBitrateAdjusting, ProposesFromSequencesOfReports)
{
    using Proposals = std::vector<std::optional<std::int32_t>>;
    const std::nullopt_t none = std::nullopt;
    struct Case {
        const char* what;
        std::int32_t expected;
        std::vector<BitrateStep> steps;
        Proposals proposals;
    };
    // A cut needs three ratios of at most 0.8 in a row and proposes the last receiver mean less
    // 10, but not below 10. The first row gives 300/600, 700/1000 and 300/375, then 300 - 10 =
    // 290. With two receivers, the last mean is (100 + 400) / 2 = 250, which gives 240.
    const Case cases[] = {
        {"congested: ratios 0.5 0.7 0.8, last peer mean 300", 500,
         {{600, {300}}, {1000, {700}}, {375, {300}}},
         {none, none, 290}},
        {"one ratio above 0.8 keeps it quiet", 500,
         {{600, {300}}, {500, {450}}, {600, {300}}},
         {none, none, none}},
        {"a last peer mean of 5 proposes 10", 500,
         {{100, {5}}, {100, {5}}, {100, {5}}},
         {none, none, 10}},
        {"a last peer mean of 10 proposes 10, never 0", 500,
         {{100, {10}}, {100, {10}}, {100, {10}}},
         {none, none, 10}},
        {"the mean of two receivers decides", 500,
         {{400, {100, 500}}, {400, {100, 500}}, {400, {100, 400}}},
         {none, none, 240}},
        {"a source that sent nothing counts as quiet", 500,
         {{0, {300}}, {0, {300}}, {0, {300}}},
         {none, none, none}},
    };
    for (const Case& c : cases) {
        // Each row gets its own driver, because records left from another row would shift the
        // decisions.
        BitrateAdjustingDriver driver(c.expected);
        ASSERT_TRUE(driver.Constructed()) << c.what;
        EXPECT_EQ(driver.Run(c.steps), c.proposals) << c.what;
    }
}

TEST(CBitrateAdjusting, ClimbsByTenAfterTwoQuietDecisionsUpToTheConfiguredBitrate)
{
    BitrateAdjustingDriver driver(505);
    // Down to 500 first, then two quiet decisions (six records) per step up.
    auto proposals = driver.Run({{600, {300}}, {600, {300}}, {640, {510}}});
    // The third ratio is 510/640, just under 0.8, so the proposal is 510 - 10 = 500. This leaves
    // only 5 below the configured bitrate.
    ASSERT_EQ(proposals.back(), 500);
    proposals = driver.Run(QuietSteps(6, 500));
    // The first quiet decision, after three steps, only counts. The second would climb to 510 but
    // is held at the configured 505.
    EXPECT_EQ(proposals, (std::vector<std::optional<std::int32_t>>{std::nullopt, std::nullopt, std::nullopt,
                                                                   std::nullopt, std::nullopt, 505}));
    // At the top: the next two quiet decisions propose nothing.
    proposals = driver.Run(QuietSteps(6, 505));
    for (const auto& proposal : proposals) EXPECT_FALSE(proposal.has_value());
}

TEST(CBitrateAdjusting, APeersFirstReportOnlyOpensItsWindowAndWithoutPeersNothingIsProposed)
{
    bool constructed = false;
    CBitrateAdjusting adjuster(nullptr, 500, 5, 5, &constructed);
    ASSERT_TRUE(constructed);
    std::pair<std::int32_t, std::int32_t> out{0, 500};
    // Three rounds of five reports: the first round fills only four places.
    for (int round = 0; round < 3; ++round) {
        for (int n = 0; n < 5; ++n) {
            adjuster.InputSourceStatistics(CStatisticsBuffer::MakeSample(0, 1000));
            adjuster.InputPeerStatistics(CStatisticsBuffer::MakeSample(7, 100));
        }
        EXPECT_FALSE(adjuster.GetEstimatedStatistics(&out));
    }
    // The first round formed no record, so a fourth congested round is needed for a decision.
    for (int n = 0; n < 5; ++n) {
        adjuster.InputSourceStatistics(CStatisticsBuffer::MakeSample(0, 1000));
        adjuster.InputPeerStatistics(CStatisticsBuffer::MakeSample(7, 100));
    }
    ASSERT_TRUE(adjuster.GetEstimatedStatistics(&out));
    // Rounds two to four supply the three records, each with a ratio of 0.1, and 100 - 10 gives
    // 90.
    EXPECT_EQ(out, std::make_pair(0, 90));

    BitrateAdjustingDriver lonely(500);
    EXPECT_EQ(lonely.Run({{500, {}}, {500, {}}, {500, {}}, {500, {}}}),
              (std::vector<std::optional<std::int32_t>>(4, std::nullopt)));
}

TEST(CBitrateAdjusting, RefusesANegativeBitrateOrAnEmptyWindow)
{
    struct Case {
        std::int32_t expected, buf4Src, buf4Peer;
        bool constructed;
    };
    // A bitrate of 0 and windows of a single sample are the smallest values accepted.
    const Case cases[] = {{-1, 5, 5, false}, {500, 0, 5, false}, {500, 5, 0, false}, {500, -3, 5, false},
                          {0, 5, 5, true}, {500, 1, 1, true}};
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so the check fails if the constructor does
        // not write the flag.
        bool constructed = !c.constructed;
        CBitrateAdjusting adjuster(nullptr, c.expected, c.buf4Src, c.buf4Peer, &constructed);
        EXPECT_EQ(constructed, c.constructed) << c.expected << " " << c.buf4Src << " " << c.buf4Peer;
    }
}

TEST(CBitrateAdjusting, WritesItsDecisionsIntoTheChannelLog)
{
    const std::string path = CodecTestSupport::TempPath("Capture(1)_adjust.log");
    CTbLogFile log;
    ASSERT_TRUE(log.Open(path));
    {
        // The driver keeps a pointer to the log, so its scope ends before the log is closed.
        BitrateAdjustingDriver driver(300, &log);
        driver.Run({{600, {300}}, {1000, {700}}, {375, {300}}});
        // Twelve quiet steps make four decisions: the second climbs from 290 to 300, and the
        // fourth finds the top already reached. The samples stay at 290 throughout, as only their
        // ratio counts here.
        driver.Run(QuietSteps(12, 290));
    }
    log.Close();
    const auto bytes = CodecTestSupport::ReadFile(path);
    const std::string text(bytes.begin(), bytes.end());
    // Each decision writes its three records as source, receiver mean and ratio; a line with the
    // new bitrate follows only when one is proposed.
    EXPECT_EQ(text,
              "CBitrateAdjusting::CBitrateAdjusting, ExpectedBitrate = 300(kbps), Buf4Src = 5, Buf4Peer = 5\r\n"
              "CBitrateAdjusting::GetEstimatedStatistics,  600_300_0.50 1000_700_0.70 375_300_0.80\r\n"
              "CBitrateAdjusting::GetEstimatedStatistics, SrcId = 0, Bitrate = 290(kbps)\r\n"
              "CBitrateAdjusting::GetEstimatedStatistics,  290_290_1.00 290_290_1.00 290_290_1.00\r\n"
              "CBitrateAdjusting::GetEstimatedStatistics,  290_290_1.00 290_290_1.00 290_290_1.00\r\n"
              "CBitrateAdjusting::GetEstimatedStatistics, SrcId = 0, Bitrate = 300(kbps)\r\n"
              "CBitrateAdjusting::GetEstimatedStatistics,  290_290_1.00 290_290_1.00 290_290_1.00\r\n"
              "CBitrateAdjusting::GetEstimatedStatistics,  290_290_1.00 290_290_1.00 290_290_1.00\r\n"
              "CBitrateAdjusting::GetEstimatedStatistics, Bitrate Reach the Top Level 300, no need to adjust "
              "bitrate anymore!\r\n");
}

TEST(CTbLogFile, CutsLongLinesAndDropsMessagesWithoutAFile)
{
    CTbLogFile closed;
    closed.Write("nowhere %d", 1);  // must not crash
    EXPECT_FALSE(closed.IsOpen());
    EXPECT_FALSE(closed.Open(CodecTestSupport::TempPath("missing-folder/x.log")));

    const std::string path = CodecTestSupport::TempPath("long.log");
    CTbLogFile log;
    ASSERT_TRUE(log.Open(path));
    log.Write("%s", std::string(5000, 'a').c_str());
    log.Close();
    const auto bytes = CodecTestSupport::ReadFile(path);
    // The text is cut to kMaxLineBytes - 1 characters and the two bytes of the line end come on
    // top, so even a cut line is properly ended.
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(CTbLogFile::kMaxLineBytes - 1 + 2));
    EXPECT_EQ(bytes[bytes.size() - 2], '\r');
    EXPECT_EQ(bytes.back(), '\n');
}
