/*
 * Keeps the process-wide log writer, which forwards lines to the platform logger unless another is
 * installed. An installed writer is borrowed, never deleted here, and must outlive its use.
 */
#include "ndf/trunk/src/Util/NDFLogWriter.h"

#include "platform/network/RtLog.h"

namespace {

// The library's lines go to the platform logger.
class CNDFDefaultLogWriter : public INDFLogWriter {
public:
    void TraceString(int level, int module, const char* text) override
    {
        CRtLog::Instance()->TraceString(static_cast<uint32_t>(level), static_cast<uint32_t>(module), text);
    }
};

CNDFDefaultLogWriter s_defaultWriter;
INDFLogWriter* s_writer = &s_defaultWriter;

}  // namespace

INDFLogWriter* NDFGetLogWriter() { return s_writer; }

void NDFSetLogWriter(INDFLogWriter* writer) { s_writer = writer ? writer : &s_defaultWriter; }
