#include "TBVideo/src/Muxer/TSMuxer/src/ESParser/IElementaryStreamParser.h"

IElementaryStreamParser::IElementaryStreamParser(IElementaryStreamParserCallbacks* callbacks) : m_callbacks(callbacks) {
    m_callbacks->AddRef();
}

IElementaryStreamParser::~IElementaryStreamParser() { m_callbacks->Release(); }

void IElementaryStreamParser::Flush() {
    RequestReset();
    ProcessChunk(nullptr, 0, nullptr);
}

void IElementaryStreamParser::RequestReset() { m_resetRequested.store(true); }

bool IElementaryStreamParser::TakeResetRequest() {
    // Asked on every chunk: a look before the exchange keeps the line shared while nobody asks.
    return m_resetRequested.load(std::memory_order_relaxed) && m_resetRequested.exchange(false);
}
