#pragma once
// The head of an HTTP request: method, request target and version in front of the fields.

#include "platform/network/RtHttpHeaderArray.h"

class CRtHttpRequestHead : public CRtHttpHeaderArray {
 public:
  // One of the ten built-in methods; false (and nothing changed) for any other token.
  bool SetMethod(CRtHttpAtom aMethod);
  // The method's token; null when none was set or the received method is no built-in one.
  CRtHttpAtom GetMethod() const { return m_pMethod; }
  // The method as written in the request line, or the token's text.
  const CRtString& GetMethodText() const { return m_strMethod; }
  void SetVersion(int32_t aVersion) { m_nVersion = aVersion; }
  int32_t GetVersion() const { return m_nVersion; }
  void SetPath(const CRtString& aPath) { m_strPath = aPath; }
  const CRtString& GetPath() const { return m_strPath; }
  // The request line and the fields; the sender appends the final CR LF.
  CRtString Flatten() const;
  void Clear() override;

 protected:
  bool ParseFirstLine_t(std::string_view aLine) override;

 private:
  CRtHttpAtom m_pMethod = nullptr;
  CRtString m_strMethod;
  int32_t m_nVersion = 0;
  CRtString m_strPath;
};
