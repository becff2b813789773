/*
 * Holds a pen as a fixed block plus a byte buffer for the user-defined style. SetPen and
 * SerializeFromArchive fill both together, and the buffer stays empty for other styles. The
 * getters return references into the object, so what they show changes with the next SetPen or
 * load.
 */
#pragma once

#include <vector>

#include "ndf/trunk/src/NdfCore/CNDFIDObject.h"

struct NDFPen {
    uint8_t byStyle;  // 7: user-defined style
    int16_t nValue;
    uint8_t byValues[4];
    uint8_t byUserStyleCount;
    bool operator==(const NDFPen&) const = default;
};

class CNDFPen : public CNDFIDObject {
public:
    static constexpr uint8_t kUserDefinedStyle = 7;

    CNDFPen();
    uint32_t GetSerializeSize() override;
    bool SerializeToArchive(CNDFArchive* archive) override;
    bool SerializeFromArchive(CNDFArchive* archive) override;
    bool Compare(CNDFIDObject* pObject) override;

    // The user style holds byUserStyleCount entries of 4 bytes, only for the user-defined style.
    void SetPen(const NDFPen& pen, const std::vector<uint8_t>& userStyle);
    const NDFPen& GetPen() const { return m_struNDFPen; }
    const std::vector<uint8_t>& GetUserDefineBuffer() const { return m_pUserDefineBuffer; }

private:
    NDFPen m_struNDFPen{};
    std::vector<uint8_t> m_pUserDefineBuffer;
};
