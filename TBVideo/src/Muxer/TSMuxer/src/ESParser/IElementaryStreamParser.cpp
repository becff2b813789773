#include "TBVideo/src/Muxer/TSMuxer/src/ESParser/IElementaryStreamParser.h"

IElementaryStreamParser::IElementaryStreamParser(IElementaryStreamParserCallbacks* callbacks) : m_callbacks(callbacks) {
    m_callbacks->AddRef();
}

IElementaryStreamParser::~IElementaryStreamParser() { m_callbacks->Release(); }

void IElementaryStreamParser::Flush() {
    RequestReset();
    ProcessChunk(nullptr, 0, nullptr);
}

void IElementaryStreamParser::RequestReset() {
    std::lock_guard lock(m_resetMutex);
    m_resetRequested = true;
}

bool IElementaryStreamParser::TakeResetRequest() {
    std::lock_guard lock(m_resetMutex);
    const bool requested = m_resetRequested;
    m_resetRequested = false;
    return requested;
}
