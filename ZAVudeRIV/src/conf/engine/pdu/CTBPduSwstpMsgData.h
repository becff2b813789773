/*
 * Holds a message code with its target, sender, parameters and two blocks of bytes, and gives none
 * of them a meaning here. A sender constructs it with the target and the numbers, adds the text,
 * data and sender id through setters, and serializes it. A receiver reads it from the archive and
 * uses the getters.
 */
#pragma once

#include <cstdint>
#include <string>

#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduBase.h"

// A control message between participants: a code, three parameters, a text and a data block.
class CTBPduSwstpMsgData : public CTBPduBase {
 public:
  static constexpr uint8_t kVersion = 2;
  static constexpr uint16_t kType = 15;

  CTBPduSwstpMsgData() : CTBPduBase(kVersion, kType) {}
  CTBPduSwstpMsgData(uint16_t aTargetUid, int32_t aMsg, int32_t aParam1, int32_t aParam2, int32_t aParam3);

  int SerializeToArchive(CTBArchive& aArchive) override;
  int SerializeFromArchive(CTBArchive& aArchive) override;

  uint16_t GetTargetUid() const { return m_wTargetUid; }
  void SetTargetUid(uint16_t aUid) { m_wTargetUid = aUid; }
  int32_t GetMsg() const { return m_dwMsg; }
  void SetMsg(int32_t aMsg) { m_dwMsg = aMsg; }
  int32_t GetParam1() const { return m_dwParam1; }
  void SetParam1(int32_t aValue) { m_dwParam1 = aValue; }
  int32_t GetParam2() const { return m_dwParam2; }
  void SetParam2(int32_t aValue) { m_dwParam2 = aValue; }
  int32_t GetParam3() const { return m_dwParam3; }
  void SetParam3(int32_t aValue) { m_dwParam3 = aValue; }
  const std::string& GetText() const { return m_text; }
  void SetText(const std::string& aText) { m_text = aText; }
  const std::string& GetData() const { return m_data; }
  // The string is copied by its size, so zero bytes inside the block are kept.
  void SetData(const std::string& aData) { m_data = aData; }
  uint16_t GetSenderUid() const { return m_wSenderUid; }
  void SetSenderUid(uint16_t aUid) { m_wSenderUid = aUid; }

 private:
  uint16_t m_wTargetUid = 0;
  int32_t m_dwMsg = 0;
  int32_t m_dwParam1 = 0;
  int32_t m_dwParam2 = 0;
  int32_t m_dwParam3 = 0;
  std::string m_text;
  std::string m_data;
  // Stands last on the wire, so the fields before it have the same order in versions 1 and 2.
  uint16_t m_wSenderUid = 0;
};
