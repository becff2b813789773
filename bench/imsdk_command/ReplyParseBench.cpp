// How fast the message and notice parsers read a received command, per family.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "IMSDK/command/XJRequestGSR.h"
#include "IMSDK/command/XJRequestMSG.h"
#include "IMSDK/command/XJResponseGLT.h"
#include "IMSDK/command/XJResponseGRM.h"
#include "IMSDK/command/XJResponseNTE_AV_SREQ.h"
#include "IMSDK/command/XJResponseNTE_GEUA.h"
#include "IMSDK/command/XJResponseNTE_GMSG.h"
#include "IMSDK/command/XJResponseNTE_MSG.h"
#include "IMSDK/command/XJResponseNTE_UDM.h"
#include "IMSDK/command/XJResponseRCM.h"
#include "IMSDK/network/XJResponse.h"
#include "IMSDK/utilites/XJDataBuffer.h"

namespace {

// Measures how fast each response class can be built from a command that has already been
// received. Every benchmark supplies a sample body as text, and parseRate turns it into an
// XJResponse through this function once, then constructs the parser from that same command in the
// timed loop. Bodies that carry content go through withContent, which adds the length header and
// the blank line. The reported rates therefore cover the parser classes and leave out the
// splitting of the raw body.
std::shared_ptr<XJResponse> received(const std::string& body) {
    auto command = std::make_shared<XJResponse>();
    command->parseBodyBuffer_atOffset(XJDataBuffer(body), 0);
    return command;
}

// The head must already end with a newline, since the length header is appended straight after it.
// The length is counted from the content itself, so samples can be edited freely: "123;pw" gives
// content-length:6.
std::string withContent(const std::string& head, const std::string& content) {
    return head + "content-length:" + std::to_string(content.size()) + "\n\n" + content + "\n";
}

// All rounds share one command, so a parser measured here has to leave it fit to be read again.
// The byte rate counts the full body, headers included, although the body was split before the
// clock started.
template <class Parser>
void parseRate(benchmark::State& state, const std::string& body) {
    auto command = received(body);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ABSResponse::make<Parser>(*command));
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(body.size()));
}

// The text is 11 + 200 + 13 = 224 bytes long, which is the content-length both users of it send.
const std::string kXtf = "<xtf><text>" + std::string(200, 'x') + "</text></xtf>";

void BM_MSG(benchmark::State& state) { parseRate<XJResponseMSG>(state, "M1 2026-12-14%2008:00:00\n\n"); }
void BM_NTE_MSG(benchmark::State& state) {
    parseRate<XJResponseNTE_MSG>(state, "M1 u2 s1 Bob 2026-12-14%2008:00:00\nsubject:hello\nmsgflag:0\nmsgtype:0\n"
                                        "datapath:/p\nack:A1\nackparam:P1\nisreaded:0\n\n");
}
void BM_RCM(benchmark::State& state) {
    parseRate<XJResponseRCM>(state, withContent("M1 u2 s1 Bob\ncontent-type:Text/Xtf\nsenddate:d1\nsubject:hello\n"
                                                "msgtype:0\nmsgflag:0\nreceive-users:u1;Ann|u3;Cy\ndatapath:/p\n",
                                                kXtf));
}
void BM_NTE_GMSG(benchmark::State& state) {
    parseRate<XJResponseNTE_GMSG>(state, "G1 Team M1 u2 s1 Bob d1\nsubject:hello\ndatapath:/p\nack:A\nackparam:P\n\n");
}
void BM_GRM(benchmark::State& state) {
    parseRate<XJResponseGRM>(state, withContent("G1 M1\nsenderid:u2\nsendername:Bob\nsenddate:d1\nsenderssid:s1\n"
                                                "subject:hello\nmsgflag:0\ncontent-type:Text/Xtf\n",
                                                kXtf));
}
void BM_GSR(benchmark::State& state) { parseRate<XJResponseGSR>(state, "G1 M1 OK\nlastmodify:d2\n\n"); }
void BM_NTE_UDM(benchmark::State& state) {
    parseRate<XJResponseNTE_UDM>(state, "s1 u2 d5\nfguid:F1\nmsgid:M1\ngroupid:g1\nplatform:5\n\n");
}
void BM_NTE_AV_SREQ(benchmark::State& state) {
    parseRate<XJResponseNTE_AV_SREQ>(state, withContent("VideoReq G1 s1 u1 Ann 4 17656\nsubject:call\n", "123;pw"));
}
// The member list reads U0;Name0|U1;Name1 and so on up to U49. The separator goes in front of each
// entry except the first, so none trails at the end.
void BM_NTE_GEUA(benchmark::State& state) {
    std::string members;
    for (int i = 0; i < 50; ++i) {
        members += (i ? "|U" : "U") + std::to_string(i) + ";Name" + std::to_string(i);
    }
    parseRate<XJResponseNTE_GEUA>(state, "EUA G1 Team d4\nssids:T1\nssid1_userinfos:" + members + "\n\n");
}
// The head is a lone newline, so the command starts with an empty first line and the fifty groups
// arrive purely as content.
void BM_GLT(benchmark::State& state) {
    std::string document = "<r>";
    for (int i = 0; i < 50; ++i) {
        document += "<g s1=\"G" + std::to_string(i) + "\" s2=\"Team\" s4=\"U9\" n3=\"0\" n10=\"500\"><s14>note</s14></g>";
    }
    parseRate<XJResponseGLT>(state, withContent("\n", document + "</r>"));
}

// No iteration count is fixed here, so Google Benchmark repeats each parser until the timing is
// steady enough, and the names carry no suffix.
BENCHMARK(BM_MSG);
BENCHMARK(BM_NTE_MSG);
BENCHMARK(BM_RCM);
BENCHMARK(BM_NTE_GMSG);
BENCHMARK(BM_GRM);
BENCHMARK(BM_GSR);
BENCHMARK(BM_NTE_UDM);
BENCHMARK(BM_NTE_AV_SREQ);
BENCHMARK(BM_NTE_GEUA);
BENCHMARK(BM_GLT);

}  // namespace
