#pragma once
// The head of an HTTP response: version, status code and status text in front of the fields.

#include "platform/network/RtHttpHeaderArray.h"

class CRtHttpResponseHead : public CRtHttpHeaderArray {
 public:
  void SetVersion(int32_t aVersion) { m_nVersion = aVersion; }
  int32_t GetVersion() const { return m_nVersion; }
  void SetStatus(int32_t aStatus) { m_nStatus = aStatus; }
  // -1 while no status line has been read.
  int32_t GetStatus() const { return m_nStatus; }
  void SetStatusText(const CRtString& aText) { m_strStatusText = aText; }
  const CRtString& GetStatusText() const { return m_strStatusText; }
  // 0 for the statuses that never carry a body (204, 205, 304).
  int32_t GetContentLength() const override;
  // The status line and the fields; the sender appends the final CR LF.
  CRtString Flatten() const;
  void Clear() override;

  // Reads a whole head that ends with its empty line; false when it is malformed or incomplete.
  bool Parse(const CRtString& aHead);

 protected:
  bool ParseFirstLine_t(std::string_view aLine) override;

 private:
  int32_t m_nVersion = 0;
  int32_t m_nStatus = -1;
  CRtString m_strStatusText;
};
