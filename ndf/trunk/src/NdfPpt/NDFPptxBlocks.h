/*
 * Plain value types for the optional property blocks, compared member by member through defaulted
 * operators. Lists and picture bytes are held in vectors, so copying a block copies them as well.
 */
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "ndf/trunk/src/NdfObj/CNDFBitmap.h"

// The optional blocks of CNDFPptxPropertyEx. Colours are four bytes in memory order c0 to c3.
using NDFPptxColor = std::array<uint8_t, 4>;

struct NDFPptxGradientStop {
    int32_t nPosition;
    NDFPptxColor color;
    bool operator==(const NDFPptxGradientStop&) const = default;
};

// Empty braces zero the numbers and set m7 to 1; a plain local declaration sets only m7 and leaves
// the other numbers undefined.
struct NDFPptxGradient {
    int16_t m1, m2;
    int32_t m3;
    int16_t m4, m5;
    float m6;
    // Held apart from stops.size(), so code that changes the list must set this too.
    int32_t nStopCount;
    std::vector<NDFPptxGradientStop> stops;
    uint8_t m7 = 1;
    float m8, m9;
    int32_t w[8];
    bool operator==(const NDFPptxGradient&) const = default;
};

// Equality includes the picture bytes, not just their description in info.
struct NDFPptxPictureFill {
    uint8_t byKind;  // 2, or 6 with a picture part
    uint8_t p[5];
    int32_t r[4];
    int32_t s[8];
    NDFBitmapInfo info;
    std::vector<uint8_t> picture;
    bool operator==(const NDFPptxPictureFill&) const = default;
};

struct NDFPptxGlow {
    float g;
    NDFPptxColor color;
    bool operator==(const NDFPptxGlow&) const = default;
};

struct NDFPptxOuterShadow {
    uint8_t a;
    float f[7];
    uint32_t b;
    NDFPptxColor color;
    bool operator==(const NDFPptxOuterShadow&) const = default;
};

struct NDFPptxInnerShadow {
    float f[3];
    NDFPptxColor color;
    bool operator==(const NDFPptxInnerShadow&) const = default;
};

struct NDFPptxReflection {
    uint8_t a;
    float f[12];
    // Takes part in equality like the other members.
    float fNotStored;
    uint32_t b;
    bool operator==(const NDFPptxReflection&) const = default;
};

struct NDFPptxLine {
    uint8_t a, b;
    uint32_t dwWidth;
    int16_t nHeadType;
    int32_t nHeadWidth, nHeadLength;
    int16_t nTailType;
    int32_t nTailWidth, nTailLength;
    uint8_t c, d, e;
    NDFPptxColor color;
    bool operator==(const NDFPptxLine&) const = default;
};

// Equality looks at colour and gradient whatever nKind says, so two solid fills with the same
// colour differ if their gradients do.
struct NDFPptxLineFill {
    int16_t nKind;  // 0 none, 1 solid colour, 3 gradient
    NDFPptxColor color;
    NDFPptxGradient gradient;
    bool operator==(const NDFPptxLineFill&) const = default;
};

using NDFPptxMarkedBlock = std::array<uint8_t, 2050>;  // only byte 2048 is stored
using NDFPptxBlock80 = std::array<uint8_t, 80>;        // never stored
using NDFPptxEntryList = std::vector<std::vector<uint8_t>>;  // never stored
