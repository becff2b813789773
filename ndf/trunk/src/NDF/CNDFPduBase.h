#pragma once

#include <cstdint>

class CNDFArchive;

// A document PDU: u8 version, i16 type, then the PDU's own fields.
class CNDFPduBase {
public:
    CNDFPduBase(uint8_t version, int16_t type) : m_byVersion(version), m_nType(type) {}
    CNDFPduBase(const CNDFPduBase&) = delete;
    CNDFPduBase& operator=(const CNDFPduBase&) = delete;
    virtual ~CNDFPduBase() = default;
    virtual bool SerializeToArchive(CNDFArchive* archive);
    virtual bool SerializeFromArchive(CNDFArchive* archive);

    uint8_t GetVersion() const { return m_byVersion; }
    int16_t GetType() const { return m_nType; }

private:
    uint8_t m_byVersion;
    int16_t m_nType;
};
