#pragma once

#include "TBVideo/src/Muxer/TSMuxer/src/CElementaryStreamSynchronizer.h"
#include "TBVideo/src/Muxer/TSMuxer/src/CQueueManager.h"
#include "TBVideo/src/Muxer/TSMuxer/src/ESParser/IElementaryStreamParser.h"
#include "TBVideo/src/Muxer/TSMuxer/src/MPEG2MuxLib.h"
#include "TBVideo/src/Muxer/TSMuxer/src/MuxClock.h"
#include "TBVideo/src/Muxer/TSMuxer/src/PacketTimeSpread.h"
#include "TBVideo/src/Muxer/TSMuxer/src/TsPacketBuilder.h"
#include "TBVideo/src/Muxer/TSMuxer/src/Utils/PsiTables.h"

#include <array>
#include <atomic>
#include <mutex>
#include <thread>

// Where one stream's input enters: its parser and the synchronizer it writes through.
struct NeM2MuxInputSlot {
    bool used = false;
    IElementaryStreamParser* parser = nullptr;
    CElementaryStreamSynchronizer* synchronizer = nullptr;
    std::int32_t outputIndex = -1;
    std::int32_t codecConfigBytes = 0;  // parameter sets the parser writes before its first chunk
    std::mutex mutex;
};

// A transport packet with room for its 4-byte arrival time stamp in front, so that a packet of
// 192-byte mode goes out without a copy.
struct NeM2MuxPacketBuffer {
    static constexpr int kStampSize = 4;

    std::uint8_t* packet() { return bytes + kStampSize; }

    std::uint8_t bytes[kStampSize + kTsPacketSize] = {};
};

// Where one stream's packets are cut, on the output thread.
struct NeM2MuxOutputSlot {
    enum State { Free = 0, Closing = 1, Active = 2 };

    State state = Free;
    std::int32_t kind = 0;
    bool video = false;
    std::uint8_t streamType = 0;
    std::uint8_t streamId = 0;
    std::uint16_t pid = 0;
    CQueueManager* data = nullptr;
    CQueueManager* info = nullptr;
    AccessUnitInfo_t current{};
    bool cutting = false;        // an access unit is being cut into packets
    std::int32_t cutBytes = 0;   // of it, already in packets
    std::int32_t totalSize = 0;
    CPacketTimeSpread times{kTsPacketSize - CTsPacketBuilder::kHeaderSize};
    std::uint32_t continuityCounter = 0;
    // The built packet that waits for its turn: in the buffer, or in the data queue where its
    // payload lies, which it then still holds.
    std::uint8_t* pending = nullptr;
    std::int32_t pendingHeldBytes = 0;
    std::int64_t pendingTime = 0;
    NeM2MuxPacketBuffer buffer;
};

struct NeM2MuxHandle {
    static constexpr int kSlots = 16;
    static constexpr int kPidTableSize = 20;
    static constexpr std::uint8_t kPcrStreamType = 0xAA;

    NeM2Mux_OutputCallback callback = nullptr;
    void* user = nullptr;
    std::array<std::uint16_t, kPidTableSize> pidTable{};  // 0 = free
    std::uint16_t transportStreamId = 42;
    std::uint16_t programNumber = 1;
    std::uint16_t pmtPid = 256;
    std::uint16_t pcrPid = 257;
    bool mode192 = false;

    std::array<NeM2MuxInputSlot, kSlots> inputs;
    std::array<NeM2MuxOutputSlot, kSlots> outputs;
    int outputsInUse = 0;  // one past the last output slot that is not free

    bool patBuilt = false;
    PAT_Info patInfo;
    NeM2MuxPacketBuffer pat;
    bool pmtBuilt = false;
    PMT_Info pmtInfo;
    NeM2MuxPacketBuffer pmt;
    NeM2MuxPacketBuffer pcr;
    std::uint32_t patContinuity = 0;
    std::uint32_t pmtContinuity = 0;
    std::uint32_t pcrContinuity = 0;
    std::int64_t patDue = 0;
    std::int64_t pmtDue = 0;
    std::int64_t pcrDue = 0;
    bool pcrPhased = false;  // the PCR's due steps start from the first elementary packet

    std::mutex stateMutex;  // output slots, PID table, tables
    std::mutex mainMutex;   // adding and removing streams; taken before stateMutex
    MuxClock clock;
    std::int64_t outputTime = 0;  // the output thread's own; the clock's copy is what feeders see

    std::thread outputThread;
    std::atomic<bool> exitRequested{false};
};
