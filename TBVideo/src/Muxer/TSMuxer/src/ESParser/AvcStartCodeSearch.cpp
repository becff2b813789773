/*
 * Finds the next H.264 start code, the bytes 00 00 01, and answers the index just past its 01, or
 * count when there is none. The widest search the processor supports is picked once, and NextEnd
 * calls it through a pointer. All variants test places where the 01 may lie, beginning at from, so
 * the two bytes before from must be readable.
 */
#include "TBVideo/src/Muxer/TSMuxer/src/ESParser/AvcStartCodeSearch.h"

#include <bit>

#if defined(__x86_64__) && defined(__GNUC__)
#define AVC_SEARCH_AVX2 1
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

std::int32_t avcNextEndOneByOne(const std::uint8_t* bytes, std::int32_t from, std::int32_t count) {
    // For 00 00 01 65 with from 2, the 01 is found at 2 and the answer is 3, the index of the 65.
    for (std::int32_t one = from; one < count; ++one)
        if (bytes[one] == 0x01 && bytes[one - 1] == 0 && bytes[one - 2] == 0) return one + 1;
    return count;
}

#if defined(__SSE2__)
std::int32_t avcNextEndSse2(const std::uint8_t* bytes, std::int32_t one, std::int32_t count) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i ones = _mm_set1_epi8(1);
    const auto endsAmongSixteen = [&](std::int32_t at) {
        // Three loads, each shifted by one byte, line up every place with the two bytes before it.
        // Bit i is set when place at + i holds the 01 of a start code.
        const __m128i twoBefore = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at - 2));
        const __m128i justBefore = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at - 1));
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(twoBefore, zero), _mm_cmpeq_epi8(justBefore, zero)),
                                                                     _mm_cmpeq_epi8(here, ones))));
    };
    for (; one + 32 <= count; one += 32) {
        // A zero byte is rare in slice data: places whose bytes just before hold none cannot end a
        // start code, and thirty-two of them are passed over after one test.
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + one - 1));
        // The two loads cover the byte just before each of the thirty-two places; their minimum
        // has a zero byte exactly when one of them does.
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + one + 15));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(low, high), zero)) == 0) continue;
        // The earlier sixteen places fill the low bits, so counting trailing zeros finds the first
        // start code. With one at 34 and bit 5 lowest, the 01 lies at 39 and the answer is 40.
        const unsigned mask = endsAmongSixteen(one) | endsAmongSixteen(one + 16) << 16;
        if (mask != 0) return one + std::countr_zero(mask) + 1;
    }
    for (; one + 16 <= count; one += 16)
        if (const unsigned mask = endsAmongSixteen(one)) return one + std::countr_zero(mask) + 1;
    return avcNextEndOneByOne(bytes, one, count);
}
#endif

#if defined(AVC_SEARCH_AVX2)
// Start codes ending among the thirty-two places from `at` on, as a bit mask. Two zero bytes in a
// row are rarer still than one: outside start codes only an emulation-prevention byte follows them.
[[gnu::target("avx2"), gnu::always_inline]] inline unsigned avcEndsAmongThirtyTwo(const std::uint8_t* bytes, std::int32_t at) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i twoBefore = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at - 2));
    const __m256i justBefore = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at - 1));
    const auto pairs = static_cast<unsigned>(
        _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(twoBefore, zero), _mm256_cmpeq_epi8(justBefore, zero))));
    if (pairs == 0) return 0;
    const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at));
    return pairs & static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(here, _mm256_set1_epi8(1))));
}

[[gnu::target("avx2")]] std::int32_t avcNextEndAvx2(const std::uint8_t* bytes, std::int32_t one, std::int32_t count) {
    for (; one + 32 <= count; one += 32)
        if (const unsigned mask = avcEndsAmongThirtyTwo(bytes, one)) return one + std::countr_zero(mask) + 1;
    // Fewer than thirty-two places remain. The block starting at count - 32 also reads two bytes
    // before itself, so count must be at least 34 for it to stay inside the bytes.
    if (one < count && count >= 34) {
        // The last places, in a block that ends with the bytes.
        const std::int32_t at = count - 32;
        // The shift drops places before one. With count 100 and one 90, the block starts at 68 and
        // the shift by 22 makes bit 0 stand for place 90.
        const unsigned mask = avcEndsAmongThirtyTwo(bytes, at) >> (one - at);
        return mask != 0 ? one + std::countr_zero(mask) + 1 : count;
    }
    return avcNextEndOneByOne(bytes, one, count);
}
#endif

using AvcNextEnd = std::int32_t (*)(const std::uint8_t*, std::int32_t, std::int32_t);

AvcNextEnd avcChooseNextEnd() {
#if defined(AVC_SEARCH_AVX2)
    // Needed before the feature query because this runs during static initialization, possibly
    // ahead of the runtime's own processor detection.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return avcNextEndAvx2;
#endif
#if defined(__SSE2__)
    return avcNextEndSse2;
#else
    return avcNextEndOneByOne;
#endif
}

// Filled in during static initialization; NextEnd relies on that having happened and makes no
// check of its own.
const AvcNextEnd kAvcNextEnd = avcChooseNextEnd();

}  // namespace

std::int32_t CAvcStartCodeSearch::NextEnd(const std::uint8_t* bytes, std::int32_t from, std::int32_t count) {
    return kAvcNextEnd(bytes, from, count);
}
