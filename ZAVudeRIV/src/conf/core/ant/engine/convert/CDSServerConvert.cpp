/*
 * Sends a document to the meeting's gateway in chunks and follows its conversion there. ShareDoc
 * opens the file and sends the request; after that each gateway message, taken by OnGWServerMsg,
 * drives the next step: description, chunks, then conversion status. m_usState decides which
 * message is acceptable, and one that does not fit ends the conversion through Fail. The
 * watchdog's OnTimeout ends it when the gateway stays silent. Stop is the common way out and
 * readies the object for the next document.
 */
#include "ZAVudeRIV/src/conf/core/ant/engine/convert/CDSServerConvert.h"

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/core/ant/engine/convert/CDSServerConvertBaseAck.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/convert/CDSServerConvertDocData.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/convert/CDSServerConvertDocInfo.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/convert/IDSConvertWatchdog.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/convert/IDSServerConvertSink.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBGWReqPdu.h"
#include "oskit/foundation/HexText.h"
#include "oskit/foundation/Md5.h"
#include "platform/network/RtLog.h"
#include "platform/stnlib/StnProfile.h"

#define CONVERT_LOG_INFO(items) RT_LOG_INFO("[ServerConvert]" << items)
#define CONVERT_LOG_ERROR(items) RT_LOG_ERROR("[ServerConvert]" << items)

namespace {

constexpr uint8_t kConvertRequestKind = 4;
constexpr uint16_t kMaxTitleChars = 255;

std::string LocalStartTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  // tm_year counts from 1900 and tm_mon from 0, so January prints as 01.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

}  // namespace

CDSServerConvert::CDSServerConvert(IDSServerConvertSink* aSink, std::unique_ptr<IDSConvertWatchdog> aWatchdog)
    : m_pSink(aSink), m_watchdog(std::move(aWatchdog)) {}

// A conversion still running is cancelled at the gateway, so the sink must still be alive at this
// point.
CDSServerConvert::~CDSServerConvert() { Stop(0); }

// Checks the sink, the gateway and the running state before touching anything, so a refused call
// leaves a running conversion alone. kStarted means only that the request was sent; the outcome
// comes through the sink.
int CDSServerConvert::ShareDoc(const char* aPath, const char* aTitle, uint32_t aDocId) {
  const std::string path = aPath ? aPath : "";
  CONVERT_LOG_INFO("CDSServerConvert::ShareDoc for DocId=" << aDocId << ", path=" << path);
  if (m_pSink == nullptr) {
    CONVERT_LOG_ERROR("CDSServerConvert::ShareDoc for DocId=" << aDocId << ", sink null!");
    return kNoSink;
  }
  if (m_pSink->GetGatewayUid() == 0) {
    CONVERT_LOG_ERROR("CDSServerConvert::ShareDoc for DocId=" << aDocId << ", Gateway unconnected!");
    return kNoGateway;
  }
  // Relies on the order of the state values: running states must be numbered above kStopped.
  if (m_usState > kStopped && m_usState != kDone) {
    CONVERT_LOG_ERROR("CDSServerConvert::ShareDoc for DocId=" << aDocId << ", another doc is converting!");
    return kBusy;
  }
  Stop(0);
  m_pFile = std::fopen(path.c_str(), "rb");
  if (m_pFile == nullptr) {
    CONVERT_LOG_ERROR("CDSServerConvert::ShareDoc for DocId=" << aDocId << ", open file faled!");
    return kCannotOpen;
  }
  std::fseek(m_pFile, 0, SEEK_END);
  const long size = std::ftell(m_pFile);
  // Also catches the -1 that ftell returns on failure.
  if (size <= 0) {
    CloseFile();
    CONVERT_LOG_ERROR("CDSServerConvert::ShareDoc for DocId=" << aDocId << ", file empty!");
    return kEmptyFile;
  }
  // Rounds up, so one byte more than two full chunks makes 3.
  const uint64_t chunks = (static_cast<uint64_t>(size) + kChunkSize - 1) / kChunkSize;
  // Leaves room for the 1004 added to the count below: at most 64531 chunks, and 64531 + 1004 is
  // 65535, the largest 16-bit value.
  if (chunks > UINT16_MAX - 1004u) {
    CloseFile();
    CONVERT_LOG_ERROR("CDSServerConvert::ShareDoc for DocId=" << aDocId << ", file too large!");
    return kTooLarge;
  }
  std::rewind(m_pFile);
  m_strTitle = std::string(aTitle ? aTitle : "").substr(0, kMaxTitleChars);
  m_uDocId = aDocId;
  m_uRemain = static_cast<uint32_t>(size);
  m_usChunkSize = kChunkSize;
  m_usState = kRequested;
  m_usResult = 0;
  m_usIndex = 0;
  m_usCount = static_cast<uint16_t>(chunks);
  m_usStep = 0;
  // The scale for Progress: one unit for each chunk, 1000 for the conversion of the pages and 4
  // for the steps around them. It keeps the chunk count even after m_usCount has become a page
  // count.
  m_usTotal = static_cast<uint16_t>(m_usCount + 1004);
  if (m_watchdog) m_watchdog->Start(*this);
  m_nTicks = 0;

  CTBGWReqPdu request(kConvertRequestKind, m_pSink->GetMyUid(), static_cast<int32_t>(aDocId));
  // The text holds the raw bytes of the document id, not its digits.
  request.SetText1Length(sizeof aDocId);
  request.SetText1(&aDocId);
  request.SetValue(0);
  request.SetStartTime(LocalStartTime());
  m_pSink->SendGWReq(aDocId, request);
  return kStarted;
}

// Returns 0 for a document other than the current one. No progress report follows a cancel. Once
// the conversion is done, this only sets the state back to idle.
int CDSServerConvert::CancelShareDoc(uint32_t aDocId) {
  CONVERT_LOG_INFO("CDSServerConvert::CancelShareDoc for DocId=" << aDocId << " ==? m_uDocId=" << m_uDocId);
  if (aDocId != m_uDocId) return 0;
  Stop(kCancelled);
  return 1;
}

// Matches each message against the state. Any message restarts the silence count, and one that
// fits no branch ends the conversion, reported under document id 0.
void CDSServerConvert::OnGWServerMsg(CTBArchive& aArchive) {
  m_nTicks = 0;
  CDSServerConvertBaseAck ack;
  ack.SerializeFromArchive(aArchive);
  // The id must not be 0, because Stop clears m_uDocId and a message with id 0 would otherwise
  // match.
  const bool ours = ack.GetVersion() == CDSServerConvertBase::kVersion && ack.GetPduType() == CDSServerConvertBase::kType &&
                    ack.uDocId == m_uDocId && m_uDocId != 0;
  if (ours && ack.usCmd == CDSServerConvertBase::kRequestAck && m_usState == kRequested &&
      ack.usResult == CDSServerConvertBaseAck::kResultInfo) {
    SendDocInfo();
    ReportProgress(m_usCount);
  } else if (ours && ack.usCmd == CDSServerConvertBase::kDataRequest && m_usState == kDescribed &&
             ack.usResult == CDSServerConvertBaseAck::kResultData) {
    if (UploadData(0)) ReportProgress(ack.usParam);
  } else if (ours && ack.usCmd == CDSServerConvertBase::kDataAck && m_usState == kUploading &&
             (ack.usParam == m_usIndex)) {
    // When UploadData returns false it has already reported the failure, so no progress may
    // follow.
    if (UploadData(ack.usParam)) ReportProgress(ack.usParam);
  } else if (ours && ack.usCmd == CDSServerConvertBase::kStatus &&
             (m_usState == kUploaded || m_usState == kConverting || m_usState == kConvertingCounted)) {
    HandleStatus(ack.usResult, ack.usParam);
  } else {
    Fail(ack.usResult, ack.usParam, 0);
  }
}

void CDSServerConvert::HandleStatus(uint16_t aKind, uint16_t aValue) {
  switch (aKind) {
    case CDSServerConvertBaseAck::kPageIndex:
      m_usIndex = aValue;
      break;
    case CDSServerConvertBaseAck::kPageCount:
      // From here index and count mean pages instead of chunks. A count of 0 means the number is
      // not known yet.
      m_usIndex = 0;
      m_usCount = aValue;
      m_usState = aValue != 0 ? kConvertingCounted : kConverting;
      break;
    case CDSServerConvertBaseAck::kPageDone:
      m_usIndex = aValue;
      // Raises the count when a page beyond it is done, so the page share in Progress stays within
      // its 1000 units.
      m_usCount = std::max(m_usCount, aValue);
      break;
    case CDSServerConvertBaseAck::kFinished:
      m_usState = kDone;
      // The document id is kept, unlike in Stop, so that the report below still names the
      // document.
      m_pSink->DelGWReq(m_uDocId);
      CloseFile();
      if (m_watchdog) m_watchdog->Stop();
      m_nTicks = 0;
      break;
    default:
      Fail(aKind, aValue, 0);
      // Fail has sent its own report, so the one below is skipped.
      return;
  }
  ReportProgress(aValue);
}

// Describes the file to the gateway, with an MD5 digest of its first kDigestBytes bytes at most.
void CDSServerConvert::SendDocInfo() {
  m_usState = kDescribed;
  m_usStep = 1;
  std::vector<char> head(std::min(m_uRemain, kDigestBytes));
  const size_t read = std::fread(head.data(), 1, head.size(), m_pFile);
  // Without this the upload would start behind the bytes read for the digest.
  std::rewind(m_pFile);
  CDSServerConvertDocInfo info(m_pSink->GetMyUid(), m_uDocId);
  info.uPpt2Picture = GetProfileInt("dozazo", "PPT2Picture", 0) == 1 ? 1 : 0;
  // Nothing has been sent yet, so the remainder is still the whole file size.
  info.uFileSize = m_uRemain;
  info.uChunkSize = m_usChunkSize;
  info.usChunkCount = m_usCount;
  info.title = m_strTitle;
  info.digest = oskit::HexText::lowercase(oskit::Md5::digest(std::string_view(head.data(), read)));
  m_pSink->SendToGateway(m_pSink->GetGatewayUid(), info);
}

// Sends the next chunk or, when all are sent, closes the file and waits for the conversion.
// Returns false only after it has called Fail.
bool CDSServerConvert::UploadData(uint16_t aParam) {
  // Step 1 was the description, so chunk 0 is step 2. The last call leaves the count plus 2.
  m_usStep = static_cast<uint16_t>(m_usIndex + 2);
  if (m_usIndex >= m_usCount) {
    CloseFile();
    m_usIndex = aParam;
    m_usState = kUploaded;
    return true;
  }
  m_usState = kUploading;
  // The last chunk may be shorter: with chunks of 1000 bytes, 2500 bytes go as 1000, 1000 and 500.
  const uint32_t length = m_uRemain <= m_usChunkSize ? m_uRemain : m_usChunkSize;
  CDSServerConvertDocData chunk(m_pSink->GetMyUid(), m_uDocId);
  chunk.usIndex = m_usIndex;
  chunk.data.resize(length);
  // Only what the file holds is sent: a file cut short while it uploads ends the conversion.
  if (m_pFile == nullptr || std::fread(chunk.data.data(), 1, length, m_pFile) != length) {
    CONVERT_LOG_ERROR("CDSServerConvert::UploadData, the file no longer holds chunk " << m_usIndex);
    Fail(kFileChanged, m_usIndex, m_uDocId);
    return false;
  }
  // Both counters move before the send, so an acknowledgement handled during it would already find
  // the new index.
  m_uRemain -= length;
  ++m_usIndex;
  m_pSink->SendToGateway(m_pSink->GetGatewayUid(), chunk);
  return true;
}

void CDSServerConvert::OnTimeout() {
  // A gateway silent for this many intervals has given up on the conversion.
  if (m_nTicks >= kSilentTicks) {
    Fail(kTimedOut, 0, m_uDocId);
    return;
  }
  // OnGWServerMsg sets this back to 0, so only ticks without a message in between add up.
  ++m_nTicks;
}

// Stops and then reports. Callers pass the document id by value, so it survives Stop clearing
// m_uDocId. The result code takes the place of the progress.
void CDSServerConvert::Fail(uint16_t aResult, uint16_t aValue, uint32_t aReportedDocId) {
  Stop(aResult);
  if (m_pSink) m_pSink->OnServerConvertProgress(aReportedDocId, kStopped, m_usResult, aValue);
}

// Does nothing when idle and turns a stopped or done state into idle. A running conversion is
// cancelled at the gateway, and everything but the result is reset.
void CDSServerConvert::Stop(uint16_t aResult) {
  if (m_usState == kIdle) return;
  if (m_usState == kStopped || m_usState == kDone) {
    m_usState = kIdle;
    return;
  }
  // Must come before the reset below, because both messages need the document id.
  if (m_pSink) {
    CDSServerConvertBase cancel(CDSServerConvertBase::kCancel, m_pSink->GetMyUid(), m_uDocId);
    m_pSink->SendToGateway(m_pSink->GetGatewayUid(), cancel);
    m_pSink->DelGWReq(m_uDocId);
  }
  m_usState = kStopped;
  m_usResult = aResult;
  m_uDocId = 0;
  m_uRemain = 0;
  m_usChunkSize = kChunkSize;
  m_usIndex = 0;
  m_usCount = 0;
  m_usStep = 0;
  m_usTotal = 0;
  CloseFile();
  if (m_watchdog) m_watchdog->Stop();
  m_nTicks = 0;
}

void CDSServerConvert::ReportProgress(uint16_t aValue) {
  m_pSink->OnServerConvertProgress(m_uDocId, m_usState, Progress(), aValue);
}

// Gives the progress in steps of 1/10000. For 10 chunks the total is 1014: the description gives
// 10000 / 1014 = 9 and the first chunk 20000 / 1014 = 19.
uint16_t CDSServerConvert::Progress() const {
  if (m_usTotal == 0) return m_usState == kDone ? 10000 : 0;
  uint32_t progress = 0;
  switch (m_usState) {
    case kDescribed:
      progress = 10000u / m_usTotal;
      break;
    case kUploading:
      progress = m_usStep * 10000u / m_usTotal;
      break;
    case kUploaded:
      progress = (m_usStep * 10000u + 10000u) / m_usTotal;
      break;
    case kConverting:
      progress = (m_usStep * 10000u + 20000u) / m_usTotal;
      break;
    case kConvertingCounted:
      // With 10 chunks m_usStep stays at 12. When the index reaches the page count this is (1000 +
      // 12) * 10000 + 20000 = 10140000, and divided by 1014 that is exactly 10000.
      progress = ((m_usCount != 0 ? m_usIndex * 1000u / m_usCount : 0) + m_usStep) * 10000u + 20000u;
      progress /= m_usTotal;
      break;
    case kDone:
      progress = 10000;
      break;
    default:
      break;
  }
  return static_cast<uint16_t>(progress);
}

void CDSServerConvert::CloseFile() {
  if (m_pFile != nullptr) {
    std::fclose(m_pFile);
    // Cleared so that a second call does nothing; Stop may follow after UploadData has closed the
    // file.
    m_pFile = nullptr;
  }
}
