// libFuzzer entry for the HTTP head parser with its body handling: the input is parsed as a
// response and as a request, whole and split at a place the input chooses; both ways must give
// the same message.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "platform/network/RtHttpParserT.h"
#include "platform/network/RtHttpRequestHead.h"

namespace {
struct Owner {
  void OnParseFinished() {}
};

// Two runs are equal when result, body and the bytes left after the message all agree.
struct Outcome {
  RtResult result = RT_ERROR_PARTIAL_DATA;
  CRtString body;
  CRtString rest;
  bool operator==(const Outcome&) const = default;
};

template <class Head>
Outcome Parse(const CRtString& aBytes, size_t aCut) {
  Head head;
  Owner owner;
  CRtHttpParserT<Head, Owner> parser(head, &owner);
  Outcome outcome;
  for (const CRtString& piece : {aBytes.substr(0, aCut), aBytes.substr(aCut)}) {
    // The message is complete, so later input counts as rest. For 10 message bytes plus 3 extra,
    // cut at 11, the first piece leaves 1 and the second adds 2, matching the 3 of an uncut run.
    if (outcome.result == RT_OK) {
      outcome.rest += piece;
      continue;
    }
    CRtMessageBlock block(static_cast<uint32_t>(piece.size()), piece.data(), CRtMessageBlock::DONT_DELETE,
                          static_cast<uint32_t>(piece.size()));
    outcome.result = parser.Parse(block);
    // Body and rest are still empty here, so failed runs are compared by error code alone.
    if (outcome.result != RT_OK && outcome.result != RT_ERROR_PARTIAL_DATA) return outcome;
    if (outcome.result == RT_OK) outcome.rest += block.FlattenChained();
  }
  // A body that runs until the connection closes has no end of its own; the end of input stands
  // for the close.
  if (outcome.result == RT_ERROR_PARTIAL_DATA && parser.IsReadingToClose()) outcome.result = parser.FinishAtClose();
  if (outcome.result == RT_OK) {
    CRtMessageBlock* body = nullptr;
    if (parser.GetContent(body) != RT_OK) __builtin_trap();
    // A message may have no body; one that is returned has to be destroyed here.
    if (body) {
      outcome.body = body->FlattenChained();
      body->DestroyChained();
    }
  }
  return outcome;
}

template <class Head>
void Check(const CRtString& aBytes, size_t aCut) {
  if (!(Parse<Head>(aBytes, aBytes.size()) == Parse<Head>(aBytes, aCut))) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  QuietPlatformLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  if (aSize < 2) return 0;
  CRtString bytes(reinterpret_cast<const char*>(aData) + 2, aSize - 2);
  // The remainder allows each cut from 0 to the full size: bytes 1 and 2 make 258, which for 100
  // bytes of input gives 258 % 101 = 56.
  size_t cut = ((static_cast<size_t>(aData[0]) << 8) | aData[1]) % (bytes.size() + 1);
  Check<CRtHttpResponseHead>(bytes, cut);
  Check<CRtHttpRequestHead>(bytes, cut);
  return 0;
}
