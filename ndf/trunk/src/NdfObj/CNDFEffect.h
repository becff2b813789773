/*
 * Keeps an effect as a flat block of values with a kind and two alternative kind values, and makes
 * it an object that can be stored, loaded and compared. The stored order is set by the private
 * template, not by the declaration order here.
 */
#pragma once

#include "ndf/trunk/src/NdfCore/CNDFIDObject.h"

struct NDFEffect {
    uint32_t dwValue1;
    uint32_t dwValue2;
    uint8_t byValue3;
    uint8_t byValue4;
    uint32_t dwValue5;
    uint32_t dwValue6;
    uint32_t dwValue7;
    uint8_t byValues8[9];
    float fValue9;
    float fValue10;
    uint8_t byValues11[4];
    uint32_t dwValue12;
    float fValue13;
    float fValue14;
    int32_t nValue15;
    float fValue16;
    uint8_t byValues17[5];
    uint32_t dwValue18;
    uint8_t byValue19;
    float fValues20[6];
    uint32_t dwE1;
    uint32_t dwE2;
    uint32_t dwE3;
    int32_t nEffectKind;
    int32_t nEffectValue;   // kinds 100, 103, 104, 109 and 112
    float fEffectValue;     // kind 106
    // Covers both kind values, even one the current kind does not store; a NaN in a float makes a
    // block unequal even to itself.
    bool operator==(const NDFEffect&) const = default;
};

class CNDFEffect : public CNDFIDObject {
public:
    CNDFEffect();
    uint32_t GetSerializeSize() override { return kHeaderSize + 128; }
    bool SerializeToArchive(CNDFArchive* archive) override;
    bool SerializeFromArchive(CNDFArchive* archive) override;
    bool Compare(CNDFIDObject* pObject) override;

    NDFEffect& GetEffect() { return m_struNDFEffect; }

private:
    template <class IO>
    void Transfer(IO& io);

    NDFEffect m_struNDFEffect{};
};
