#pragma once

#include "ndf/trunk/src/NDF/CCmdBase.h"

enum NDFCommandID : uint32_t {
    CMD_PAGE_INIT = 103,
    CMD_PAGE_CHANGE = 107,
    CMD_PAGE_REQUEST = 108,  // the page is not in the document and should be imported
    CMD_PAGE_SWITCH = 109,   // the document is switching to the page
};

struct NDFStepRecord {
    uint32_t dwStep;
};

class CNDFCmdBase : public CCmdBase {
public:
    static constexpr uint32_t kDocumentValue = 63;

    CNDFCmdBase(uint32_t commandID, uint32_t value) : CCmdBase(commandID, value) {}

    uint32_t m_dwSender = 0;
    uint32_t m_dwPageNo = 0;
    const NDFStepRecord* m_pStep = nullptr;  // only logged
};
