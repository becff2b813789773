#pragma once
// The media gateway's document conversion in the loopback conference. A client that shares a
// document writes a gateway request ("/GW/Req/4...") and then speaks the conversion exchange
// with the gateway: the document's description, its bytes in acknowledged chunks, then the
// gateway's conversion status. When the whole file has come and its digest matches, a picture
// becomes one page and a PDF one page per sheet (through pdftoppm, on the worker); each page is published as the
// document's background picture under "/BGPIC/DS", and the document's description under
// "/MeetingMgr/Info/DS", as any shared document is. Every message from a client is hostile
// input: what cannot be read whole ends that client's conversion.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "servers/conference/ConversionWorker.h"

class DocConvertStandIn {
 public:
  // Where the stand-in's answers go.
  class Outlet {
   public:
    virtual ~Outlet() = default;
    // A message to the client, on the client's own request path.
    virtual void SendToClient(uint16_t aUid, const std::string& aPath, const std::string& aBytes) = 0;
    // A resource of the meeting, written by the gateway.
    virtual void Publish(const std::string& aPath, uint8_t aDataType, const std::string& aBytes) = 0;
    // What happened, as Lines() has it, when it happens.
    virtual void OnConversionLine(const std::string&) {}
  };

  static constexpr uint32_t kChunkSize = 0x3000;
  static constexpr uint32_t kMaxFileBytes = 64 * 1024 * 1024;

  // aWorkFolder holds the uploads and their pages while they convert, which they do on aWorker.
  DocConvertStandIn(Outlet& aOutlet, ConversionWorker& aWorker, uint16_t aGatewayUid, std::string aWorkFolder);

  // A client asked for a conversion under aPath.
  void OnRequest(uint16_t aRequester, uint32_t aDocId, const std::string& aPath);
  void OnRequestWithdrawn(uint32_t aDocId);
  // A message of the exchange from a client.
  void OnMessage(uint16_t aSender, const std::string& aBytes);

  // What happened, for tests: "pages DOC COUNT", "refused DOC REASON", "cancelled DOC".
  const std::vector<std::string>& Lines() const { return m_lines; }

 private:
  struct Job {
    uint64_t serial = 0;  // tells a job from a later one of the same document
    uint16_t requester = 0;
    std::string path;
    bool described = false;
    uint32_t size = 0;
    std::string title;
    std::string digest;
    std::string bytes;
  };

  void OnDescription(Job& aJob, uint32_t aDocId, const std::string& aBody);
  void OnChunk(Job& aJob, uint32_t aDocId, const std::string& aBody);
  // Checks the upload's digest and hands it to the worker.
  void Convert(Job& aJob, uint32_t aDocId);
  // The worker's pages come back: the job, if it is still the one converted, ends.
  void Finish(uint32_t aDocId, uint64_t aSerial, const std::vector<std::string>& aPages);
  // The pages of the upload as JPEG files' bytes, made in aFolder; empty when it is neither a
  // picture nor a PDF. Runs on the worker: it touches nothing of the stand-in.
  static std::vector<std::string> Pages(const std::filesystem::path& aFolder, const std::string& aBytes);
  void PublishPages(const Job& aJob, uint32_t aDocId, const std::vector<std::string>& aPages);
  void Reply(const Job& aJob, uint32_t aDocId, uint16_t aCmd, uint16_t aResult, uint16_t aParam);
  void Refuse(uint32_t aDocId, const std::string& aReason);
  void Note(const std::string& aLine);

  Outlet& m_outlet;
  ConversionWorker& m_worker;
  uint16_t m_gatewayUid;
  std::string m_workFolder;
  std::map<uint32_t, Job> m_jobs;
  uint64_t m_nextSerial = 1;
  std::vector<std::string> m_lines;
};
