#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class CTBArchive;
#include "ZAVudeRIV/src/conf/core/ant/engine/convert/IDSConvertWatchdog.h"
class IDSServerConvertSink;

// The client side of converting a shared document on the media gateway: the gateway request,
// the document's description, a stop-and-wait upload in 12288-byte chunks, then the gateway's
// conversion status, reported as progress. One conversion runs at a time.
class CDSServerConvert {
 public:
  enum State : uint16_t {
    kIdle = 0,
    kStopped = 1,
    kRequested = 2,
    kDescribed = 3,
    kUploading = 4,
    kUploaded = 5,
    kConverting = 6,
    kConvertingCounted = 7,
    kDone = 8,
  };
  enum Result : int {
    kStarted = 0,
    kNoSink = 101,
    kBusy = 103,
    kNoGateway = 104,
    kCannotOpen = 110,
    kEmptyFile = 111,
    // More chunks than the exchange can count.
    kTooLarge = 112,
  };
  // Stop results.
  static constexpr uint16_t kCancelled = 100;
  static constexpr uint16_t kTimedOut = 105;
  static constexpr uint16_t kFileChanged = 110;
  static constexpr uint16_t kChunkSize = 0x3000;
  static constexpr uint32_t kDigestBytes = 4194304;
  static constexpr uint32_t kSilentTicks = 3;

  CDSServerConvert(IDSServerConvertSink* aSink, std::unique_ptr<IDSConvertWatchdog> aWatchdog);
  ~CDSServerConvert();
  CDSServerConvert(const CDSServerConvert&) = delete;
  CDSServerConvert& operator=(const CDSServerConvert&) = delete;

  int ShareDoc(const char* aPath, const char* aTitle, uint32_t aDocId);
  // 1 when the conversion of that document was stopped, 0 when another one runs.
  int CancelShareDoc(uint32_t aDocId);
  void OnGWServerMsg(CTBArchive& aArchive);
  // One watchdog interval passed.
  void OnTimeout();

  uint16_t GetState() const { return m_usState; }
  uint16_t GetResult() const { return m_usResult; }
  uint32_t GetDocId() const { return m_uDocId; }
  uint16_t GetChunkCount() const { return m_usCount; }
  uint16_t GetTotal() const { return m_usTotal; }

 private:
  void SendDocInfo();
  // Sends the chunk the gateway asked for; false when the file no longer holds it.
  bool UploadData(uint16_t aParam);
  void HandleStatus(uint16_t aKind, uint16_t aValue);
  void Stop(uint16_t aResult);
  // Stops on a failure and tells the app, naming aReportedDocId.
  void Fail(uint16_t aResult, uint16_t aValue, uint32_t aReportedDocId);
  void ReportProgress(uint16_t aValue);
  uint16_t Progress() const;
  void CloseFile();

  IDSServerConvertSink* m_pSink;
  std::unique_ptr<IDSConvertWatchdog> m_watchdog;
  uint32_t m_nTicks = 0;
  uint32_t m_uDocId = 0;
  uint32_t m_uRemain = 0;
  uint16_t m_usChunkSize = kChunkSize;
  uint16_t m_usState = kIdle;
  uint16_t m_usResult = 0;
  uint16_t m_usIndex = 0;
  uint16_t m_usCount = 0;
  uint16_t m_usStep = 0;
  uint16_t m_usTotal = 0;
  FILE* m_pFile = nullptr;
  std::string m_strTitle;
};
