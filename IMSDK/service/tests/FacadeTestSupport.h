#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/foundation/UserDefaults.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "oskit/foundation/tests/TemporaryFolder.h"

// The facade on a fresh home folder with an open account database, in-memory settings and the
// virtual clock. Each test case runs in a process of its own, so the facade is new for each.
class FacadeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        oskit::AppFolders::setRoot(home.path);
        oskit::AppFolders::createStandardFolders();
        oskit::UserDefaults::setStandard(oskit::UserDefaults::inMemory());
        ASSERT_TRUE(XJDataHelper::setDbName((oskit::AppFolders::documents() / "me@S1.db").string()));
    }

    void TearDown() override
    {
        XJIM::getInstance().exit();
        oskit::UserDefaults::setStandard(nullptr);
        oskit::AppFolders::setRoot({});
    }

    XJIM& im() { return XJIM::getInstance(); }

    // A session's login info and its user as the organisation download leaves it: stored and
    // loaded as mySelf.
    std::shared_ptr<XJUser> signInAs(const std::string& userID, const std::string& name)
    {
        auto info = std::make_shared<XJLoginInfo>();
        info->setUserID(userID);
        info->setSSID("S1");
        info->setLoginServer("10.0.0.5");
        im().setLoginInfo(info);
        return loadMySelf(userID, name);
    }

    std::shared_ptr<XJUser> loadMySelf(const std::string& userID, const std::string& name)
    {
        auto user = storeUser(userID, name);
        oskit::NotificationCenter::defaultCenter().post(XJActions::ACITON_GET_ENTIRE_ORG_DONE());
        return user;
    }

    static std::shared_ptr<XJUser> storeUser(const std::string& userID, const std::string& name)
    {
        auto record = user(userID, name);
        XJDataHelper::addUser(*record);
        return record;
    }

    static std::shared_ptr<XJUser> user(const std::string& userID, const std::string& name)
    {
        auto record = std::make_shared<XJUser>();
        record->setID(userID);
        record->setName(name);
        record->setSsid("S1");
        return record;
    }

    TemporaryFolder home;
    oskit::VirtualClockScope clock{1'767'225'600'123'456}; // a wall time with a fraction of a second
};
