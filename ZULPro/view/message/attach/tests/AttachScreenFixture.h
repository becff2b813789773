#pragma once
// The file screens in a test: the Me screens' window, clock and signed-in account "zhangsan",
// whose session names a loopback file server, and a local web server for web downloads.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "IMSDK/filetransfer/tests/TransferTestSupport.h"
#include "IMSDK/model/XJAttach.h"
#include "IMSDK/network/XJSignedInUser.h"
#include "ZULPro/common/ArchiveManager.h"
#include "ZULPro/view/me/tests/MeScreenFixture.h"
#include "oskit/foundation/HexText.h"
#include "oskit/foundation/Md5.h"
#include "oskit/ui/UINavigationController.h"
#include "servers/files/FileServer.h"
#include "testing/LocalHttpServer.h"

class AttachScreenFixture : public MeScreenFixture {
protected:
    void SetUp() override
    {
        MeScreenFixture::SetUp();
        files.setBlockSize(16 * 1024);
        files.start();
        auto info = LoginModel::sharedInstance()->loginInfo();
        info->setLoginServer("127.0.0.1");
        info->setFileServerArray({XJServerInfo::initWithIP_andPort("127.0.0.1", files.port())});
        XJSignedInUser::setLoginInfo(info);
        downloads = ArchiveManager::sharedManager()->absoluteFilePath();
        show(oskit::board::Board::board<oskit::board::Board>());
    }

    void TearDown() override
    {
        files.stop();
        web.stop();
        XJSignedInUser::setLoginInfo(nullptr);
        MeScreenFixture::TearDown();
    }

    static std::string md5Of(const std::string& bytes) { return oskit::HexText::lowercase(oskit::Md5::digest(bytes)); }

    // A file the loopback file server holds, as an upload leaves it.
    void storeOnServer(const std::string& guid, const std::string& name, const std::string& bytes)
    {
        uint64_t offset = 0, upload = 0;
        files.store().announce(guid, name, bytes.size(), md5Of(bytes), offset, upload);
        if (!bytes.empty()) files.store().append(guid, upload, 0, bytes);
        ASSERT_TRUE(files.store().facts(guid)->complete);
    }

    // A received attachment, stored as the message layer stores it.
    static std::shared_ptr<XJAttach> received(const std::string& id, const std::string& name, std::uint64_t size)
    {
        auto attach = std::make_shared<XJAttach>();
        attach->setId(id);
        attach->setMsgID("m-" + id);
        attach->setMsgType("0");
        attach->setName(name);
        attach->setSize(size);
        attach->setType(XJAttach::TYPE_FILE());
        attach->setStatus(0);
        XJDataHelper::insertAttach(*attach);
        return attach;
    }

    // A web route serving the bytes and counting its requests.
    void serve(const std::string& path, const std::string& bytes)
    {
        web.routes().Get(path, [this, bytes](const httplib::Request&, httplib::Response& reply) {
            ++webRequests;
            reply.set_content(bytes, "application/octet-stream");
        });
    }

    // Runs the main loop and moves the clock one millisecond for every real one waited, so that
    // workers and the screen's delayed steps both go on, until the condition holds (bounded in
    // real time).
    static bool driveUntil(const std::function<bool()>& done, int realSeconds = 20)
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(realSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            oskit::MainQueue::runLoop().runUntil(done, std::chrono::milliseconds(1));
            if (!done()) oskit::MainQueue::advanceBy(1);
        }
        oskit::MainQueue::runUntilIdle();
        return true;
    }

    // The controller on top of the board stack (a preview once a file opened).
    oskit::ui::UIViewController* top() const { return stack->topViewController(); }

    void setProtection(int fileProtect, int userAcceptFile)
    {
        auto info = LoginModel::sharedInstance()->loginInfo();
        info->setFileProtect(fileProtect);
        info->setUserAcceptFile(userAcceptFile);
    }

    testkit::FileServer files{oskit::AppFolders::home() / "fileserver"};
    testkit::LocalHttpServer web;
    std::atomic<int> webRequests{0};
    std::string downloads;
};
