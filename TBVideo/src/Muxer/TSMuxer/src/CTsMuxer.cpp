/*
 * Drives one multiplexer handle: Open creates it with this object as the packet callback's user
 * pointer, streams are added and fed through it, and Close gives it up. Without a handle the
 * stream calls answer false.
 */
#include "TBVideo/src/Muxer/TSMuxer/src/CTsMuxer.h"

CTsMuxer::~CTsMuxer() { Close(); }

bool CTsMuxer::Open(ITbTsMuxerSink* sink) {
    if (m_handle != nullptr || sink == nullptr) return false;
    NeM2Mux_Params params;
    params.clockRate = 90000;
    // Set before the handle is opened, because OnPacket uses the sink without a null check.
    m_sink = sink;
    m_handle = NeM2Mux_Open(params, &CTsMuxer::OnPacket, this);
    return m_handle != nullptr;
}

void CTsMuxer::OnPacket(const std::uint8_t* packet, std::int32_t length, void* user) {
    static_cast<CTsMuxer*>(user)->m_sink->OnTsData(packet, length);
}

bool CTsMuxer::AddVideoStream(std::int32_t reserved, std::int32_t& index) {
    if (reserved != 0 || m_handle == nullptr) return false;
    NeM2Mux_StreamDesc desc;
    desc.kind = NeM2Mux_KindH264;
    index = NeM2Mux_AddElementaryStream(m_handle, desc);
    return index >= 0;
}

bool CTsMuxer::RemoveStream(std::int32_t index) {
    if (index < 0 || m_handle == nullptr) return false;
    return NeM2Mux_RemoveElementaryStream(m_handle, index) == 0;
}

bool CTsMuxer::InputData(std::int32_t index, const std::uint8_t* data, std::int32_t length, std::int32_t timeStamp) {
    if (m_handle == nullptr) return false;
    // With a handle open, empty input or a negative index counts as taken and never reaches the
    // library.
    if (index < 0 || data == nullptr || length <= 0) return true;
    if (NeM2Mux_GetInputStatus(m_handle, index) == 0) return false;
    // Milliseconds become units of 100 ns, widened to 64 bits before multiplying: 40 ms gives
    // 400000.
    const std::int64_t hundredNanoseconds = std::int64_t{timeStamp} * 10000;
    return NeM2Mux_ProcessInput(m_handle, index, data, length, &hundredNanoseconds) == length;
}

bool CTsMuxer::Close() {
    if (m_handle != nullptr) NeM2Mux_Close(m_handle);
    m_handle = nullptr;
    return true;
}
