#pragma once
// Writes a conference's data-tree traffic into ".tbrx" files: a magic, the duration, then
// frames of update lists stamped with the milliseconds since the file started. A file that
// reaches its size limit is closed and recording goes on in the next one.

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/network/RtReferenceControl.h"
#include "platform/network/RtTimerWrapper.h"
#include "platform/sdemp/ISdempRecorder.h"

class CSdempRecorder : public CRtReferenceControlT<CRtMutexThread>, public ISdempRecorder, public CRtTimerWrapperSink {
 public:
  static constexpr uint64_t kSwitchSize = 1073741824;
  static constexpr unsigned char kMagic[5] = {0x54, 0x42, 0x52, 0x04, 0x01};

  CSdempRecorder();
  ~CSdempRecorder() override;

  uint32_t AddReference() override { return CRtReferenceControlT<CRtMutexThread>::AddReference(); }
  uint32_t ReleaseReference() override { return CRtReferenceControlT<CRtMutexThread>::ReleaseReference(); }

  int SetRecord(bool aOn, const std::string& aFileName) override;
  void RecordUpdate(SdempData* aUpdate, bool aLocal) override;
  void RecordList(uint8_t aKind, const SdempDataList& aList) override;
  void OnTimer(CRtTimerWrapper* aId) override;

  // Starts the duration refresh and file switch timer (every 5 s).
  void ScheduleTimer();
  bool IsRecording() const { return recording_; }
  bool IsTimerScheduled() const { return m_timer.IsScheduled(); }
  uint32_t GetFileCount() const { return m_fileCount; }
  const std::string& GetFileName() const { return m_fileName; }
  // The size at which a file is switched; tests lower it.
  void SetSwitchSize(uint64_t aSize) { m_switchSize = aSize; }

 private:
  std::string NextFileName() const;
  void WriteRecord(const sdemp_data& aRecord);
  void WriteFrame(uint8_t aKind, const unsigned char* aPayload, uint32_t aLength);
  void WriteDuration();

  std::string m_baseName;
  std::string m_extension;
  std::string m_fileName;
  uint32_t m_fileCount = 0;
  bool recording_ = false;
  FILE* m_file = nullptr;
  uint32_t m_recpb_start_tick = 0;
  uint32_t m_durationTick = 0;
  CRtTimerWrapper m_timer;
  uint64_t m_switchSize = kSwitchSize;
};

// A new recorder with its timer running, handed out with one reference.
ISdempRecorder* CreateSdempRecorder();
