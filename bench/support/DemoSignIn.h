/*
 * Opens the user's database in the app's documents folder, then puts one shared login record into
 * both places that hold it.
 */
#pragma once
// The benchmarks' signed-in user: "u1" of company "S1" with the account store open.

#include <cstdlib>
#include <memory>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/network/XJSignedInUser.h"
#include "ZULPro/common/LoginModel.h"
#include "oskit/foundation/AppFolders.h"

inline void signInDemoUser()
{
    // The app's root folder must be set before this call, as the path is built from it. A store
    // that does not open ends the process.
    if (!XJDataHelper::setDbName((oskit::AppFolders::documents() / "u1@S1.db").string())) std::abort();
    auto info = std::make_shared<XJLoginInfo>();
    info->setUserID("u1");
    info->setSSID("S1");
    info->setUserName("zhangsan");
    LoginModel::sharedInstance()->setUserid("u1");
    LoginModel::sharedInstance()->setLoginInfo(info);
    XJSignedInUser::setLoginInfo(info);
}
