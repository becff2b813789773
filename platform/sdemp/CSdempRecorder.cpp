/*
 * Builds each file from a nine-byte head followed by frames, and patches the running duration into
 * the head while recording. SetRecord opens and closes files; in between, RecordUpdate and
 * RecordList turn updates into records, serialise them in memory and pass the bytes to WriteFrame.
 * OnTimer refreshes the duration and, once the file is large enough, stops and starts again under
 * the name from NextFileName. While recording_ is true m_file is open; WriteDuration and
 * WriteFrame rely on an open file without checking.
 */
#include "platform/sdemp/CSdempRecorder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/network/RtLog.h"
#include "platform/sdemp/SdempDataRecord.h"
#include "platform/sdemp/SdempDefines.h"
#include "platform/stnlib/StnByteStream.h"
#include "platform/stnlib/StnSimpleBuffer.h"
#include "platform/stnlib/StnTicks.h"

namespace {

constexpr uint8_t kFrameStart = 1;
constexpr uint8_t kFrameUpdates = 3;
// Time 4, kind 1 and payload length 4 bytes.
constexpr uint32_t kFrameHeadLength = 9;
// The duration follows the five magic bytes and fills the rest of the nine-byte file head.
constexpr uint32_t kDurationOffset = 5;
constexpr uint32_t kRefreshMs = 5000;
const char* const kExtension = ".tbrx";

}  // namespace

ISdempRecorder* CreateSdempRecorder() {
  auto* recorder = new CSdempRecorder;
  recorder->ScheduleTimer();
  recorder->AddReference();
  return recorder;
}

CSdempRecorder::CSdempRecorder() { RT_LOG_DEBUG("[Sdemp]" << "CSdempRecorder" << " this=" << static_cast<void*>(this)); }

CSdempRecorder::~CSdempRecorder() {
  if (m_file) std::fclose(m_file);
  m_timer.Cancel();
  RT_LOG_DEBUG("[Sdemp]" << "~CSdempRecorder" << " this=" << static_cast<void*>(this));
}

void CSdempRecorder::ScheduleTimer() { m_timer.Schedule(this, CRtTimeValue(5, 1)); }

std::string CSdempRecorder::NextFileName() const {
  // The count goes before the extension: meeting.tbrx is followed by meeting-1.tbrx.
  const std::string count = "-" + std::to_string(m_fileCount);
  if (!m_extension.empty()) return m_baseName + count + m_extension;
  // Without the known extension the count goes before the first dot: meeting.dat gives
  // meeting-1.dat.
  const size_t dot = m_baseName.find('.');
  if (dot == std::string::npos) return m_baseName + count;
  return m_baseName.substr(0, dot) + count + m_baseName.substr(dot);
}

// Unsigned subtraction stays right when the tick count wraps: a start at 0xFFFFFF00 and a present
// tick of 0x100 give 512 ms. The bytes go out low first, so 5000 is stored as 88 13 00 00.
void CSdempRecorder::WriteDuration() {
  const uint32_t duration = GetTickCountMs() - m_recpb_start_tick;
  unsigned char bytes[4] = {static_cast<unsigned char>(duration), static_cast<unsigned char>(duration >> 8),
                            static_cast<unsigned char>(duration >> 16), static_cast<unsigned char>(duration >> 24)};
  std::fseek(m_file, kDurationOffset, SEEK_SET);
  if (std::fwrite(bytes, 1, 4, m_file) != 4) RtLogAssertFailed(__FILE__, __LINE__, "duration_tick == 4");
  // Frames are written at the current position, so it has to go back to the end.
  std::fseek(m_file, 0, SEEK_END);
}

int CSdempRecorder::SetRecord(bool aOn, const std::string& aFileName) {
  // Refusing a repeated state also ensures that the stop branch below has an open file.
  if (aOn == recording_) return SDEMP_ERROR_INVALID_STATE;
  if (!aOn) {
    WriteDuration();
    std::fclose(m_file);
    m_file = nullptr;
    recording_ = false;
    m_timer.Cancel();
    RT_LOG_DEBUG("[Sdemp]" << "Record stopped!" << " this=" << static_cast<void*>(this));
    return RT_OK;
  }
  // Only the first file sets the base name, so later counts do not pile up: meeting-1 is followed
  // by meeting-2, not by meeting-1-2.
  if (m_fileCount == 0) {
    const size_t at = aFileName.find(kExtension);
    m_baseName = aFileName.substr(0, at);
    m_extension = at == std::string::npos ? std::string() : std::string(kExtension);
  }
  m_file = std::fopen(aFileName.c_str(), "wb");
  if (!m_file) return 101;
  m_fileName = aFileName;
  ++m_fileCount;
  unsigned char head[9] = {};
  std::memcpy(head, kMagic, sizeof(kMagic));
  std::fwrite(head, 1, sizeof(head), m_file);
  m_recpb_start_tick = m_durationTick = GetTickCountMs();
  const unsigned char emptyList[2] = {0, 0};
  WriteFrame(kFrameStart, emptyList, sizeof(emptyList));
  recording_ = true;
  // A start after a stop (an automatic switch included) needs the timer again.
  if (!m_timer.IsScheduled()) ScheduleTimer();
  RT_LOG_DEBUG("[Sdemp]" << "Record Start!" << " this=" << static_cast<void*>(this));
  return RT_OK;
}

void CSdempRecorder::WriteFrame(uint8_t aKind, const unsigned char* aPayload, uint32_t aLength) {
  const uint32_t time = aKind == kFrameStart ? 0 : GetTickCountMs() - m_recpb_start_tick;
  unsigned char head[kFrameHeadLength];
  CStnByteStream os(static_cast<void*>(head), kFrameHeadLength);
  os.WriteLong(time).WriteByte(aKind).WriteLong(aLength);
  if (std::fwrite(head, 1, kFrameHeadLength, m_file) != kFrameHeadLength)
    RtLogAssertFailed(__FILE__, __LINE__, "writeSize==os.tell()");
  if (aLength && std::fwrite(aPayload, 1, aLength, m_file) != aLength)
    RtLogAssertFailed(__FILE__, __LINE__, "writeSize==buf_len");
}

void CSdempRecorder::WriteRecord(const sdemp_data& aRecord) {
  const uint32_t size = 2 + SdempDataRecordSize(aRecord);
  std::vector<unsigned char> buffer(size);
  // The record is serialised in memory first, so one that throws is left out and no part of its
  // frame reaches the file.
  try {
    CStnByteStream os(static_cast<void*>(buffer.data()), size);
    WriteSingleSdempData(os, aRecord);
  } catch (int) {
    RT_LOG_ERROR("[Sdemp]" << "CSdempRecorder::WriteRecord, Catch a abnormal data, path="
                           << (aRecord.path ? std::string(aRecord.path).substr(0, 64) : std::string()));
    return;
  }
  WriteFrame(kFrameUpdates, buffer.data(), size);
}

void CSdempRecorder::RecordUpdate(SdempData* aUpdate, bool aLocal) {
  if (!recording_) return;
  RT_ASSERTE_RETURN_VOID(aUpdate);
  sdemp_data record;
  aUpdate->ToRecord(record);
  WriteRecord(record);
  // A locally created document share gets a second record that marks it complete, with param_dw 0.
  if (aLocal && aUpdate->data_type == SDEMP_DATA_TYPE_DOC_SHARE && aUpdate->action == SDEMP_ACTION_CREATE) {
    record.action = SDEMP_ACTION_DOC_SHARE_COMPLETE;
    record.param_dw = 0;
    WriteRecord(record);
  }
}

void CSdempRecorder::RecordList(uint8_t aKind, const SdempDataList& aList) {
  if (!recording_ || aList.empty()) return;
  std::vector<sdemp_data> records(aList.size());
  for (size_t i = 0; i < aList.size(); ++i) aList[i]->ToRecord(records[i]);
  // The count is 16 bits wide: of 70000 updates the first 65535 are recorded.
  const auto count = static_cast<uint16_t>(std::min<size_t>(records.size(), 0xFFFF));
  const uint32_t size = SdempDataListSize(count, records.data());
  std::vector<unsigned char> buffer(size);
  try {
    CStnByteStream os(static_cast<void*>(buffer.data()), size);
    WriteSdempDataList(os, count, records.data());
  } catch (int) {
    RT_LOG_ERROR("[Sdemp]" << "Catch a abnormal data, path=" << aList.front()->path.substr(0, 64));
    return;
  }
  WriteFrame(aKind, buffer.data(), size);
}

void CSdempRecorder::OnTimer(CRtTimerWrapper*) {
  if (!recording_) {
    RtLogAssertFailed(__FILE__, __LINE__, "recording_");
    return;
  }
  const uint32_t now = GetTickCountMs();
  if (TickDiff(m_durationTick, now) > static_cast<int32_t>(kRefreshMs)) {
    WriteDuration();
    m_durationTick = now;
  }
  // The position is at the end of the file, so it equals the size. The limit is checked only on a
  // tick, so a file can outgrow it.
  const long position = std::ftell(m_file);
  if (position >= 0 && static_cast<uint64_t>(position) >= m_switchSize) {
    // The stop cancels the timer and the start schedules it again. If the next file cannot be
    // opened, recording stays off.
    SetRecord(false, std::string());
    SetRecord(true, NextFileName());
  }
}
