/*
 * Copies and frees arrays of flat records together with the memory they point to, and splits text
 * into separately allocated pieces. CopySdempDataList and FreeSdempDataList are a pair: both cut
 * the count to 16 bits, so a list has to be freed with the count it was copied with. CopyBytes
 * makes each block with new[], which is what the delete[] calls rely on.
 */
#include "platform/sdemp/SdempDataList.h"

#include <cctype>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/network/RtLog.h"

namespace {

char* CopyBytes(const char* aData, size_t aLength, bool aWithNul) {
  if (!aData) return nullptr;
  auto* copy = new (std::nothrow) char[aLength + (aWithNul ? 1 : 0)];
  if (!copy) return nullptr;
  std::memcpy(copy, aData, aLength);
  if (aWithNul) copy[aLength] = '\0';
  return copy;
}

}  // namespace

sdemp_data* CopySdempDataList(uint32_t aCount, const sdemp_data* aList) {
  // The cut wraps: 65536 becomes 0 and yields null, 65537 copies one record.
  const uint16_t count = static_cast<uint16_t>(aCount);
  if (count == 0 || !aList) return nullptr;
  auto* pList2 = new (std::nothrow) sdemp_data[count];
  if (!pList2) {
    RtLogAssertFailed(__FILE__, __LINE__, "pList2");
    return nullptr;
  }
  for (uint16_t i = 0; i < count; ++i) {
    const sdemp_data& from = aList[i];
    sdemp_data& to = pList2[i];
    // This also copies the source's pointers, so the three of them must be replaced below, or
    // freeing the copy would free the source's memory.
    to = from;
    to.path = from.path ? CopyBytes(from.path, std::strlen(from.path), true) : nullptr;
    to.uid.data = from.uid.len ? CopyBytes(from.uid.data, from.uid.len, false) : nullptr;
    // A null source or a failed allocation ends with length 0, so a nonzero length means there are
    // bytes behind it.
    if (!to.uid.data) to.uid.len = 0;
    to.param_bs.data = from.param_bs.len ? CopyBytes(from.param_bs.data, from.param_bs.len, false) : nullptr;
    if (!to.param_bs.data) to.param_bs.len = 0;
  }
  return pList2;
}

void FreeSdempDataList(uint32_t aCount, sdemp_data* aList) {
  if (!aList) return;
  const uint16_t count = static_cast<uint16_t>(aCount);
  for (uint16_t i = 0; i < count; ++i) {
    delete[] aList[i].path;
    if (aList[i].uid.len) delete[] aList[i].uid.data;
    if (aList[i].param_bs.len) delete[] aList[i].param_bs.data;
  }
  delete[] aList;
}

char** SplitString(const char* aText, char aSeparator, int& aCount) {
  aCount = 0;
  if (!aText) return nullptr;
  std::vector<std::string> pieces;
  const char* at = aText;
  // With ';' the text " a ; ;b c" gives "a" and "b c". A white-space separator still splits,
  // because the skipping loop stops at it.
  while (*at) {
    while (*at && *at != aSeparator && std::isspace(static_cast<unsigned char>(*at))) ++at;
    const char* start = at;
    while (*at && *at != aSeparator) ++at;
    std::string piece(start, at);
    while (!piece.empty() && std::isspace(static_cast<unsigned char>(piece.back()))) piece.pop_back();
    if (!piece.empty()) pieces.push_back(piece);
    if (*at == aSeparator) ++at;
  }
  if (pieces.empty()) return nullptr;
  auto** result = new char*[pieces.size()];
  for (size_t i = 0; i < pieces.size(); ++i) result[i] = CopyBytes(pieces[i].data(), pieces[i].size(), true);
  aCount = static_cast<int>(pieces.size());
  return result;
}
