#pragma once
// What the elementary-stream parser fuzzers share: callbacks that check the parser keeps its
// queued bytes and its records in step, and a feeder that cuts the input where it chooses.

#include "TBVideo/src/Muxer/TSMuxer/src/ESParser/IElementaryStreamParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

class FuzzParserCallbacks : public IElementaryStreamParserCallbacks {
public:
    std::int32_t ReceiveAccessUnitData(const std::uint8_t*, std::int32_t n) override {
        queued += n;
        return n;
    }
    bool ReceiveAccessUnitInfo(const AccessUnitInfo_t& record) override {
        if (record.size <= 0) std::abort();
        recorded += record.size;
        if (recorded > queued) std::abort();  // a record covers bytes never queued
        return true;
    }
    void ReadClock(std::int64_t& outputTime, std::int64_t& newestInputTime) override {
        outputTime = 0;
        newestInputTime = 0;
    }
    void AddRef() override { ++references; }
    void Release() override { --references; }

    std::int64_t queued = 0;
    std::int64_t recorded = 0;
    int references = 0;
};

// The first byte chooses the chunk size; every chunk but the first carries a time. After the flush
// every queued byte belongs to a record and the parser has let its callbacks go.
template <typename Make>
int FuzzParser(const std::uint8_t* data, std::size_t size, Make make) {
    if (size < 2) return 0;
    const std::size_t chunk = 1 + data[0] % 64 * 37;
    FuzzParserCallbacks callbacks;
    {
        IElementaryStreamParser* parser = make(&callbacks, data[1]);
        if (parser == nullptr) return 0;
        std::int64_t time = 0;
        for (std::size_t offset = 2; offset < size; offset += chunk) {
            const auto n = static_cast<std::int32_t>(size - offset < chunk ? size - offset : chunk);
            parser->ProcessChunk(data + offset, n, offset == 2 ? nullptr : &time);
            time += 400000;
        }
        parser->Flush();
        delete parser;
    }
    if (callbacks.recorded != callbacks.queued || callbacks.references != 0) std::abort();
    return 0;
}
