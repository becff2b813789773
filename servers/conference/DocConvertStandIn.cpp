/*
 * Runs the conversion exchange as one Job per document id, from request to published pages.
 * OnRequest opens the job, OnMessage routes the client's description and chunks to it, and the
 * last chunk leads to Convert, which gives a copy of the upload to the worker. Finish takes the
 * pages back, publishes them and ends the job. Refuse erases the job as well, so a Job reference
 * must not be used after a call that may refuse.
 */
#include "servers/conference/DocConvertStandIn.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "oskit/foundation/HexText.h"
#include "oskit/foundation/Md5.h"
#include "platform/network/RtLog.h"

namespace {

constexpr uint16_t kConvertType = 1101;
constexpr uint16_t kSummaryType = 174;
constexpr uint16_t kDocInfoType = 1100;
constexpr uint8_t kDocShareModule = 4;
constexpr uint8_t kResourceData = 3;
constexpr uint8_t kPulledData = 10;
constexpr uint8_t kFolder = 1;
// The digest covers at most this many leading bytes of the upload, not the whole of a larger file.
constexpr uint32_t kDigestBytes = 4194304;
constexpr uint32_t kTwipsPerPixel = 15;
enum : uint16_t { kRequestAck = 101, kDocInfo = 102, kDataRequest = 103, kDocData = 104, kDataAck = 105, kStatus = 107, kCancel = 108 };
enum : uint16_t { kPageCount = 4, kPageDone = 5, kFinished = 7, kFailed = 9 };

// Writes the low aWidth bytes, lowest first: Le(1101, 2) gives 4D 04. Higher bytes of the value
// are dropped.
std::string Le(uint64_t aValue, size_t aWidth) {
  std::string bytes;
  for (size_t i = 0; i < aWidth; ++i) bytes += static_cast<char>((aValue >> (8 * i)) & 0xFF);
  return bytes;
}

// Little-endian fields of a client's message, never read past its end.
class MessageReader {
 public:
  // Keeps a reference, so the string must outlive the reader.
  explicit MessageReader(const std::string& aBytes) : m_bytes(aBytes) {}
  std::optional<uint64_t> Number(size_t aWidth) {
    // m_at never passes the end, so the subtraction cannot wrap. A failed read leaves m_at in
    // place, and a narrower read after it may still succeed: callers have to check every field,
    // not just the last.
    if (m_bytes.size() - m_at < aWidth) return std::nullopt;
    uint64_t value = 0;
    for (size_t i = 0; i < aWidth; ++i) value |= uint64_t(uint8_t(m_bytes[m_at + i])) << (8 * i);
    m_at += aWidth;
    return value;
  }
  std::optional<std::string> Bytes(size_t aLength) {
    if (m_bytes.size() - m_at < aLength) return std::nullopt;
    std::string bytes = m_bytes.substr(m_at, aLength);
    m_at += aLength;
    return bytes;
  }
  std::string Rest() const { return m_bytes.substr(m_at); }

 private:
  const std::string& m_bytes;
  size_t m_at = 0;
};

// Width and height of a JPEG from its frame header; nothing when it has none.
std::optional<std::pair<uint32_t, uint32_t>> JpegSize(const std::string& aBytes) {
  // Starts behind the two-byte start marker and hops from segment to segment. The loop bound keeps
  // the furthest byte read, at + 8, inside the string.
  size_t at = 2;
  while (at + 9 < aBytes.size()) {
    if (uint8_t(aBytes[at]) != 0xFF) return std::nullopt;
    const uint8_t marker = uint8_t(aBytes[at + 1]);
    const size_t length = (uint8_t(aBytes[at + 2]) << 8) | uint8_t(aBytes[at + 3]);
    // C4, C8 and CC lie in the range of the frame markers but carry no picture size.
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      const uint32_t height = (uint8_t(aBytes[at + 5]) << 8) | uint8_t(aBytes[at + 6]);
      const uint32_t width = (uint8_t(aBytes[at + 7]) << 8) | uint8_t(aBytes[at + 8]);
      if (width == 0 || height == 0) return std::nullopt;
      return std::make_pair(width, height);
    }
    // The length counts its own two bytes but not the marker's: a first segment of length 16 moves
    // from 2 to 20.
    at += 2 + length;
  }
  return std::nullopt;
}

bool IsJpeg(const std::string& aBytes) { return aBytes.size() > 3 && aBytes.compare(0, 3, "\xFF\xD8\xFF") == 0; }
bool IsPdf(const std::string& aBytes) { return aBytes.compare(0, 5, "%PDF-") == 0; }

std::string FileBytes(const std::filesystem::path& aPath) {
  std::ifstream file(aPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

}  // namespace

DocConvertStandIn::DocConvertStandIn(Outlet& aOutlet, ConversionWorker& aWorker, uint16_t aGatewayUid,
                                     std::string aWorkFolder)
    : m_outlet(aOutlet), m_worker(aWorker), m_gatewayUid(aGatewayUid), m_workFolder(std::move(aWorkFolder)) {}

void DocConvertStandIn::OnRequest(uint16_t aRequester, uint32_t aDocId, const std::string& aPath) {
  Job& job = m_jobs[aDocId];
  // A new request for the same document drops what was uploaded so far. The fresh serial makes
  // Finish ignore a conversion still running for the earlier job.
  job = Job();
  job.serial = m_nextSerial++;
  job.requester = aRequester;
  job.path = aPath;
  Reply(job, aDocId, kRequestAck, 1, 0);
}

void DocConvertStandIn::OnRequestWithdrawn(uint32_t aDocId) { m_jobs.erase(aDocId); }

void DocConvertStandIn::OnMessage(uint16_t aSender, const std::string& aBytes) {
  MessageReader reader(aBytes);
  // The declarators are evaluated left to right, which is what keeps the fields in message order.
  // These 11 bytes are the same header that Reply writes.
  const auto version = reader.Number(1), type = reader.Number(2), cmd = reader.Number(2), uid = reader.Number(2),
             docId = reader.Number(4);
  if (!version || *version != 1 || !type || *type != kConvertType || !cmd || !uid || !docId) return;
  const auto job = m_jobs.find(static_cast<uint32_t>(*docId));
  // Only the client that asked for a conversion speaks for it.
  if (job == m_jobs.end() || job->second.requester != aSender || *uid != aSender) return;
  switch (*cmd) {
    case kDocInfo:
      OnDescription(job->second, job->first, reader.Rest());
      break;
    case kDocData:
      OnChunk(job->second, job->first, reader.Rest());
      break;
    case kCancel:
      // Noted before the erase, because job->first dies with the entry.
      Note("cancelled " + std::to_string(job->first));
      m_jobs.erase(job);
      break;
    default:
      Refuse(job->first, "command");
      break;
  }
}

void DocConvertStandIn::OnDescription(Job& aJob, uint32_t aDocId, const std::string& aBody) {
  MessageReader reader(aBody);
  const auto toPicture = reader.Number(4), size = reader.Number(4), chunk = reader.Number(4), count = reader.Number(2),
             titleLength = reader.Number(2);
  const auto title = titleLength ? reader.Bytes(*titleLength) : std::nullopt;
  const auto digest = reader.Bytes(32);
  (void)toPicture;
  const bool whole = size && chunk && count && title && digest;
  // The chunk count must be the size divided by the chunk size, rounded up: 12289 bytes need
  // (12289 + 12287) / 12288 = 2. A second description for the same job is refused too.
  if (!whole || aJob.described || *size == 0 || *size > kMaxFileBytes || *chunk != kChunkSize ||
      *count != (*size + kChunkSize - 1) / kChunkSize) {
    return Refuse(aDocId, "description");
  }
  aJob.described = true;
  aJob.size = static_cast<uint32_t>(*size);
  aJob.title = *title;
  aJob.digest = *digest;
  Reply(aJob, aDocId, kDataRequest, 2, 0);
}

void DocConvertStandIn::OnChunk(Job& aJob, uint32_t aDocId, const std::string& aBody) {
  MessageReader reader(aBody);
  const auto index = reader.Number(2), length = reader.Number(4);
  const auto bytes = length ? reader.Bytes(*length) : std::nullopt;
  // The index follows from the bytes already held: after one full chunk of 12288 it is 1. A chunk
  // shorter than kChunkSize therefore fits only at the end of the file.
  const uint32_t expected = static_cast<uint32_t>(aJob.bytes.size() / kChunkSize);
  // bytes is tested before *index on purpose: it can be present only when both numbers were read.
  if (!aJob.described || !bytes || *index != expected || *length > kChunkSize ||
      aJob.bytes.size() + *length > aJob.size) {
    return Refuse(aDocId, "chunk");
  }
  aJob.bytes += *bytes;
  // Acknowledges with the index of the next chunk. It has to come before Convert, which may refuse
  // and erase aJob.
  Reply(aJob, aDocId, kDataAck, 0, static_cast<uint16_t>(*index + 1));
  if (aJob.bytes.size() == aJob.size) Convert(aJob, aDocId);
}

void DocConvertStandIn::Convert(Job& aJob, uint32_t aDocId) {
  const std::string head = aJob.bytes.substr(0, kDigestBytes);
  if (oskit::HexText::lowercase(oskit::Md5::digest(head)) != aJob.digest) return Refuse(aDocId, "digest");
  // The serial in the name keeps two conversions of the same document out of each other's folder.
  const std::filesystem::path folder =
      std::filesystem::path(m_workFolder) / ("convert-" + std::to_string(aDocId) + "-" + std::to_string(aJob.serial));
  // The worker gets its own copy of the bytes, as the job may be erased while it runs. The
  // completion carries the id and serial instead of a Job reference, for the same reason.
  m_worker.Run([folder, bytes = aJob.bytes] { return Pages(folder, bytes); },
               [this, aDocId, serial = aJob.serial](ConversionWorker::Pages aPages) { Finish(aDocId, serial, aPages); });
}

void DocConvertStandIn::Finish(uint32_t aDocId, uint64_t aSerial, const std::vector<std::string>& aPages) {
  const auto job = m_jobs.find(aDocId);
  // Withdrawn, cancelled or asked anew while it converted: the result is nobody's.
  if (job == m_jobs.end() || job->second.serial != aSerial) return;
  if (aPages.empty()) return Refuse(aDocId, "format");
  // The client hears the page count first, then one status for each page from PublishPages, then
  // the finish. The job is erased last because each of these replies needs its requester and path.
  Reply(job->second, aDocId, kStatus, kPageCount, static_cast<uint16_t>(aPages.size()));
  PublishPages(job->second, aDocId, aPages);
  Reply(job->second, aDocId, kStatus, kFinished, static_cast<uint16_t>(aPages.size()));
  Note("pages " + std::to_string(aDocId) + " " + std::to_string(aPages.size()));
  m_jobs.erase(job);
}

std::vector<std::string> DocConvertStandIn::Pages(const std::filesystem::path& aFolder, const std::string& aBytes) {
  // A JPEG is passed on unchanged as the single page, provided its size can be read; otherwise the
  // empty result makes Finish refuse it.
  if (IsJpeg(aBytes)) return JpegSize(aBytes) ? std::vector<std::string>{aBytes} : std::vector<std::string>{};
  if (!IsPdf(aBytes)) return {};
  // The folder and file names are the stand-in's own; nothing a client sent names a path here.
  std::filesystem::remove_all(aFolder);
  std::filesystem::create_directories(aFolder);
  std::ofstream(aFolder / "upload.pdf", std::ios::binary) << aBytes;
  // At 36 dots per inch a sheet of 612 by 792 points becomes 306 by 396 pixels. When the command
  // fails, pages stays empty and the folder is still removed.
  const std::string command = "pdftoppm -jpeg -r 36 '" + (aFolder / "upload.pdf").string() + "' '" +
                              (aFolder / "page").string() + "' > /dev/null 2>&1";
  std::vector<std::string> pages;
  if (std::system(command.c_str()) == 0) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(aFolder)) {
      if (entry.path().extension() == ".jpg") files.push_back(entry.path());
    }
    // Directory order is unspecified, so the sort is what puts the pages in sequence.
    std::sort(files.begin(), files.end());  // pdftoppm pads the numbers to one width
    for (const auto& file : files) pages.push_back(FileBytes(file));
  }
  std::filesystem::remove_all(aFolder);
  return pages;
}

void DocConvertStandIn::PublishPages(const Job& aJob, uint32_t aDocId, const std::vector<std::string>& aPages) {
  const std::string doc = std::to_string(aDocId);
  m_outlet.Publish("/DS/" + doc, kFolder, std::string());
  uint32_t pageWidth = 0, pageHeight = 0;
  for (size_t i = 0; i < aPages.size(); ++i) {
    const auto size = JpegSize(aPages[i]).value_or(std::make_pair(0u, 0u));
    // The first page's size stands for the whole document in the description published below.
    if (i == 0) {
      pageWidth = size.first;
      pageHeight = size.second;
    }
    const uint32_t page = static_cast<uint32_t>(i + 1);
    // The header is 34 bytes, followed by the JPEG itself. Sizes go in twice, in pixels and in
    // twips: 306 pixels become 4590 twips.
    const std::string summary = Le(1, 1) + Le(kSummaryType, 2) + Le(kDocShareModule, 1) + Le(aDocId, 4) + Le(page, 4) +
                                Le(0, 1) + Le(1, 1) + Le(size.first, 4) + Le(size.second, 4) +
                                Le(size.first * kTwipsPerPixel, 4) + Le(size.second * kTwipsPerPixel, 4) +
                                Le(aPages[i].size(), 4) + aPages[i];
    // Pages are named in steps of 100: page 1 is "100", page 3 is "300".
    m_outlet.Publish("/BGPIC/DS/" + doc + "/" + std::to_string(page * 100), kPulledData, summary);
    Reply(aJob, aDocId, kStatus, kPageDone, static_cast<uint16_t>(page));
  }
  const std::string name = aJob.title.empty() ? "document-" + doc : aJob.title;
  const std::string info = Le(1, 1) + Le(kDocInfoType, 2) + Le(aDocId, 4) + Le(aPages.size(), 4) + Le(1, 4) + Le(0, 4) +
                           Le(1, 1) + Le(0, 4) + Le(0, 4) + Le(pageWidth * kTwipsPerPixel, 4) +
                           Le(pageHeight * kTwipsPerPixel, 4) + Le(100, 4) + Le(0, 2) + Le(0, 1) + Le(name.size(), 4) +
                           name + Le(name.size(), 4) + name;
  // Published after the pages, so whoever reads the description finds the pictures already there.
  // The name is written twice, each time behind its own length.
  m_outlet.Publish("/MeetingMgr/Info/DS/" + doc, kResourceData, info);
}

void DocConvertStandIn::Reply(const Job& aJob, uint32_t aDocId, uint16_t aCmd, uint16_t aResult, uint16_t aParam) {
  const std::string message = Le(1, 1) + Le(kConvertType, 2) + Le(aCmd, 2) + Le(m_gatewayUid, 2) + Le(aDocId, 4) +
                              Le(aResult, 2) + Le(aParam, 2);
  m_outlet.SendToClient(aJob.requester, aJob.path, message);
}

// Logs and notes the refusal even when no job is left. Otherwise it tells the client and erases
// the job, so a caller must return at once.
void DocConvertStandIn::Refuse(uint32_t aDocId, const std::string& aReason) {
  RT_LOG_ERROR("DocConvertStandIn, conversion refused, doc=" << aDocId << ", reason=" << aReason);
  Note("refused " + std::to_string(aDocId) + " " + aReason);
  const auto job = m_jobs.find(aDocId);
  if (job == m_jobs.end()) return;
  Reply(job->second, aDocId, kStatus, kFailed, 0);
  m_jobs.erase(job);
}

void DocConvertStandIn::Note(const std::string& aLine) {
  m_lines.push_back(aLine);
  m_outlet.OnConversionLine(aLine);
}
