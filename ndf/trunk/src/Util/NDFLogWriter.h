#pragma once

// Where the library's log lines go. The process-wide default hands them to the platform logger;
// a host or a test may install its own writer.
class INDFLogWriter {
public:
    virtual ~INDFLogWriter() = default;
    virtual void TraceString(int level, int module, const char* text) = 0;
};

INDFLogWriter* NDFGetLogWriter();
// Null restores the default writer.
void NDFSetLogWriter(INDFLogWriter* writer);
