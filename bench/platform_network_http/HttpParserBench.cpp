// HTTP heads parsed by our head parser beside http-parser on the same heads (MB/s of head text),
// and a 10 MiB chunked body decoded in chunks of 1 byte, 64 bytes and 4 KiB (the time must grow
// with the bytes on the wire, not faster).
#include <http_parser.h>

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "SideBySide.h"
#include "platform/network/RtHttpParserT.h"
#include "platform/network/RtHttpRequestHead.h"

namespace {
struct Owner {
  void OnParseFinished() {}
};

const std::vector<std::string>& ResponseHeads() {
  static const std::vector<std::string> heads = {
      "HTTP/1.1 200 OK\r\nServer: nginx/1.22.1\r\nDate: Mon, 14 Dec 2026 12:00:00 GMT\r\n"
      "Content-Type: text/html; charset=utf-8\r\nContent-Length: 0\r\nConnection: keep-alive\r\n"
      "Cache-Control: no-cache, no-store, must-revalidate\r\nPragma: no-cache\r\nExpires: 0\r\n"
      "Set-Cookie: session=0123456789abcdef0123456789abcdef; Path=/; HttpOnly\r\n"
      "Set-Cookie: theme=light; Path=/\r\nVary: Accept-Encoding\r\nX-Request-Id: 5f0c1d2e3b4a\r\n\r\n",
      "HTTP/1.1 407 Proxy Authentication Required\r\nServer: squid/5.7\r\nMime-Version: 1.0\r\n"
      "Content-Length: 0\r\nProxy-Authenticate: Digest realm=\"zul\", nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", "
      "qop=\"auth\", stale=false\r\nProxy-Authenticate: Basic realm=\"zul\"\r\nX-Cache: MISS from proxy\r\n"
      "Via: 1.1 proxy (squid/5.7)\r\nConnection: keep-alive\r\n\r\n",
  };
  return heads;
}

void BM_HeadParser_Ours(benchmark::State& state) {
  CRtHttpResponseHead head;
  Owner owner;
  CRtHttpParserT<CRtHttpResponseHead, Owner> parser(head, &owner);
  int64_t bytes = 0;
  for (auto _ : state) {
    for (const std::string& text : ResponseHeads()) {
      parser.Reset();
      CRtMessageBlock block(static_cast<uint32_t>(text.size()), text.data(), CRtMessageBlock::DONT_DELETE,
                            static_cast<uint32_t>(text.size()));
      if (parser.Parse(block) != RT_OK) state.SkipWithError("not parsed");
      bytes += static_cast<int64_t>(text.size());
    }
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_HeadParser_Ours);

// http-parser only finds the pieces; to do the same work as ours its callbacks keep every
// field and value as text.
struct Fields {
  std::vector<std::pair<std::string, std::string>> list;
};

int OnField(http_parser* aParser, const char* aAt, size_t aLength) {
  static_cast<Fields*>(aParser->data)->list.emplace_back(std::string(aAt, aLength), std::string());
  return 0;
}
int OnValue(http_parser* aParser, const char* aAt, size_t aLength) {
  static_cast<Fields*>(aParser->data)->list.back().second.assign(aAt, aLength);
  return 0;
}

void BM_HeadParser_HttpParser(benchmark::State& state) {
  http_parser_settings settings{};
  settings.on_header_field = OnField;
  settings.on_header_value = OnValue;
  http_parser parser;
  Fields fields;
  int64_t bytes = 0;
  for (auto _ : state) {
    for (const std::string& text : ResponseHeads()) {
      fields.list.clear();
      http_parser_init(&parser, HTTP_RESPONSE);
      parser.data = &fields;
      if (http_parser_execute(&parser, &settings, text.data(), text.size()) != text.size())
        state.SkipWithError("not parsed");
      bytes += static_cast<int64_t>(text.size());
    }
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_HeadParser_HttpParser);

const bool headParserTime = SideBySide::compare("HTTP answer heads parsed (CRtHttpParserT), time of http-parser",
                                                "BM_HeadParser_Ours", "BM_HeadParser_HttpParser",
                                                SideBySide::Measure::timeOfReference, 1.0);

// A 10 MiB body in chunks of the given size, received in reads of 64 KiB.
void BM_ChunkedBody10MiB(benchmark::State& state) {
  const size_t chunk = static_cast<size_t>(state.range(0));
  const size_t total = 10 * 1024 * 1024;
  std::string wire = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  char size[16];
  std::snprintf(size, sizeof(size), "%zx\r\n", chunk);
  for (size_t sent = 0; sent < total; sent += chunk) wire.append(size).append(chunk, 'x').append("\r\n");
  wire += "0\r\n\r\n";
  CRtHttpResponseHead head;
  Owner owner;
  for (auto _ : state) {
    CRtHttpParserT<CRtHttpResponseHead, Owner> parser(head, &owner);
    // Beyond the default bound on a body, which a caller expecting a large one raises.
    parser.SetMaxBodyLength(static_cast<uint32_t>(total));
    RtResult rv = RT_ERROR_PARTIAL_DATA;
    for (size_t at = 0; at < wire.size() && rv == RT_ERROR_PARTIAL_DATA; at += 65536) {
      uint32_t length = static_cast<uint32_t>(std::min<size_t>(65536, wire.size() - at));
      CRtMessageBlock block(length, wire.data() + at, CRtMessageBlock::DONT_DELETE, length);
      rv = parser.Parse(block);
    }
    if (rv != RT_OK) state.SkipWithError("not parsed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * total));
  state.counters["wire_bytes"] = static_cast<double>(wire.size());
}
BENCHMARK(BM_ChunkedBody10MiB)->Arg(1)->Arg(64)->Arg(4096)->Unit(benchmark::kMillisecond);
}  // namespace
