/*
 * Implements the multiplexer's handle-based interface: opening, adding and removing streams,
 * feeding input and closing. Each stream joins an input slot, holding the parser the caller feeds,
 * to an output slot, holding the queues shared with the output thread. The mainMutex serialises
 * adding and removing, each input slot's mutex guards its parser, and stateMutex guards the PID
 * table and the output slots. An input slot finds its partner by outputIndex, and the output slot
 * outlives it so that queued data can still go out.
 */
#include "TBVideo/src/Muxer/TSMuxer/src/MPEG2MuxLib.h"

#include "TBVideo/src/Muxer/TSMuxer/src/ElementaryStreamKinds.h"
#include "TBVideo/src/Muxer/TSMuxer/src/MuxingLoop.h"
#include "TBVideo/src/Muxer/TSMuxer/src/NeM2MuxHandle.h"

#include <algorithm>
#include <new>
#include <system_error>

namespace {

constexpr std::int32_t kMuxMinPid = 16;
constexpr std::int32_t kMuxMaxPid = 8190;
// Room a chunk may need beyond its own bytes: start codes and a delimiter added to length-prefixed
// input, and the parameter sets written before the first chunk.
constexpr std::int32_t kMuxChunkSlack = 512;

bool muxPidInRange(std::int32_t pid) { return pid >= kMuxMinPid && pid <= kMuxMaxPid; }

bool muxPidUsed(const NeM2MuxHandle& handle, std::int32_t pid) {
    return std::find(handle.pidTable.begin(), handle.pidTable.end(), pid) != handle.pidTable.end();
}

// Zero marks a free entry, so the range check must come first. Once NeM2Mux_Open has started the
// thread, callers hold stateMutex.
bool muxEnterPid(NeM2MuxHandle& handle, std::int32_t pid) {
    if (!muxPidInRange(pid) || muxPidUsed(handle, pid)) return false;
    const auto freeEntry = std::find(handle.pidTable.begin(), handle.pidTable.end(), 0);
    if (freeEntry == handle.pidTable.end()) return false;
    *freeEntry = static_cast<std::uint16_t>(pid);
    return true;
}

void muxReleasePidEntry(NeM2MuxHandle& handle, std::int32_t pid) {
    const auto entry = std::find(handle.pidTable.begin(), handle.pidTable.end(), pid);
    if (entry != handle.pidTable.end()) *entry = 0;
}

// The smallest free PID from max(256, lowest used) to highest used + 1.
std::int32_t get_next_PID(const NeM2MuxHandle& handle) {
    std::int32_t lowest = kMuxMaxPid + 1;
    std::int32_t highest = 0;
    bool full = true;
    for (auto pid : handle.pidTable) {
        if (pid == 0) {
            full = false;
            continue;
        }
        lowest = std::min<std::int32_t>(lowest, pid);
        highest = std::max<std::int32_t>(highest, pid);
    }
    if (full) return -2;
    // With the default PIDs 256 and 257 in use, the search covers 256 to 258 and answers 258.
    for (std::int32_t pid = std::max(256, lowest); pid <= highest + 1; ++pid)
        if (muxPidInRange(pid) && !muxPidUsed(handle, pid)) return pid;
    return -3;
}

bool muxValidIndex(NeM2Mux_Handle handle, std::int32_t index) {
    return handle != nullptr && index >= 0 && index < NeM2MuxHandle::kSlots;
}

}  // namespace

NeM2Mux_Handle NeM2Mux_Open(const NeM2Mux_Params& params, NeM2Mux_OutputCallback callback, void* user) {
    if (callback == nullptr || params.clockRate < 900) return nullptr;
    const std::int32_t pmtPid = params.pmtPid <= 0 ? 256 : params.pmtPid;
    // Zero picks the default, and a negative PCR PID is left for muxEnterPid to refuse, as is one
    // equal to the PMT PID.
    const std::int32_t pcrPid = params.pcrPid == 0 ? 257 : params.pcrPid;
    auto* handle = new (std::nothrow) NeM2MuxHandle;
    if (handle == nullptr) return nullptr;
    if (!muxEnterPid(*handle, pmtPid) || !muxEnterPid(*handle, pcrPid)) {
        delete handle;
        return nullptr;
    }
    handle->callback = callback;
    handle->user = user;
    handle->pmtPid = static_cast<std::uint16_t>(pmtPid);
    handle->pcrPid = static_cast<std::uint16_t>(pcrPid);
    handle->transportStreamId = static_cast<std::uint16_t>(params.transportStreamId == 0 ? 42 : params.transportStreamId);
    handle->programNumber = static_cast<std::uint16_t>(params.programNumber == 0 ? 1 : params.programNumber);
    handle->mode192 = params.mode192 != 0;
    handle->clock.rate = params.clockRate;
    // The handle is complete before the thread starts, because Run works on it from its first
    // moment.
    CMuxingLoop(*handle).Reset();
    try {
        handle->outputThread = std::thread([handle] { CMuxingLoop(*handle).Run(); });
    } catch (const std::system_error&) {
        delete handle;
        return nullptr;
    }
    return handle;
}

std::int32_t NeM2Mux_AddElementaryStream(NeM2Mux_Handle handle, const NeM2Mux_StreamDesc& desc) {
    if (handle == nullptr) return -1;
    std::lock_guard main(handle->mainMutex);
    const ElementaryStreamKind* kind = ElementaryStreamKind::Find(desc.kind);
    if (kind == nullptr) return -1;
    std::int32_t pid = desc.pid;
    {
        // The PID is chosen and entered under one lock, so that another call cannot take it in
        // between; from here on each failing path has to release it.
        std::lock_guard state(handle->stateMutex);
        if (pid == 0) {
            pid = get_next_PID(*handle);
            if (pid < 0) return pid;
        }
        if (!muxEnterPid(*handle, pid)) return -1;
    }
    auto releasePid = [&] {
        std::lock_guard state(handle->stateMutex);
        muxReleasePidEntry(*handle, pid);
    };
    // The used flags can be read without the slot mutexes here, since they change under mainMutex.
    const auto inputSlot = std::find_if(handle->inputs.begin(), handle->inputs.end(), [](const auto& slot) { return !slot.used; });
    if (kind->parserFactory == nullptr || inputSlot == handle->inputs.end() ||
        (desc.codecConfig != nullptr && desc.codecConfig->parameterSetsLength > 65536)) {
        releasePid();
        return -1;
    }
    const std::int32_t rate = handle->clock.rate;
    CQueueManager* data = CQueueManager::Create(desc.dataQueueSize > 0 ? desc.dataQueueSize : ElementaryStreamKind::ScaleQueueSize(kind->dataQueueSize, rate));
    CQueueManager* info = CQueueManager::Create(desc.infoQueueSize > 0 ? desc.infoQueueSize : ElementaryStreamKind::ScaleQueueSize(kind->infoQueueSize, rate));
    CElementaryStreamSynchronizer* synchronizer = nullptr;
    IElementaryStreamParser* parser = nullptr;
    if (data != nullptr && info != nullptr) {
        // The synchronizer starts with the reference held here, and the parser's base constructor
        // adds its own.
        synchronizer = new CElementaryStreamSynchronizer(data, info, &handle->clock);
        parser = kind->parserFactory(synchronizer, desc.codecConfig);
    }
    std::unique_lock state(handle->stateMutex);
    const auto outputSlot = std::find_if(handle->outputs.begin(), handle->outputs.end(),
                                         [](const auto& slot) { return slot.state == NeM2MuxOutputSlot::Free; });
    if (parser == nullptr || outputSlot == handle->outputs.end()) {
        state.unlock();
        // The parser goes first: its destructor gives back its reference to the synchronizer, and
        // the next line gives back the creator's.
        delete parser;
        if (synchronizer != nullptr) synchronizer->Release();
        if (data != nullptr) data->Release();
        if (info != nullptr) info->Release();
        releasePid();
        return -1;
    }
    *outputSlot = NeM2MuxOutputSlot{};
    outputSlot->kind = kind->kind;
    outputSlot->video = kind->IsVideo();
    outputSlot->streamType = desc.streamType != 0 ? desc.streamType : kind->streamType;
    outputSlot->streamId = desc.streamId != 0 ? desc.streamId : kind->streamId;
    outputSlot->pid = static_cast<std::uint16_t>(pid);
    // The references from Create pass to the slot, so they are not released on success.
    outputSlot->data = data;
    outputSlot->info = info;
    outputSlot->state = NeM2MuxOutputSlot::Active;
    // One past the highest slot taken so far: using slot 2 makes it at least 3.
    handle->outputsInUse = std::max(handle->outputsInUse, static_cast<int>(outputSlot - handle->outputs.begin()) + 1);
    // Released before the input mutex is taken, since NeM2Mux_RemoveElementaryStream takes the
    // input mutex first and stateMutex inside it.
    state.unlock();

    std::lock_guard input(inputSlot->mutex);
    inputSlot->parser = parser;
    inputSlot->synchronizer = synchronizer;
    inputSlot->outputIndex = static_cast<std::int32_t>(outputSlot - handle->outputs.begin());
    inputSlot->codecConfigBytes = desc.codecConfig != nullptr ? desc.codecConfig->parameterSetsLength : 0;
    inputSlot->used = true;
    return static_cast<std::int32_t>(inputSlot - handle->inputs.begin());
}

std::int32_t NeM2Mux_RemoveElementaryStream(NeM2Mux_Handle handle, std::int32_t index) {
    if (!muxValidIndex(handle, index)) return -1;
    std::lock_guard main(handle->mainMutex);
    NeM2MuxInputSlot& input = handle->inputs[static_cast<std::size_t>(index)];
    std::lock_guard inputLock(input.mutex);
    if (!input.used) return -1;
    // The parser's last access unit goes into the queues before the output thread may let them go.
    input.parser->Flush();
    // Two references end here, the parser's through its destructor and the one kept since the
    // stream was added.
    delete input.parser;
    input.synchronizer->Release();
    {
        std::lock_guard state(handle->stateMutex);
        // Closing rather than Free keeps NeM2Mux_AddElementaryStream, which looks for Free, from
        // reusing the slot while its queues may still hold data.
        handle->outputs[static_cast<std::size_t>(input.outputIndex)].state = NeM2MuxOutputSlot::Closing;
    }
    input.parser = nullptr;
    input.synchronizer = nullptr;
    input.outputIndex = -1;
    input.used = false;
    handle->clock.Signal();
    return 0;
}

std::int32_t NeM2Mux_GetInputStatus(NeM2Mux_Handle handle, std::int32_t index) {
    if (!muxValidIndex(handle, index)) return 0;
    NeM2MuxInputSlot& input = handle->inputs[static_cast<std::size_t>(index)];
    std::lock_guard inputLock(input.mutex);
    return input.used && input.synchronizer->IsReady() ? 1 : 0;
}

std::int32_t NeM2Mux_ProcessInput(NeM2Mux_Handle handle, std::int32_t index, const std::uint8_t* data,
                                  std::int32_t length, const std::int64_t* timestamp) {
    if (!muxValidIndex(handle, index) || data == nullptr || length <= 0) return -1;
    NeM2MuxInputSlot& input = handle->inputs[static_cast<std::size_t>(index)];
    std::lock_guard inputLock(input.mutex);
    // A stream that is not ready is refused rather than waited for: nothing would wake the wait.
    if (!input.used || !input.synchronizer->IsReady()) return -1;
    // Room is checked for the worst case first, so a chunk is refused before the parser has
    // changed any state. 1000 bytes with 50 bytes of parameter sets ask for 1562; the sum is
    // 64-bit, so a length near the limit cannot overflow.
    if (!input.synchronizer->HasRoomFor(std::int64_t{length} + input.codecConfigBytes + kMuxChunkSlack)) return -1;
    const std::int32_t taken = input.parser->ProcessChunk(data, length, timestamp);
    // The parser's 0, meaning nothing was taken, becomes -1 like the other refusals.
    return taken > 0 ? taken : -1;
}

void NeM2Mux_Close(NeM2Mux_Handle handle) {
    if (handle == nullptr) return;
    // Unused slots just answer -1. The removals come first so that the last access units are
    // queued before the thread is told to exit.
    for (std::int32_t index = 0; index < NeM2MuxHandle::kSlots; ++index) NeM2Mux_RemoveElementaryStream(handle, index);
    handle->exitRequested = true;
    handle->clock.Signal();
    // The thread works on the handle, so it must have ended before the delete. A call from the
    // output thread would make it join itself.
    handle->outputThread.join();
    delete handle;
}
