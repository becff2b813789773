/*
 * Annotation callbacks become short text lines in `events`, so a test can compare a whole
 * sequence, order included, with plain strings. Callbacks that name a place go through Add, which
 * writes the numbers as a slash-separated path and appends one line; picture callbacks then extend
 * that same last line. Synchronisation is kept apart from the lines: the set call stores the
 * request and answers from `setSyncResult`, and the get call hands out `meeting`. Nothing is
 * cleared here, so a test that wants only later events empties `events` itself.
 */
#pragma once

#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/core/ant/engine/CAntObjPdu.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/ITbAntSink.h"

// An annotation event receiver that writes each event as a line, for tests to compare.
class RecordingAntSink : public ITbAntSink {
 public:
  // A refused request is still kept in `requested`, but `meeting` changes only when
  // `setSyncResult` is 0. With `setSyncResult` at 5, the list grows by one and
  // TbAntSink_GetSyncInfo still shows the earlier state.
  int TbAntSink_SetSyncInfo(const TBSYNCINFO& aInfo) override {
    requested.push_back(aInfo);
    if (setSyncResult == 0) meeting = aInfo;
    return setSyncResult;
  }
  // The pointer refers to the member itself, so it shows later accepted changes and is valid only
  // while this object lives.
  const TBSYNCINFO* TbAntSink_GetSyncInfo() override { return &meeting; }
  void TbAntSink_OnAntDocAdd(int32_t m, int32_t d) override { Add("doc+", m, d); }
  void TbAntSink_OnAntDocDel(int32_t m, int32_t d) override { Add("doc-", m, d); }
  void TbAntSink_OnAntPageAdd(int32_t m, int32_t d, int32_t p) override { Add("page+", m, d, p); }
  void TbAntSink_OnAntPageDel(int32_t m, int32_t d, int32_t p) override { Add("page-", m, d, p); }
  void TbAntSink_OnAntPageClearscreen(int32_t m, int32_t d, int32_t p) override { Add("clear", m, d, p); }
  void TbAntSink_OnAntStrokeAdd(int32_t m, int32_t d, int32_t p, const CAntObjPdu& s) override { Add("stroke+", m, d, p, &s); }
  void TbAntSink_OnAntStrokeModify(int32_t m, int32_t d, int32_t p, const CAntObjPdu& s) override { Add("stroke~", m, d, p, &s); }
  void TbAntSink_OnAntStrokeDel(int32_t m, int32_t d, int32_t p, const CAntObjPdu& s) override { Add("stroke-", m, d, p, &s); }
  void TbAntSink_OnAntBgPicAdd(const TBANTLIB_BGPICINFO& i, const char*, uint32_t l, const char* f) override {
    Add("bg+", i.nModuleType, i.nDocId, i.nPageId);
    // This extends the line that Add has just pushed, so Add must run first. A null file name
    // becomes empty text, since building a string from null is undefined.
    events.back() += " step " + std::to_string(i.nStepId) + " bytes " + std::to_string(l) + " " + (f ? f : "");
  }
  void TbAntSink_OnAntBgPicDel(const TBANTLIB_BGPICINFO& i) override { Add("bg-", i.nModuleType, i.nDocId, i.nPageId); }
  void TbAntSink_OnAntWbBgPicAdd(const TBANTLIB_WBBGPICINFO& i) override { AddPicture("pic+", i); }
  void TbAntSink_OnAntWbBgPosModify(const TBANTLIB_WBBGPICINFO& i) override { AddPicture("pic~", i); }
  void TbAntSink_OnAntWbBgPicDel(const TBANTLIB_WBBGPICINFO& i) override { AddPicture("pic-", i); }
  void TbAntSink_OnAsAntStatusChanged(bool aOn) override { events.push_back(std::string("as-ant ") + (aOn ? "on" : "off")); }
  void TbAntSink_OnAsAntStartPlayVideo() override { events.push_back("as-video start"); }
  void TbAntSink_OnAsAntStopPlayVideo() override { events.push_back("as-video stop"); }
  void TbAntSink_OnAsAntVideoData(const VideoStreamHeader&, const unsigned char*, uint32_t l) override {
    events.push_back("as-frame " + std::to_string(l));
  }
  void TbAntSink_OnAsAntASContentPartialHiding(uint8_t t) override { events.push_back("as-hiding " + std::to_string(t)); }
  void TbAntSink_OnScanerVideoStartPlayVideo(uint16_t u, uint32_t c) override { Add("scanner start", u, c); }
  void TbAntSink_OnScanerVideoStopPlayVideo(uint16_t u, uint32_t c) override { Add("scanner stop", u, c); }
  // The nullptr fills the stroke slot so that the new page lands in the last number: 1, 2, 0, 3
  // gives "cur 1/2/0/3".
  void TbAntSink_OnAntCurPageChanged(int32_t m, int32_t d, int32_t o, int32_t n) override { Add("cur", m, d, o, nullptr, n); }
  void TbAntSink_OnServerConvertProgress(int32_t d, int32_t s, int32_t p, int32_t v) override {
    Add("convert", d, s, p, nullptr, v);
  }

  std::vector<std::string> events;
  std::vector<TBSYNCINFO> requested;
  TBSYNCINFO meeting;
  int setSyncResult = 0;

 private:
  // A negative `c` or `d` means absent and is left out, while `a` and `b` are written whatever
  // their value. The 64-bit parameters keep large unsigned ids from turning negative. A stroke of
  // owner 7 with id 4 and five points on 1/2/3 gives "stroke+ 1/2/3 #7.4 points 5".
  void Add(const char* aWhat, int64_t a, int64_t b, int64_t c = -1, const CAntObjPdu* aStroke = nullptr, int64_t d = -1) {
    std::string line = std::string(aWhat) + " " + std::to_string(a) + "/" + std::to_string(b);
    if (c >= 0) line += "/" + std::to_string(c);
    if (d >= 0) line += "/" + std::to_string(d);
    if (aStroke != nullptr) {
      line += " #" + std::to_string(aStroke->GetOwner()) + "." + std::to_string(aStroke->GetId()) + " points " +
              std::to_string(aStroke->GetPoints().size());
    }
    events.push_back(line);
  }
  void AddPicture(const char* aWhat, const TBANTLIB_WBBGPICINFO& i) {
    Add(aWhat, i.nModuleType, i.nDocId, i.nPageId);
    events.back() += " " + i.key + " " + std::to_string(i.rect.left) + "," + std::to_string(i.rect.top) + "," +
                     std::to_string(i.rect.right) + "," + std::to_string(i.rect.bottom);
  }
};
