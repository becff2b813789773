#pragma once

#include <cstdint>

// The app's document-browser screen: what its title bar offers, and the browser closing itself.
class TBUIDocBrowseDelegate {
 public:
  // Values of TBUIDocBrowseDelegate_DocOrPage.
  static constexpr uint64_t kShowsDocuments = 0;
  static constexpr uint64_t kShowsPages = 1;
  // Values of TBUIDocBrowseDelegate_closeDocByReason.
  static constexpr uint64_t kClosedPagePicked = 1;
  static constexpr uint64_t kClosedDocumentGone = 2;

  virtual ~TBUIDocBrowseDelegate() = default;
  virtual void TBUIDocBrowseDelegate_DelDocsEnable(bool enable) {}
  virtual void TBUIDocBrowseDelegate_DocOrPage(uint64_t which) {}
  virtual void TBUIDocBrowseDelegate_closeDocByReason(uint64_t reason) {}
};
