// Command frames built and enciphered, and received and deciphered, for command-sized bodies,
// beside raw AES-256-ECB from OpenSSL on the same number of bytes.
#include "SideBySide.h"

#include "IMSDK/network/XJBaseCommand.h"
#include "IMSDK/network/XJEncryptUtil.h"
#include "IMSDK/network/XJResponse.h"
#include "IMSDK/network/XJSignedInUser.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <string>
#include <vector>

namespace {

// 32 characters, exactly the 256-bit key that RawAes256Ecb takes straight from these bytes.
const std::string TOKEN = "0123456789abcdefghijklmnopqrstuv";

// The login info is shared by the whole process, so each benchmark sets its own mode before it
// builds a command. The registrations below pass 0 for plain, 1 for AES-256 and 2 for SM4.
void useSession(int64_t mode) {
    auto info = std::make_shared<XJLoginInfo>();
    info->setMsgEncryptType(mode);
    info->setMsgtoken(TOKEN);
    XJSignedInUser::setLoginInfo(info);
}

// A message-like command whose whole plain body is close to the wanted size.
XJBaseCommand command(int64_t bodySize) {
    XJBaseCommand cmd;
    cmd.setCmdCode(601);
    cmd.setParamString(std::string("receiver@server"));
    cmd.setProp_withString("subject", std::string("hello"));
    // 64 bytes are set aside for the other fields: a size of 200 gives 136 characters of content,
    // 4096 gives 4032. The lower bound of 1 keeps a small size from turning negative and then huge
    // in the cast.
    cmd.setContent(std::string(static_cast<size_t>(std::max<int64_t>(bodySize - 64, 1)), 'x'));
    return cmd;
}

void BuildAndEncipher(benchmark::State& state, int64_t mode) {
    useSession(mode);
    XJBaseCommand cmd = command(state.range(0));
    int64_t bytes = 0;
    for (auto _ : state) {
        const XJDataBuffer frame = cmd.toBuffer();
        // Counts the finished frame, head included, whereas the raw reference counts only the
        // requested body size.
        bytes += static_cast<int64_t>(frame.getBufferLength());
        benchmark::DoNotOptimize(frame.toBytes().data());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(bytes);
}

// One frame is built up front with the client's own builder; each pass then parses the head,
// deciphers the body and parses the plain text.
void ReceiveAndDecipher(benchmark::State& state, int64_t mode) {
    useSession(mode);
    XJBaseCommand cmd = command(state.range(0));
    const std::string frame = cmd.toBuffer().toBytes();
    // The first 16 bytes are the head, and the rest is the body.
    const std::string body = frame.substr(16);
    int64_t bytes = 0;
    for (auto _ : state) {
        // The head comes first because both the deciphering and the response need it.
        auto head = XJCmdHead::init();
        head->parseBuffer(XJDataBuffer(frame.substr(0, 16)));
        const auto plain = XJEncryptUtil::decryptData_withXJCmdHead(body, *head);
        XJResponse reply(head);
        reply.parseBodyBuffer_atOffset(XJDataBuffer(*plain), 0);
        bytes += static_cast<int64_t>(frame.size());
        benchmark::DoNotOptimize(reply.getContentData());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(bytes);
}

void RawAes256Ecb(benchmark::State& state) {
    std::string plain(static_cast<size_t>(state.range(0)), 'x');
    // Pads to whole blocks, with a full extra block when the size already fits: 200 becomes 208
    // and 4096 becomes 4112.
    plain.append(16 - plain.size() % 16, '\0');
    // Fetched once, so looking up the algorithm is not timed.
    EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "AES-256-ECB", nullptr);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    std::vector<unsigned char> out(plain.size() + 16);
    const auto* key = reinterpret_cast<const unsigned char*>(TOKEN.data());
    for (auto _ : state) {
        int written = 0;
        int last = 0;
        // Keying inside the loop makes each pass pay for the key schedule, as a separately
        // enciphered message would.
        EVP_EncryptInit_ex(context, cipher, nullptr, key, nullptr);
        // The input is already whole blocks. With EVP's padding left on, 208 bytes would come out
        // as 224.
        EVP_CIPHER_CTX_set_padding(context, 0);
        EVP_EncryptUpdate(context, out.data(), &written, reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size()));
        EVP_EncryptFinal_ex(context, out.data() + written, &last);
        benchmark::DoNotOptimize(out.data());
    }
    EVP_CIPHER_CTX_free(context);
    EVP_CIPHER_free(cipher);
    state.SetItemsProcessed(state.iterations());
    // The padding is left out of the count: 200 bytes a pass, not 208.
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

}  // namespace

// The second argument becomes part of the benchmark's name, as in BuildAndEncipher/aes256/4096,
// which the comparison below looks up.
BENCHMARK_CAPTURE(BuildAndEncipher, plain, 0)->Arg(200)->Arg(4096);
BENCHMARK_CAPTURE(BuildAndEncipher, aes256, 1)->Arg(200)->Arg(4096);
BENCHMARK_CAPTURE(BuildAndEncipher, sm4, 2)->Arg(200)->Arg(4096);
BENCHMARK_CAPTURE(ReceiveAndDecipher, plain, 0)->Arg(200)->Arg(4096);
BENCHMARK_CAPTURE(ReceiveAndDecipher, aes256, 1)->Arg(200)->Arg(4096);
BENCHMARK_CAPTURE(ReceiveAndDecipher, sm4, 2)->Arg(200)->Arg(4096);
BENCHMARK(RawAes256Ecb)->Arg(200)->Arg(4096);

namespace {

// 0.6 is a share of the raw speed: were raw EVP to run at 5 GB/s, the mark for the frame would be
// 3 GB/s.
const bool aesFrame = SideBySide::compare("command frame built and enciphered (AES-256), 4 KiB body, speed of raw EVP",
                                          "BuildAndEncipher/aes256/4096", "RawAes256Ecb/4096",
                                          SideBySide::Measure::speedOfReference, 0.6);

}  // namespace
