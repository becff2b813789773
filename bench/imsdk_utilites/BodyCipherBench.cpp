// Body ciphers over command-sized bodies, beside OpenSSL on the same bytes and keys.
#include "SideBySide.h"

#include "IMSDK/utilites/NSDataAES256.h"
#include "IMSDK/utilites/TTAlgorithmSM4.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <string>
#include <vector>

namespace {

// SM4 takes a 16-byte key and AES-256 a 32-byte one. EVP_EncryptInit_ex gets only a pointer and
// reads as many bytes as the cipher needs, so a shorter string here would be read past its end.
const std::string SM4_KEY = "0123456789abcdef";
const std::string AES_KEY = "0123456789abcdef0123456789abcdef";

// Repeats the alphabet, so byte 0 is 'a', byte 25 is 'z' and byte 26 is 'a' again. The same length
// gives the same bytes on both sides of a comparison. The length must not be negative, because it
// is cast to size_t.
std::string body(int64_t length) {
    std::string bytes(static_cast<size_t>(length), '\0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>('a' + i % 26);
    }
    return bytes;
}

// OpenSSL ECB without padding over the same bytes padded once up front, so both sides encipher
// the same number of blocks.
void opensslEcb(benchmark::State& state, const char* cipherName, const std::string& key) {
    std::string plain = body(state.range(0));
    // Adds 1 to 16 zero bytes, never none: 1024 is already a multiple of 16, so it grows by a
    // whole block to 1040 bytes, or 65 blocks.
    plain.append(16 - plain.size() % 16, '\0');
    // Fetched once, outside the timed loop, so the lookup by name is not measured. The fetched
    // cipher is owned here and freed after the loop.
    EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, cipherName, nullptr);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    std::vector<unsigned char> out(plain.size() + 16);
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.data());
    const auto* in = reinterpret_cast<const unsigned char*>(plain.data());
    for (auto _ : state) {
        int written = 0;
        int last = 0;
        // The key is set up again in every pass, because the other side also starts from the key
        // each time it enciphers.
        EVP_EncryptInit_ex(context, cipher, nullptr, keyBytes, nullptr);
        // Has to follow the init call and precede the data. With padding left on, the final call
        // would add one more block, making 1056 bytes out of 1040.
        EVP_CIPHER_CTX_set_padding(context, 0);
        EVP_EncryptUpdate(context, out.data(), &written, in, static_cast<int>(plain.size()));
        // With padding off and whole blocks only, this writes nothing and last stays 0. It would
        // fail if a partial block were left over.
        EVP_EncryptFinal_ex(context, out.data() + written, &last);
        benchmark::DoNotOptimize(out.data());
    }
    EVP_CIPHER_CTX_free(context);
    EVP_CIPHER_free(cipher);
    // Counts the body before padding, 1024 and not 1040, which is also what the other benchmarks
    // count, so the rates can be compared.
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void SM4Encrypt(benchmark::State& state) {
    const std::string plain = body(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(TTAlgorithmSM4::ecbSM4WithKey(SM4_KEY).encryptionData(plain));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void SM4Decrypt(benchmark::State& state) {
    // The sealed body is made once before the loop, so only decryption is timed. The rate still
    // counts plain bytes, not sealed ones.
    const std::string sealed = *TTAlgorithmSM4::ecbSM4WithKey(SM4_KEY).encryptionData(body(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(TTAlgorithmSM4::ecbSM4WithKey(SM4_KEY).decryptionData(sealed));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void OpenSslSM4Encrypt(benchmark::State& state) {
    opensslEcb(state, "SM4-ECB", SM4_KEY);
}

void AES256Encrypt(benchmark::State& state) {
    const std::string plain = body(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(NSDataAES256::AES256EncryptWithKey_IM(plain, AES_KEY));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// The client speaks SM4 and AES sessions in one process: both SM4 ciphers, OpenSSL's and ours,
// have run before our AES is timed, whatever else the process ran first.
void AES256EncryptAfterSm4(benchmark::State& state) {
    // Always 64 KiB, whatever size the AES run is given.
    const std::string sm4Plain = body(64 * 1024);
    EVP_CIPHER* sm4 = EVP_CIPHER_fetch(nullptr, "SM4-ECB", nullptr);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    std::vector<unsigned char> sm4Out(sm4Plain.size() + 16);
    int written = 0;
    EVP_EncryptInit_ex(context, sm4, nullptr, reinterpret_cast<const unsigned char*>(SM4_KEY.data()), nullptr);
    // No final call follows: the output is thrown away, and the cipher only has to have run over
    // the data.
    EVP_EncryptUpdate(context, sm4Out.data(), &written, reinterpret_cast<const unsigned char*>(sm4Plain.data()),
                      static_cast<int>(sm4Plain.size()));
    EVP_CIPHER_CTX_free(context);
    EVP_CIPHER_free(sm4);
    benchmark::DoNotOptimize(TTAlgorithmSM4::ecbSM4WithKey(SM4_KEY).encryptionData(sm4Plain));
    // The timer starts with the loop inside AES256Encrypt, so none of the SM4 work above is in the
    // measured time.
    AES256Encrypt(state);
}

void AES256Decrypt(benchmark::State& state) {
    const std::string sealed = *NSDataAES256::AES256EncryptWithKey_IM(body(state.range(0)), AES_KEY);
    for (auto _ : state) {
        benchmark::DoNotOptimize(NSDataAES256::AES256DecryptWithKey_IM(sealed, AES_KEY));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void OpenSslAES256Encrypt(benchmark::State& state) {
    opensslEcb(state, "AES-256-ECB", AES_KEY);
}

}  // namespace

// Each Arg becomes part of the benchmark's name: 64 * 1024 registers SM4Encrypt/65536. The
// comparisons below spell these names out, so a changed size has to be changed there too.
BENCHMARK(SM4Encrypt)->Arg(1024)->Arg(64 * 1024);
BENCHMARK(SM4Decrypt)->Arg(1024)->Arg(64 * 1024);
BENCHMARK(OpenSslSM4Encrypt)->Arg(1024)->Arg(64 * 1024);
BENCHMARK(AES256Encrypt)->Arg(1024)->Arg(64 * 1024);
BENCHMARK(AES256EncryptAfterSm4)->Arg(64 * 1024);
BENCHMARK(AES256Decrypt)->Arg(1024)->Arg(64 * 1024);
BENCHMARK(OpenSslAES256Encrypt)->Arg(1024)->Arg(64 * 1024);

namespace {

using Measure = SideBySide::Measure;

// The constants exist so that compare() is called while globals are initialised, before main()
// runs.
const bool sm4Small = SideBySide::compare("SM4-ECB encrypt 1 KiB (TTAlgorithmSM4), speed of OpenSSL EVP", "SM4Encrypt/1024",
                                          "OpenSslSM4Encrypt/1024", Measure::speedOfReference, 1.0);
const bool sm4Large = SideBySide::compare("SM4-ECB encrypt 64 KiB (TTAlgorithmSM4), speed of OpenSSL EVP",
                                          "SM4Encrypt/65536", "OpenSslSM4Encrypt/65536", Measure::speedOfReference, 1.0);
const bool aesLarge = SideBySide::compare("NSDataAES256 encrypt 64 KiB, speed of OpenSSL EVP", "AES256Encrypt/65536",
                                          "OpenSslAES256Encrypt/65536", Measure::speedOfReference, 0.8);
// The reference is the same OpenSSL run that aesLarge uses, so the two lines differ only in what
// ran before our AES.
const bool aesAfterSm4 = SideBySide::compare("NSDataAES256 encrypt 64 KiB after both SM4 ciphers ran, speed of OpenSSL EVP",
                                             "AES256EncryptAfterSm4/65536", "OpenSslAES256Encrypt/65536",
                                             Measure::speedOfReference, 0.8);

}  // namespace
