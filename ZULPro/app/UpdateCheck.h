#pragma once
// Once per launch the app asks the update server for its over-the-air installation manifest and,
// when the build published there is newer than the running one, offers it in an alert; "OK" hands
// the manifest to the platform's installer. Every failure ends the check silently. The outcome of a
// published version, offered or not, goes to the console log. Main thread.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "oskit/ui/UIAlertView.h"

namespace oskit {
class HttpTask;
struct HttpResponse;
}

class UpdateCheck : public oskit::ui::UIAlertViewDelegate, public std::enable_shared_from_this<UpdateCheck> {
public:
    static constexpr long kAlertTag = 10001;

    UpdateCheck(std::string manifestAddress, std::string runningVersion);
    // The running app's check: its version is the main bundle's "CFBundleShortVersionString".
    static std::shared_ptr<UpdateCheck> forRunningApp(std::string manifestAddress);

    // The manifest's address on the update server (a deployment setting).
    static std::string manifestAddressForHost(const std::string& host);
    // The link that hands the manifest to the platform's installer.
    std::string installationLink() const;

    // Starts the request and returns at once with it (a caller may cancel it).
    std::shared_ptr<oskit::HttpTask> checkUpdate();
    // True once the check has done all it will: its answer offered nothing, or the offer shows.
    bool hasEnded() const { return ended_; }
    // True when the published version is newer; only the first three dot-separated fields count.
    static bool compareVersion_two(const std::string& published, const std::string& running);
    // The "bundle-version" of the manifest's first item; absent when the manifest offers none.
    static std::optional<std::string> publishedVersion(std::string_view manifest);

    void alertView_clickedButtonAtIndex(oskit::ui::UIAlertView& alertView, long buttonIndex) override;

private:
    void answered(const oskit::HttpResponse& response);
    void offer(const std::string& version);
    void logOutcome(const std::string& published, const std::string& outcome) const;

    std::string manifestAddress_;
    std::string runningVersion_;
    bool ended_ = false;
};
