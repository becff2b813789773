/*
 * Drives a document converter through its exchange with a gateway, with a recording sink in place
 * of the engine and a watchdog ticked by hand. Sharing a file sends a request. The gateway's
 * answers then draw out the file's description and its chunks one at a time, and later messages
 * report the pages until the conversion is done. Replies are serialised and passed in as bytes, so
 * reading them is tested too. Their order matters: an answer out of turn or for another document
 * stops the run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/core/ant/engine/convert/CDSServerConvert.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/convert/CDSServerConvertBaseAck.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/convert/CDSServerConvertDocData.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/convert/CDSServerConvertDocInfo.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/convert/IDSServerConvertSink.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBGWReqPdu.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBMemArchive.h"
#include "testing/PythonBytes.h"

namespace {

// The watchdog as a test drives it: each tick is one interval.
struct ManualWatchdog : IDSConvertWatchdog {
  // Starting sets no timer going: the tests call the converter's OnTimeout themselves.
  void Start(CDSServerConvert&) override { ++*starts; }
  void Stop() override { ++*stops; }
  // The counters are shared because the watchdog itself is moved into the converter; the fixture
  // keeps its own pointers to go on reading them.
  std::shared_ptr<int> starts = std::make_shared<int>(0);
  std::shared_ptr<int> stops = std::make_shared<int>(0);
};

// The engine's side: what goes to the gateway and what is reported.
struct ConvertSink : IDSServerConvertSink {
  uint16_t GetMyUid() const override { return 5; }
  uint16_t GetGatewayUid() const override { return gateway; }
  int SendGWReq(uint32_t aDocId, CTBGWReqPdu& aPdu) override {
    requests.push_back(aDocId);
    // The bytes of the latest request replace the earlier ones, while the document ids pile up.
    requestBytes = CTBMemArchive::BytesOf(aPdu);
    return 0;
  }
  int DelGWReq(uint32_t aDocId) override {
    deleted.push_back(aDocId);
    return 0;
  }
  int SendToGateway(uint16_t, CTBPduBase& aPdu) override {
    sent.push_back(CTBMemArchive::BytesOf(aPdu));
    return 0;
  }
  void OnServerConvertProgress(uint32_t aDocId, int32_t aState, int32_t aProgress, int32_t aValue) override {
    progress.push_back({aDocId, aState, aProgress, aValue});
  }

  struct Progress {
    uint32_t docId;
    int32_t state, progress, value;
  };
  // Zero stands for no gateway, and sharing is then refused.
  uint16_t gateway = 9;
  std::vector<uint32_t> requests;
  std::string requestBytes;
  std::vector<uint32_t> deleted;
  std::vector<std::string> sent;
  std::vector<Progress> progress;
};

class CDSServerConvertTest : public ::testing::Test {
 protected:
  // The counters are copied out before the move, since the local pointer is empty afterwards.
  CDSServerConvertTest() {
    auto manual = std::make_unique<ManualWatchdog>();
    starts = manual->starts;
    stops = manual->stops;
    convert = std::make_unique<CDSServerConvert>(&sink, std::move(manual));
  }

  // The stream is a temporary, so it is closed and its bytes are written out before the path is
  // returned. Binary mode keeps the size exact, which the chunk counts depend on.
  std::string MakeFile(const std::string& aName, const std::string& aBytes) {
    const auto path = std::filesystem::temp_directory_path() / aName;
    std::ofstream(path, std::ios::binary) << aBytes;
    return path.string();
  }

  // Plays the gateway, uid 9: builds an acknowledgement, turns it into bytes and hands them to the
  // converter as a received message. What the converter sends in answer lands in the sink before
  // this returns.
  void Gateway(uint16_t aCmd, uint32_t aDocId, uint16_t aResult, uint16_t aParam) {
    CDSServerConvertBaseAck ack(aCmd, 9, aDocId, aResult, aParam);
    std::string bytes = CTBMemArchive::BytesOf(ack);
    std::vector<unsigned char> data(bytes.begin(), bytes.end());
    CTBMemArchive archive(data.data(), uint32_t(data.size()), false);
    convert->OnGWServerMsg(archive);
  }

  // Declared before the converter, which holds a pointer to it, so it is destroyed after the
  // converter.
  ConvertSink sink;
  std::shared_ptr<int> starts, stops;
  std::unique_ptr<CDSServerConvert> convert;
};

TEST_F(CDSServerConvertTest, MessagesMatchTheirLayout) {
  // Python writes the expected bytes independently of the C++ code under test. The "<" means
  // little-endian without padding, so the plain message takes 1 + 2 + 2 + 2 + 4 = 11 bytes.
  const auto golden = PythonBytes(std::vector<std::string>{
      "struct.pack('<BHHHI', 1, 1101, 108, 5, 0x50002)",
      "struct.pack('<BHHHIHH', 1, 1101, 105, 9, 0x50002, 0, 3)",
      "struct.pack('<BHHHIIIIHH', 1, 1101, 102, 5, 0x50002, 0, 12289, 12288, 2, 5) + b'slide'"
      " + __import__('hashlib').md5(b'x' * 12289).hexdigest().encode()",
      "struct.pack('<BHHHIHI', 1, 1101, 104, 5, 0x50002, 1, 1) + b'x'",
  });
  CDSServerConvertBase cancel(CDSServerConvertBase::kCancel, 5, 0x50002);
  EXPECT_EQ(CTBMemArchive::BytesOf(cancel), golden[0]);
  CDSServerConvertBaseAck ack(CDSServerConvertBase::kDataAck, 9, 0x50002, 0, 3);
  EXPECT_EQ(CTBMemArchive::BytesOf(ack), golden[1]);

  // The description and the last chunk of a 12289-byte file, as the converter sends them.
  const std::string file = MakeFile("convert-golden.ppt", std::string(12289, 'x'));
  ASSERT_EQ(convert->ShareDoc(file.c_str(), "slide", 0x50002), CDSServerConvert::kStarted);
  // 12289 bytes are one full chunk of 12288 and a second chunk of a single byte.
  EXPECT_EQ(convert->GetChunkCount(), 2);
  EXPECT_EQ(convert->GetTotal(), 1006);
  // The acknowledged request brings out the description; the data request then brings the first
  // chunk, and the acknowledgement of that chunk the second.
  Gateway(CDSServerConvertBase::kRequestAck, 0x50002, CDSServerConvertBaseAck::kResultInfo, 0);
  ASSERT_EQ(sink.sent.size(), 1u);
  EXPECT_EQ(sink.sent[0], golden[2]);
  Gateway(CDSServerConvertBase::kDataRequest, 0x50002, CDSServerConvertBaseAck::kResultData, 0);
  Gateway(CDSServerConvertBase::kDataAck, 0x50002, 0, 1);
  ASSERT_EQ(sink.sent.size(), 3u);
  // A chunk's header is the 11 common bytes, a 2-byte index and a 4-byte length, 17 in all.
  EXPECT_EQ(sink.sent[1].size(), 17u + 12288u);
  EXPECT_EQ(sink.sent[2], golden[3]);

  CDSServerConvertDocInfo info;
  // The way back: the expected bytes are read into a description, which must write the same bytes
  // again.
  std::vector<unsigned char> bytes(golden[2].begin(), golden[2].end());
  CTBMemArchive archive(bytes.data(), uint32_t(bytes.size()), false);
  EXPECT_EQ(info.SerializeFromArchive(archive), 1);
  EXPECT_EQ(info.title, "slide");
  EXPECT_EQ(CTBMemArchive::BytesOf(info), golden[2]);
  std::filesystem::remove(file);
}

TEST_F(CDSServerConvertTest, AConversionRunsFromRequestToDone) {
  // Exactly one chunk long, so a single acknowledgement completes the upload.
  const std::string file = MakeFile("convert-run.pdf", std::string(12288, 'p'));
  EXPECT_EQ(convert->ShareDoc(file.c_str(), "", 7), CDSServerConvert::kStarted);
  EXPECT_EQ(sink.requests, std::vector<uint32_t>{7});
  CTBGWReqPdu request;
  std::vector<unsigned char> bytes(sink.requestBytes.begin(), sink.requestBytes.end());
  CTBMemArchive archive(bytes.data(), uint32_t(bytes.size()), false);
  request.SerializeFromArchive(archive);
  EXPECT_EQ(request.GetKind(), 4);
  EXPECT_EQ(request.GetRequesterId(), 5);
  // The document id travels as four raw little-endian bytes. The length is given because the zeros
  // would otherwise end the text after its first byte.
  EXPECT_EQ(request.GetText1(), std::string("\x07\0\0\0", 4));
  EXPECT_EQ(request.GetStartTime().size(), 19u);
  // One conversion runs at a time. The same call for document 8 succeeds at the end of this test,
  // once the first is done.
  EXPECT_EQ(convert->ShareDoc(file.c_str(), "", 8), CDSServerConvert::kBusy);

  // 101 answers the request, 103 asks for data, 105 acknowledges chunks and 107 reports on the
  // conversion itself.
  Gateway(101, 7, 1, 0);
  Gateway(103, 7, 2, 0);
  EXPECT_EQ(convert->GetState(), CDSServerConvert::kUploading);
  Gateway(105, 7, 0, 1);
  EXPECT_EQ(convert->GetState(), CDSServerConvert::kUploaded);
  // A page count of 0 leaves the total unknown, so the state is plain converting; the count of 4
  // that follows moves it on.
  Gateway(107, 7, CDSServerConvertBaseAck::kPageCount, 0);
  EXPECT_EQ(convert->GetState(), CDSServerConvert::kConverting);
  Gateway(107, 7, CDSServerConvertBaseAck::kPageCount, 4);
  Gateway(107, 7, CDSServerConvertBaseAck::kPageDone, 2);
  EXPECT_EQ(convert->GetState(), CDSServerConvert::kConvertingCounted);
  Gateway(107, 7, CDSServerConvertBaseAck::kFinished, 4);
  EXPECT_EQ(convert->GetState(), CDSServerConvert::kDone);
  // Finishing also takes the request back from the gateway and stops the watchdog, once each.
  EXPECT_EQ(sink.deleted, std::vector<uint32_t>{7});
  EXPECT_EQ(*stops, 1);
  ASSERT_FALSE(sink.progress.empty());
  EXPECT_EQ(sink.progress.back().state, 8);
  EXPECT_EQ(sink.progress.back().progress, 10000);
  // Reported progress may stand still but not fall on its way to 10000.
  for (size_t i = 1; i < sink.progress.size(); ++i) EXPECT_GE(sink.progress[i].progress, sink.progress[i - 1].progress);
  EXPECT_EQ(convert->ShareDoc(file.c_str(), "", 8), CDSServerConvert::kStarted);
  std::filesystem::remove(file);
}

TEST_F(CDSServerConvertTest, RefusalsAndFaultsStopTheConversion) {
  sink.gateway = 0;
  // The file does not exist either, so this result shows that the gateway is checked first.
  EXPECT_EQ(convert->ShareDoc("/nonexistent", "", 1), CDSServerConvert::kNoGateway);
  EXPECT_TRUE(sink.requests.empty());
  sink.gateway = 9;
  EXPECT_EQ(convert->ShareDoc("/nonexistent", "", 1), CDSServerConvert::kCannotOpen);
  const std::string empty = MakeFile("convert-empty.doc", "");
  EXPECT_EQ(convert->ShareDoc(empty.c_str(), "", 1), CDSServerConvert::kEmptyFile);

  // A chunk acknowledged out of turn, and a message about another document, stop it.
  const std::string file = MakeFile("convert-fault.doc", std::string(30000, 'd'));
  // 30000 bytes make three chunks: two of 12288 and one of 5424.
  ASSERT_EQ(convert->ShareDoc(file.c_str(), "", 3), CDSServerConvert::kStarted);
  Gateway(101, 3, 1, 0);
  Gateway(103, 3, 2, 0);
  // Just the first chunk has been sent, so the acknowledgement should carry 1; 2 is out of turn.
  Gateway(105, 3, 0, 2);
  EXPECT_EQ(convert->GetState(), CDSServerConvert::kStopped);
  EXPECT_EQ(sink.progress.back().state, 1);
  EXPECT_EQ(sink.deleted.back(), 3u);
  // The conversion has already stopped, so there is nothing to cancel and the call returns 0.
  EXPECT_EQ(convert->CancelShareDoc(3), 0);

  ASSERT_EQ(convert->ShareDoc(file.c_str(), "", 4), CDSServerConvert::kStarted);
  Gateway(101, 99, 1, 0);
  EXPECT_EQ(convert->GetState(), CDSServerConvert::kStopped);
  // After a message about another document the failure is reported for document 0, neither 4 nor
  // 99.
  EXPECT_EQ(sink.progress.back().docId, 0u);

  ASSERT_EQ(convert->ShareDoc(file.c_str(), "", 5), CDSServerConvert::kStarted);
  // Cancelling a different document returns 0 and leaves the running one alone, which the next
  // call can still cancel.
  EXPECT_EQ(convert->CancelShareDoc(6), 0);
  EXPECT_EQ(convert->CancelShareDoc(5), 1);
  EXPECT_EQ(convert->GetResult(), CDSServerConvert::kCancelled);
  std::filesystem::remove(empty);
  std::filesystem::remove(file);
}

TEST_F(CDSServerConvertTest, AStalledConversionEndsOnItsWatchdogWithAReportedFailure) {
  const std::string file = MakeFile("convert-stall.doc", std::string(100, 's'));
  ASSERT_EQ(convert->ShareDoc(file.c_str(), "", 11), CDSServerConvert::kStarted);
  EXPECT_EQ(*starts, 1);
  Gateway(101, 11, 1, 0);
  // Three silent intervals are tolerated; the fourth in a row ends the conversion.
  for (int tick = 0; tick < 3; ++tick) convert->OnTimeout();
  EXPECT_EQ(convert->GetState(), CDSServerConvert::kDescribed);
  Gateway(103, 11, 2, 0);  // a message restarts the count
  for (int tick = 0; tick < 3; ++tick) convert->OnTimeout();
  EXPECT_EQ(convert->GetState(), CDSServerConvert::kUploading);
  convert->OnTimeout();
  EXPECT_EQ(convert->GetState(), CDSServerConvert::kStopped);
  EXPECT_EQ(convert->GetResult(), CDSServerConvert::kTimedOut);
  ASSERT_FALSE(sink.progress.empty());
  EXPECT_EQ(sink.progress.back().docId, 11u);
  EXPECT_EQ(sink.progress.back().state, 1);
  // On failure, state 1, the progress field carries the result code instead of a percentage.
  EXPECT_EQ(sink.progress.back().progress, CDSServerConvert::kTimedOut);
  std::filesystem::remove(file);
}

TEST_F(CDSServerConvertTest, AnUploadNeverReadsPastTheFile) {
  const std::string file = MakeFile("convert-shrink.doc", std::string(3 * 12288, 'z'));
  ASSERT_EQ(convert->ShareDoc(file.c_str(), "", 12), CDSServerConvert::kStarted);
  Gateway(101, 12, 1, 0);
  Gateway(103, 12, 2, 0);
  // The first chunk is already out. The second should cover bytes 12288 to 24575, but the file now
  // ends at 12388, leaving 100 of them.
  std::filesystem::resize_file(file, 12288 + 100);  // cut short while it uploads
  // This acknowledgement makes the converter read the second chunk. It finds the file changed and
  // sends a cancel instead of a short chunk.
  Gateway(105, 12, 0, 1);
  EXPECT_EQ(convert->GetState(), CDSServerConvert::kStopped);
  EXPECT_EQ(convert->GetResult(), CDSServerConvert::kFileChanged);
  ASSERT_EQ(sink.sent.size(), 3u);  // description, first chunk, then the cancel
  CDSServerConvertBase last;
  std::vector<unsigned char> bytes(sink.sent.back().begin(), sink.sent.back().end());
  CTBMemArchive archive(bytes.data(), uint32_t(bytes.size()), false);
  last.SerializeFromArchive(archive);
  EXPECT_EQ(last.usCmd, CDSServerConvertBase::kCancel);
  EXPECT_EQ(sink.progress.back().docId, 12u);

  CDSServerConvertDocData chunk;
  // All 0x10000 bytes that the length announces are really there, so the refusal comes from the
  // size itself and not from missing data.
  const std::string oversized = PythonBytes("struct.pack('<BHHHIHI', 1, 1101, 104, 5, 1, 0, 0x10000) + b'x' * 0x10000");
  std::vector<unsigned char> data(oversized.begin(), oversized.end());
  CTBMemArchive chunkArchive(data.data(), uint32_t(data.size()), false);
  // Reading returns 0 where the description above returned 1, and no data is kept.
  EXPECT_EQ(chunk.SerializeFromArchive(chunkArchive), 0);
  EXPECT_TRUE(chunk.data.empty());
  std::filesystem::remove(file);
}

}  // namespace
