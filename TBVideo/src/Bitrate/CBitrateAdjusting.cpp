/*
 * Turns samples of sent and received bitrate into occasional proposals for a new encoder bitrate.
 * The two Input methods fill fixed-size windows, one for the source and one per receiver id, and
 * GetEstimatedStatistics is polled to compare their averages. Each comparison becomes a record;
 * the third record makes Decide judge all three and discard them. The quiet counter and the
 * current level carry over from one decision to the next, and the three public methods share one
 * lock.
 */
#include "TBVideo/src/Bitrate/CBitrateAdjusting.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "TBVideo/src/Base/CTbLogFile.h"

CBitrateAdjusting::CBitrateAdjusting(CTbLogFile* log, std::int32_t ExpectedBitrate, std::int32_t Buf4Src,
                                     std::int32_t Buf4Peer, bool* success)
    : m_log(log),
      m_expectedBitrate(ExpectedBitrate),
      m_buf4Src(Buf4Src),
      m_buf4Peer(Buf4Peer),
      m_currentLevel(ExpectedBitrate)
{
    // Unusable arguments leave the object without a source window, so GetEstimatedStatistics keeps
    // answering false.
    bool usable = ExpectedBitrate >= 0 && Buf4Src > 0 && Buf4Peer > 0;
    if (usable) {
        m_sourceWindow = std::make_unique<CStatisticsBuffer>(Buf4Src);
        if (m_log != nullptr) {
            m_log->Write("CBitrateAdjusting::CBitrateAdjusting, ExpectedBitrate = %d(kbps), Buf4Src = %d, Buf4Peer = %d",
                         ExpectedBitrate, Buf4Src, Buf4Peer);
        }
    }
    if (success != nullptr) {
        *success = usable;
    }
}

CBitrateAdjusting::~CBitrateAdjusting() = default;

void CBitrateAdjusting::InputSourceStatistics(std::uint64_t sample)
{
    std::lock_guard lock(m_lock);
    if (m_sourceWindow) {
        m_sourceWindow->Add(sample);
    }
}

// Windows are kept per receiver id. As the first report is not stored, a Buf4Peer of 4 needs five
// reports for the first average and four for each later one.
void CBitrateAdjusting::InputPeerStatistics(std::uint64_t sample)
{
    std::lock_guard lock(m_lock);
    std::int32_t videoId = CStatisticsBuffer::SampleId(sample);
    auto window = m_peerWindows.find(videoId);
    if (window == m_peerWindows.end()) {
        // A receiver's first report only opens its window.
        m_peerWindows.emplace(videoId, CStatisticsBuffer(m_buf4Peer));
        return;
    }
    window->second.Add(sample);
}

bool CBitrateAdjusting::GetEstimatedStatistics(std::pair<std::int32_t, std::int32_t>* out)
{
    std::lock_guard lock(m_lock);
    if (!m_sourceWindow || out == nullptr) {
        return false;
    }
    EstimatedStatistics record;
    // Taking the average empties the source window, so when no receiver window is full below, this
    // average is dropped and the source window has to fill again.
    if (!m_sourceWindow->TakeAverage(&record.SourceId, &record.SourceMean)) {
        return false;
    }
    if (!TakePeerMean(&record.PeerMean)) {
        return false;
    }
    record.Ratio = record.SourceMean == 0 ? 1.0f
                                          : static_cast<float>(record.PeerMean) / static_cast<float>(record.SourceMean);
    m_records.push_back(record);
    if (static_cast<std::int32_t>(m_records.size()) < kRecordsPerDecision) {
        return false;
    }
    std::int32_t newLevel = 0;
    if (!Decide(&newLevel)) {
        return false;
    }
    *out = {0, newLevel};
    // Both a step down and a step up restart the quiet spell.
    m_quietCounter = 0;
    m_currentLevel = newLevel;
    if (m_log != nullptr) {
        m_log->Write("CBitrateAdjusting::GetEstimatedStatistics, SrcId = %d, Bitrate = %d(kbps)", 0, newLevel);
    }
    return true;
}

bool CBitrateAdjusting::TakePeerMean(std::int32_t* peerMean)
{
    // Averages the full windows only and empties them; a partly filled one keeps its samples for a
    // later call. Means of 300 and 500 give 400.
    std::int64_t sum = 0;
    std::int32_t fullWindows = 0;
    for (auto& [videoId, window] : m_peerWindows) {
        std::int32_t id = 0;
        std::int32_t mean = 0;
        if (window.TakeAverage(&id, &mean)) {
            sum += mean;
            ++fullWindows;
        }
    }
    if (fullWindows == 0) {
        return false;
    }
    *peerMean = static_cast<std::int32_t>(sum / fullWindows);
    return true;
}

// Takes the decision over the held records and discards them. True with a new level to propose.
bool CBitrateAdjusting::Decide(std::int32_t* newLevel)
{
    LogRecords();
    // One record above the limit is enough to rule out congestion: ratios 0.78, 0.75 and 0.90
    // count as quiet. When congested, the new level is the last receiver mean less one step, so
    // 300 gives 290.
    bool congested = std::all_of(m_records.begin(), m_records.end(),
                                 [](const EstimatedStatistics& record) { return record.Ratio <= kCongestedRatio; });
    std::int32_t lastPeerMean = m_records.back().PeerMean;
    m_records.clear();
    if (congested) {
        std::int32_t level = static_cast<std::int32_t>(static_cast<float>(lastPeerMean) - static_cast<float>(kStepKbps));
        // A rate of zero would stop the encoder from sending anything at all.
        *newLevel = level <= 0 ? kStepKbps : level;
        return true;
    }
    // Quiet time is counted in source samples: with Buf4Src 5 each quiet decision adds 15, so the
    // second one reaches 30 and allows a step up.
    m_quietCounter += kRecordsPerDecision * m_buf4Src;
    if (m_quietCounter < kQuietNeeded) {
        return false;
    }
    if (m_currentLevel >= m_expectedBitrate) {
        if (m_log != nullptr) {
            m_log->Write("CBitrateAdjusting::GetEstimatedStatistics, Bitrate Reach the Top Level %d, no need to "
                         "adjust bitrate anymore!",
                         m_currentLevel);
        }
        // Restarting the count here spaces out the message while the level stays at the top.
        m_quietCounter = 0;
        return false;
    }
    *newLevel = std::min(m_currentLevel + kStepKbps, m_expectedBitrate);
    return true;
}

void CBitrateAdjusting::LogRecords()
{
    if (m_log == nullptr) {
        return;
    }
    std::string text;
    char entry[64];
    for (const EstimatedStatistics& record : m_records) {
        // A source mean of 500 and a receiver mean of 390 are written as " 500_390_0.78".
        std::snprintf(entry, sizeof entry, " %d_%d_%.2f", record.SourceMean, record.PeerMean,
                      static_cast<double>(record.Ratio));
        text += entry;
    }
    m_log->Write("CBitrateAdjusting::GetEstimatedStatistics, %s", text.c_str());
}
