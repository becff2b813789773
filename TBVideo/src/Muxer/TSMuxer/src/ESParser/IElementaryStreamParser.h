#pragma once

#include <atomic>
#include <cstdint>

// One access unit as the multiplexer queues it: where it lies in the data queue is implied by the
// order of records, its size counts down as transport packets are cut from it. Times in 90 kHz ticks.
struct AccessUnitInfo_t {
    static constexpr std::int32_t kRandomAccess = 1 << 0;
    static constexpr std::int32_t kPtsPresent = 1 << 1;
    static constexpr std::int32_t kDtsPresent = 1 << 2;
    static constexpr std::int32_t kDiscard = 1 << 10;

    std::int32_t size = 0;
    std::int32_t flags = 0;
    std::int64_t pts = 0;
    std::int64_t dts = 0;
    std::int64_t sendTime = 0;  // when its first packet is to be sent
    std::int64_t duration = 0;
};
static_assert(sizeof(AccessUnitInfo_t) == 40, "records are stored as 40 bytes");

// Where a parser writes: the bytes go to the stream's data queue as they arrive, and one record per
// closed access unit to its info queue. Shared by reference count between parser and multiplexer.
class IElementaryStreamParserCallbacks {
public:
    // n when the bytes were queued, 0 when there was no room (nothing is queued then).
    virtual std::int32_t ReceiveAccessUnitData(const std::uint8_t* data, std::int32_t n) = 0;
    virtual bool ReceiveAccessUnitInfo(const AccessUnitInfo_t& record) = 0;
    virtual void ReadClock(std::int64_t& outputTime, std::int64_t& newestInputTime) = 0;
    virtual void AddRef() = 0;
    virtual void Release() = 0;

protected:
    virtual ~IElementaryStreamParserCallbacks() = default;
};

// What a stream's codec configuration tells a parser (only the H.264 parser reads it): the size of
// the length prefix of each NAL unit (0 for start codes) and the parameter sets, each preceded by a
// two-byte length when nalLengthSize is not 0.
struct ElementaryStreamCodecConfig {
    std::int32_t nalLengthSize = 0;
    const std::uint8_t* parameterSets = nullptr;
    std::int32_t parameterSetsLength = 0;
};

// Finds the access units of one elementary stream fed in chunks of any size.
class IElementaryStreamParser {
public:
    explicit IElementaryStreamParser(IElementaryStreamParserCallbacks* callbacks);
    virtual ~IElementaryStreamParser();
    IElementaryStreamParser(const IElementaryStreamParser&) = delete;
    IElementaryStreamParser& operator=(const IElementaryStreamParser&) = delete;

    // Takes every byte (or 0 when a chunk is malformed and nothing of it was queued). timestamp is in
    // 100-ns units, or null. A call without data closes the pending access unit.
    virtual std::int32_t ProcessChunk(const std::uint8_t* data, std::int32_t length, const std::int64_t* timestamp) = 0;
    // Delivers the pending access unit; the next chunk starts from a clean state.
    void Flush();
    // The next chunk starts from a clean state; safe from any thread.
    void RequestReset();

    // 100-ns units to 90 kHz ticks.
    static std::int64_t ToTicks(std::int64_t hundredNanoseconds) { return hundredNanoseconds * 9 / 1000; }

protected:
    // True once per request.
    bool TakeResetRequest();

    IElementaryStreamParserCallbacks* m_callbacks;

private:
    std::atomic<bool> m_resetRequested{true};  // the first chunk always starts clean
};
