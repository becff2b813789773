#include "ndf/trunk/src/Util/NDFLogWriter.h"

namespace {

class CNDFDefaultLogWriter : public INDFLogWriter {
public:
    void TraceString(int, int, const char*) override {}
};

CNDFDefaultLogWriter s_defaultWriter;
INDFLogWriter* s_writer = &s_defaultWriter;

}  // namespace

INDFLogWriter* NDFGetLogWriter() { return s_writer; }

void NDFSetLogWriter(INDFLogWriter* writer) { s_writer = writer ? writer : &s_defaultWriter; }
