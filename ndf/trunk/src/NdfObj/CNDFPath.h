#pragma once

#include <vector>

#include "ndf/trunk/src/NdfCore/CNDFIDObject.h"

struct NDFControlPoint {
    int32_t x;
    int32_t y;
    uint8_t type;  // lower four bits
    bool operator==(const NDFControlPoint&) const = default;
};

// Control points of a path, stored packed: a run-length table of per-point flag bytes, then a
// stream of one- or two-byte coordinates and deltas.
class CNDFPath : public CNDFIDObject {
public:
    CNDFPath();
    uint32_t GetSerializeSize() override { return 0; }
    bool SerializeToArchive(CNDFArchive* archive) override;
    bool SerializeFromArchive(CNDFArchive* archive) override;

    void SetAttributes(uint8_t first, uint8_t second, uint8_t third, uint32_t firstRef, uint32_t secondRef);
    void SetControlPoints(const std::vector<NDFControlPoint>& points) { m_points = points; }
    const std::vector<NDFControlPoint>& GetControlPoints() const { return m_points; }
    uint8_t GetReferenceMode() const { return m_byAttribute2 >> 4; }
    uint32_t GetSecondReference() const { return m_dwSecondRef; }

private:
    bool HasSecondReference() const { return GetReferenceMode() >= 2; }
    void EncodePoints(std::vector<uint8_t>* runs, std::vector<uint8_t>* stream) const;
    bool DecodePoints(uint16_t count, const std::vector<uint8_t>& runs, CNDFArchive* archive);

    uint8_t m_byAttribute1 = 0;
    uint8_t m_byAttribute2 = 0;  // upper four bits: reference mode
    uint8_t m_byAttribute3 = 0;
    uint32_t m_dwFirstRef = 0;
    uint32_t m_dwSecondRef = 0;
    std::vector<NDFControlPoint> m_points;
};
