#pragma once

#include <cstdint>

// Results of ConvertImage.
enum NDFConvertResult : int32_t {
    NDF_CONVERT_OK = 0,
    NDF_CONVERT_INVALID_PICTURE = -1,
    NDF_CONVERT_PAGE_NOT_WRITTEN = -3,  // the page's temporary file could not be written
    NDF_CONVERT_OUT_OF_MEMORY = -4,
    NDF_CONVERT_FILE_NOT_SAVED = -5,    // the ".NDF" file asked for could not be written
};

// Turns a JPEG picture into a one-page document and hands out its page PDU in *ppPage (released
// with FreeNDFBuffer). With a non-empty savePath the document is also written as a ".NDF" file;
// nothing is written anywhere else.
int32_t ConvertImage(const uint8_t* jpgData, int32_t jpgSize, uint32_t width, uint32_t height, uint32_t documentId,
                     uint8_t** ppPage, int32_t* pnPageSize, const char* savePath);
int32_t FreeNDFBuffer(uint8_t** ppBuffer);
