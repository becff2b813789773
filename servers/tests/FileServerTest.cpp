// The loopback file server over real sockets, as an uploader whose link broke sees it.

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/HexText.h"
#include "oskit/foundation/Md5.h"
#include "servers/files/FileServer.h"
#include "servers/files/FileServerSession.h"
#include "testing/messaging/CompanyPeer.h"

namespace {

using testkit::CompanyPeer;
using testkit::FileServerSession;
using testkit::MessagingFrame;

constexpr std::size_t BLOCK = 4096;

MessagingFrame announce(const std::string& bytes) {
    return CompanyPeer::frame(FileServerSession::FUPLOAD, {},
                              {{"fguid", "resumed"},
                               {"fmd5", oskit::HexText::lowercase(oskit::Md5::digest(bytes))},
                               {"fname", "r.bin"},
                               {"fsize", std::to_string(bytes.size())}});
}

MessagingFrame block(const std::string& bytes, std::size_t offset) {
    return CompanyPeer::frame(FileServerSession::FDATA, {},
                              {{"fguid", "resumed"}, {"fpointer", std::to_string(offset)}, {"fbytes", std::to_string(BLOCK)}},
                              bytes.substr(offset, BLOCK));
}

// A file command and the server's answer, which comes under another code.
std::optional<MessagingFrame> answer(CompanyPeer& peer, MessagingFrame request, int16_t code) {
    peer.send(std::move(request));
    return peer.next(code);
}

// Asks for the file's information: once answered, everything sent before on the connection was handled.
void settle(CompanyPeer& peer) {
    ASSERT_TRUE(answer(peer, CompanyPeer::frame(FileServerSession::FGET, {}, {{"fguid", "resumed"}}), FileServerSession::FINFO));
}

}  // namespace

TEST(FileServer, AnUploadAnnouncedAgainOwnsTheFileAndTheBlocksOfTheEarlierConnectionAreRefused)
{
    std::mt19937 generator(21);
    std::string bytes(3 * BLOCK, '\0');
    for (char& c : bytes) c = static_cast<char>(generator());
    testkit::FileServer files(oskit::AppFolders::home() / "files");
    files.start();

    CompanyPeer first(files.host(), files.port());
    const auto started = answer(first, announce(bytes), FileServerSession::FSTART);
    ASSERT_TRUE(started);
    EXPECT_EQ(started->props.at("fpointer"), "0");
    first.send(block(bytes, 0));
    settle(first);
    // The uploader saw its link break and announces the file again on a new connection; the
    // earlier connection's next block, still on its way, comes in after that.
    CompanyPeer second(files.host(), files.port());
    const auto resumed = answer(second, announce(bytes), FileServerSession::FSTART);
    ASSERT_TRUE(resumed);
    EXPECT_EQ(resumed->props.at("fpointer"), std::to_string(BLOCK));
    first.send(block(bytes, BLOCK));
    settle(first);
    EXPECT_EQ(files.store().facts("resumed")->held, BLOCK);

    second.send(block(bytes, BLOCK));
    EXPECT_TRUE(answer(second, block(bytes, 2 * BLOCK), FileServerSession::FOK));
    EXPECT_TRUE(files.store().facts("resumed")->complete);
}
