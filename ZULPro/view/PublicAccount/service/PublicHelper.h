#pragma once
// The one client of the company web server's public-account interface: the account list, the
// follow state and its setting, an account's menu and white-list state, pages of its history,
// and sharing an article as a link message. Every request carries the signed-in session's
// fields; the session is read anew on each call, so a new sign-in takes effect at once.
// Main thread only: completions and failure tips run there. A request that fails shows its
// failure tip over the key window and does not call back.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <json/value.h>

#include "ZULPro/view/PublicAccount/service/HistoryArticle.h"
#include "ZULPro/view/PublicAccount/service/PubListModel.h"
#include "ZULPro/view/PublicAccount/service/PublicMenuModel.h"

class XJLoginInfo;

namespace oskit {
struct HttpResponse;
}

class PublicHelper {
public:
    using ValueBlock = std::function<void(const Json::Value&)>;

    static PublicHelper& shareInstance();

    void getAllPublicsWithCompletedBlock(std::function<void(const PubListModel&)> completed);
    void getPublicMenuModelWithPublicID_CompeletedWithBlock(const std::string& accountID,
                                                            std::function<void(const PublicMenuModel&)> completed);
    // `status` "1" follows, "0" stops following; the completion gets the reply's "status".
    void cancelPublicAttentionStatusWithPublicID_andStatus_andFollowBlock(const std::string& accountID,
                                                                          const std::string& status,
                                                                          ValueBlock followed);
    // `failed`, when given, runs after the failure tip, so a caller waiting on the page can stop.
    void getPublicHistoryArticleModelWithAccounid_WithPage_andPageSize_HistroyArticleCompleted(
        const std::string& accountID, std::int64_t page, std::int64_t pageSize,
        std::function<void(const HistoryArticle&)> completed, std::function<void()> failed = {});
    // These two report nothing when they fail: the caller keeps what it shows.
    void getPublicStatusWithPublicID_StatusBlock(const std::string& accountID, ValueBlock status);
    void getPublicWhiteStatusWithPublicID_StatusBlock(const std::string& accountID, ValueBlock status);
    // Sends the article to a user or group as a link message; the completion may be empty.
    void sharePulicArticleWithAppCode_andAppName_andTitle_andDesc_andIcon_andTarget_ToUser_CompeletedWithBlock(
        const std::string& appCode, const std::string& appName, const std::string& title, const std::string& desc,
        const std::string& icon, const std::string& target, const std::string& toUser, ValueBlock completed);

    // The page of an article, its session placeholders left for the web page screen to fill.
    static std::string articleAddress(const std::string& accountID, const std::string& articleID,
                                      const std::string& blockID);

private:
    using Fields = std::vector<std::pair<std::string, std::string>>;
    enum class Failure { silent, requestFailed, operationFailed };

    PublicHelper() = default;

    // The session's fields every request carries; the user name escaped once more when asked.
    static Fields sessionFields(const XJLoginInfo& info, bool escapeName, bool withModule);
    void get(const std::string& address, const Fields& fields, Failure failure, ValueBlock replied,
             std::function<void()> failed = {});
    void post(const std::string& address, const Fields& fields, Failure failure, ValueBlock replied);
    static void answer(const oskit::HttpResponse& response, Failure failure, const ValueBlock& replied,
                       const std::function<void()>& failed);
    static void showFailure(Failure failure);
};
