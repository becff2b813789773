#pragma once
// The head of one HTTP/1.x message: its header fields in the order they were first set, fed line
// by line by the head parser or set by a channel and written out. The request and response heads
// add their first line.

#include <cstdint>
#include <string_view>

#include "platform/network/RtHttpAtomList.h"
#include "platform/network/RtHttpHeadFields.h"
#include "platform/network/RtString.h"

class CRtHttpHeaderArray {
 public:
  // Bounds of a received head: a peer cannot make a channel hold more.
  static constexpr size_t kMaxLineLength = 8192;
  static constexpr int kMaxHeaderLines = 100;

  CRtHttpHeaderArray() = default;
  virtual ~CRtHttpHeaderArray() = default;

  // Sets, joins or (with an empty value) removes the field; always true.
  bool SetHeader(CRtHttpAtom aAtom, const CRtString& aValue);
  bool GetHeader(CRtHttpAtom aAtom, CRtString& aValue) const;
  // By name, also for names that are no token (received fields of unknown names).
  bool GetHeader(const CRtString& aName, CRtString& aValue) const;
  // One "name: value" line without its line end; false, and nothing kept, for a line that is no
  // field (no colon, or an empty name or one with a space or tab). Received names are kept as text
  // and never become tokens.
  bool ParseHeaderLine(std::string_view aLine);
  // One line of a head with its CR LF; false for a malformed line or a refused head.
  bool ParseLine(std::string_view aLine);
  bool HaveAllHeaders() const { return m_bHaveAllHeaders; }
  bool HaveFirstLine() const { return m_bHaveFirstLine; }
  // The Content-Length value; -1 when absent. Meaningful only while HasValidContentLength.
  virtual int32_t GetContentLength() const;
  // No Content-Length, or one in digits that fits 32 bits and that no other one contradicts.
  bool HasValidContentLength() const;
  // A received field line began with a space or tab: an obsolete folded continuation line.
  bool HasFoldedLine() const { return m_bFoldedLine; }
  // A received line after the first was no field, or a folded line had no field to continue.
  bool HasMalformedFieldLine() const { return m_bMalformedFieldLine; }
  // A received line held a CR or a NUL before its end, and the head was refused.
  bool HasStrayByte() const { return m_bStrayByte; }
  // Host was received in more than one line: readers would disagree on which host was meant.
  bool HasRepeatedHost() const { return m_bHostRepeated; }
  // After ParseLine refused a received head for its size or version, the status a server answers
  // it with: 414 for a first line too long, 431 for a field line too long or too many lines, 413
  // for a Content-Length over the bound, 505 for a later HTTP version; 0 for a malformed head.
  int32_t GetRefusalStatus() const { return m_nRefusalStatus; }
  void FlattenHeaders(CRtString& aText) const;
  virtual void Clear();

  // A longer received line refuses the head; kMaxLineLength unless the head's reader says otherwise.
  void SetMaxLineLength(size_t aMax) { m_nMaxLineLength = aMax; }
  void SetCheckContentLength(bool aCheck) { m_bCheckContentLength = aCheck; }
  void SetMaxContentLength(int32_t aMax) { m_nMaxContentLength = aMax; }
  int32_t GetMaxContentLength() const { return m_nMaxContentLength; }

 protected:
  // The first line without its CR LF.
  virtual bool ParseFirstLine_t(std::string_view aLine);
  // Refuses the received head with the status a server answers it with; false.
  bool Refuse(int32_t aStatus);

 private:
  static constexpr size_t kNoField = static_cast<size_t>(-1);
  // An empty value removes the field.
  void SetField(CRtHttpAtom aAtom, std::string_view aValue);
  // A received field stands as sent, an empty one too: dropping it would leave an earlier one of
  // the same name to stand, "Content-Length: 5" and then "Content-Length:" among them. The token
  // table is asked only when a name comes again, for the rule that joins the two. The index of the
  // field the value went to.
  size_t SetReceivedField(std::string_view aName, std::string_view aValue);
  // A single-valued field takes the new value, any other adds it to the list.
  void JoinValue(CRtHttpHeadFields::Field& aField, CRtHttpAtom aAtom, std::string_view aValue);
  bool ParseFoldedLine(std::string_view aLine);

  bool m_bHaveAllHeaders = false;
  bool m_bHaveFirstLine = false;
  bool m_bCheckContentLength = false;
  int32_t m_nMaxContentLength = 0x200000;
  CRtHttpHeadFields m_Headers;
  int m_nLines = 0;
  size_t m_nMaxLineLength = kMaxLineLength;
  // Two Content-Length fields with different values: the body's end would be ambiguous.
  bool m_bContentLengthConflict = false;
  bool m_bFoldedLine = false;
  bool m_bMalformedFieldLine = false;
  bool m_bStrayByte = false;
  bool m_bHostRepeated = false;
  int32_t m_nRefusalStatus = 0;
  // The field the last received field line went to: a folded line continues its value.
  size_t m_nLastReceivedField = kNoField;
};
