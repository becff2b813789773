/*
 * Plays the part of a live conference so that a test can drive an annotation kit and then compare
 * the text in calls with what it expected. A test sets shown, hasPage, strokes, presenter and
 * result; the overrides read these and do not change them. Engine operations go through record(),
 * which logs the call and answers result, while plain lookups answer from the fields and mostly
 * leave no trace in calls.
 */
#pragma once
// A conference context for the annotation kits: records each call the kits make, answers the
// shown page and the strokes of one page, and keeps the records it was handed.
#include <memory>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/core/confcontrol/ConferenceContext.h"
#include "ZAVudeRIV/src/conf/engine/CTBConfBusiness.h"

class AntKitMeeting : public ConferenceContext {
 public:
  class Conference : public CTBConfBusiness {
   public:
    uint32_t GetMyPermission() override { return permission; }
    uint32_t permission = 0;
  };

  AntKitMeeting() : ConferenceContext(&conference, nullptr) {}

  ITbConfBusiness* getConfBsl() override { return &conference; }
  TBSYNCINFO mySyncInfo() override { return shown; }
  // A page is known only when all three ids equal those of shown and hasPage is set. The returned
  // pointer is this object cast to another type: it serves as a non-null handle and must never be
  // dereferenced as a CAntPage.
  CAntPage* pageHandleByPageIdWithModule_DocId_PageId(int32_t module, int32_t docId, int32_t pageId) override {
    const bool known = module == shown.nModuleType && docId == shown.nDocId && pageId == shown.nPageId && hasPage;
    return known ? reinterpret_cast<CAntPage*>(this) : nullptr;
  }
  // Answers 1 without looking at the handle or filling in the info, so the caller's structure
  // keeps the values it had.
  int pageInfoByHandle_PageInfo(CAntPage*, TBANTLIB_PAGEINFO*) override { return 1; }
  std::optional<std::string> pageBgPicByStepId_StepId(CAntPage*, int8_t) override { return std::nullopt; }
  std::vector<std::shared_ptr<const CAntObjPdu>> pageStrokesWithModule_DocId_PageId(int32_t module, int32_t docId,
                                                                                    int32_t pageId) override {
    // The lookup comes before the log entry, so a request for an unknown page or a page without
    // strokes returns an empty list and adds nothing to calls.
    if (!pageHandleByPageIdWithModule_DocId_PageId(module, docId, pageId) || strokes.empty()) return {};
    calls.push_back("pageStrokes " + std::to_string(module) + "/" + std::to_string(docId) + "/" + std::to_string(pageId));
    return strokes;
  }
  std::vector<TBANTLIB_WBBGPICINFO> pageWBBgPicsWithModule_DocId_PageId(int32_t, int32_t, int32_t) override { return {}; }

  // Kept apart from published and from shown: after this call mySyncInfo() still answers shown
  // until the test changes it.
  void setMySyncInfo(const TBSYNCINFO& info) override {
    calls.push_back("setMySyncInfo");
    stored = info;
  }
  void ConfSetSyncInfo(const TBSYNCINFO& info) override {
    calls.push_back("ConfSetSyncInfo");
    published = info;
  }
  bool isSelfPresenter() override { return presenter; }
  int64_t addWhiteboardPage() override { return record("addWhiteboardPage"); }
  int64_t sharePicture_Width_Height(const std::string& path, int64_t width, int64_t height) override {
    return record("sharePicture " + path + " " + std::to_string(width) + "x" + std::to_string(height));
  }
  int64_t isSuperSharingDocsAmount() override { return record("isSuperSharingDocsAmount"); }
  int64_t AddStroke(CAntObjPdu& stroke) override { return record("AddStroke " + std::to_string(stroke.GetType())); }
  int64_t AppendStroke(CAntObjPdu& stroke) override { return record("AppendStroke " + std::to_string(stroke.GetId())); }
  int64_t delStrokeArrow() override { return record("delStrokeArrow"); }
  int64_t clearAllStroke() override { return record("clearAllStroke"); }
  int64_t asRequesStartAnnotation(bool) override { return record("asRequesStartAnnotation"); }
  // The index is fixed at 2 here and at 0 for the previous page, and it is written whatever result
  // is, so index must not be null.
  int64_t pageNext_CurPageIndex(bool, int64_t* index) override {
    *index = 2;
    return record("pageNext");
  }
  int64_t pagePrevious_CurPageIndex(bool, int64_t* index) override {
    *index = 0;
    return record("pagePrevious");
  }
  int64_t playAntASVideo() override { return record("playAntASVideo"); }
  int64_t stopPlayAntASVideo() override { return record("stopPlayAntASVideo"); }
  int64_t playScanerVideo() override { return record("playScanerVideo"); }
  int64_t stopPlayScanerVideo() override { return record("stopPlayScanerVideo"); }

  int64_t record(std::string call) {
    calls.push_back(std::move(call));
    return result;
  }

  Conference conference;
  TBSYNCINFO shown;
  bool hasPage = false;
  std::vector<std::shared_ptr<const CAntObjPdu>> strokes;
  std::vector<std::string> calls;
  TBSYNCINFO stored;
  TBSYNCINFO published;
  bool presenter = false;
  // What every engine operation answers.
  int64_t result = 0;
};
