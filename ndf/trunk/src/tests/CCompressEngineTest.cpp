/*
 * Tests the compression engine with no engine available, with one loaded from the test engine
 * folder, and with input that does not shrink. The first test expects no engine folder to be set
 * yet, whereas the others set one for the whole process, so the order of the tests matters when
 * they share a process.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "ndf/trunk/src/NdfUtil/CCompressEngine.h"
#include "ndf/trunk/src/NdfUtil/NDFEngineFolder.h"
#include "ndf/trunk/src/tests/NDFTestSupport.h"

namespace {

// Repeats an 11-character text, so the data shrink well.
Bytes Compressible(size_t size)
{
    Bytes data(size);
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>("page bytes "[i % 11]);
    return data;
}

}  // namespace

TEST(CCompressEngineTest, NoEngineLoadsByDefaultAndDataStayUncompressed)
{
    CCompressEngine engine;
    EXPECT_FALSE(engine.IsLoaded());
    const Bytes data = Compressible(1000);
    // A value other than 0 shows that a failed call resets the length.
    uint32_t length = 77;
    EXPECT_EQ(engine.CompressData(data.data(), 1000, &length), nullptr);
    EXPECT_EQ(length, 0u);
    EXPECT_FALSE(SetNDFEngineFolder("relative/engines")) << "never a folder below the working folder";
    EXPECT_TRUE(NDFEnginePath("zurozo.dll").empty());
}

TEST(CCompressEngineTest, EngineFromTheEngineFolderProducesTheBlockWithItsTrailer)
{
    ASSERT_TRUE(SetNDFEngineFolder(NDF_TEST_ENGINE_DIR));
    CCompressEngine engine;
    EXPECT_TRUE(engine.IsLoaded());
    const Bytes data = Compressible(1000);
    uint32_t length = 0;
    std::unique_ptr<uint8_t[]> block(engine.CompressData(data.data(), 1000, &length));
    ASSERT_NE(block, nullptr);
    const Bytes bytes(block.get(), block.get() + length);
    // The block ends in two 32-bit numbers: the length of the compressed stream without this
    // 8-byte trailer, then the length of the original data.
    EXPECT_EQ(GetU32(bytes, length - 8), length - 8);
    EXPECT_EQ(GetU32(bytes, length - 4), 1000u);

    NDFScratchFolder scratch;
    WriteFileBytes(scratch.File("block"), bytes);
    WriteFileBytes(scratch.File("data"), data);
    // Python's zlib decompresses the block without its trailer, which checks the stream
    // independently of the engine.
    EXPECT_EQ(RunCommand("python3 -c \"import sys,zlib; b=open(sys.argv[1],'rb').read(); "
                         "print(zlib.decompress(b[:-8]) == open(sys.argv[2],'rb').read())\" '" +
                         scratch.File("block") + "' '" + scratch.File("data") + "'"),
              "True\n");

    engine.SetEngFileName("ZUROZO.DLL");
    EXPECT_TRUE(engine.IsLoaded()) << "the same name in other letters keeps the engine";
    engine.SetEngFileName("../zurozo.dll");
    EXPECT_FALSE(engine.Initialize()) << "a name is a file in the engine folder, nothing else";
}

TEST(CCompressEngineTest, OutputThatDoesNotPayIsDropped)
{
    ASSERT_TRUE(SetNDFEngineFolder(NDF_TEST_ENGINE_DIR));
    CCompressEngine engine;
    Bytes noise(1000);
    // The fixed seed gives the same incompressible bytes in each run.
    std::mt19937 random(7);
    for (uint8_t& b : noise) b = static_cast<uint8_t>(random());
    uint32_t length = 5;
    EXPECT_EQ(engine.CompressData(noise.data(), 1000, &length), nullptr);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(engine.CompressData(nullptr, 1000, &length), nullptr);
}
