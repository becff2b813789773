/*
 * Declares a ruler as a fixed block with two counts, plus the two lists they describe. Each count
 * must equal the length of its list, which is why SetRuler takes both lists in one call and sets
 * the counts itself. Loading sizes the lists from the counts it has read.
 */
#pragma once

#include <vector>

#include "ndf/trunk/src/NdfCore/CNDFIDObject.h"

struct NDFRuler {
    uint16_t RulerLevelNum;
    uint16_t TableStopNum;
    int16_t nValue;
    bool operator==(const NDFRuler&) const = default;
};

struct NDFRulerLevel {
    int16_t nValue1;
    int16_t nValue2;
    bool operator==(const NDFRulerLevel&) const = default;
};

/* Stored as 3 bytes, while alignment padding normally makes the struct larger in memory, so its
   fields are transferred one by one. */
struct NDFTabStop {
    uint8_t byValue;
    int16_t nValue;
    bool operator==(const NDFTabStop&) const = default;
};

class CNDFRuler : public CNDFIDObject {
public:
    CNDFRuler();
    uint32_t GetSerializeSize() override;
    bool SerializeToArchive(CNDFArchive* archive) override;
    bool SerializeFromArchive(CNDFArchive* archive) override;
    bool Compare(CNDFIDObject* pObject) override;

    void SetRuler(int16_t value, const std::vector<NDFRulerLevel>& levels, const std::vector<NDFTabStop>& tabStops);
    const NDFRuler& GetRuler() const { return m_struNDFRuler; }
    const std::vector<NDFRulerLevel>& GetLevels() const { return m_pRulerLevelData; }
    const std::vector<NDFTabStop>& GetTabStops() const { return m_pTabStopData; }

private:
    NDFRuler m_struNDFRuler{};
    std::vector<NDFRulerLevel> m_pRulerLevelData;
    std::vector<NDFTabStop> m_pTabStopData;
};
