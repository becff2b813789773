#pragma once

class CRtMessageBlock;

// The payload chain of a session-data PDU: the rest of the message after the header, owned by the
// PDU and destroyed with it.
class CSmpnPayload {
 public:
  CSmpnPayload() = default;
  ~CSmpnPayload();
  CSmpnPayload(const CSmpnPayload&) = delete;
  CSmpnPayload& operator=(const CSmpnPayload&) = delete;

  // Keeps a duplicate of the caller's chain (the bytes are shared, not copied).
  void Keep(const CRtMessageBlock* chain);
  // Links the payload behind the encoded header; the PDU must outlive that send.
  void LinkBehind(CRtMessageBlock& header) const;
  // Splits what follows the read position off the received chain.
  void TakeRest(CRtMessageBlock& received);

  // Null when the PDU carries no payload.
  CRtMessageBlock* Get() const { return m_chain; }

 private:
  CRtMessageBlock* m_chain = nullptr;
};
