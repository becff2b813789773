/*
 * Fetches the manifest, reads the published version from it and compares that with the running
 * one. checkUpdate() starts the request, answered() judges the response, and a newer version goes
 * to offer() after a short delay; the alert's button then opens the installer link. The callbacks
 * hold weak references, so the check must be owned by a shared_ptr, and dropping the last one
 * quietly stops whatever is still to come. ended_ is set where the check offers nothing and once
 * the alert is shown.
 */
#include "ZULPro/app/UpdateCheck.h"

#include <array>
#include <cstdint>
#include <limits>

#include "ZULPro/app/TerminalText.h"
#include "oskit/foundation/ConsoleLog.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainBundle.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/PropertyListReader.h"
#include "oskit/net/HttpClient.h"
#include "oskit/net/HttpTask.h"
#include "oskit/ui/UIApplication.h"

namespace {

constexpr std::int64_t kAlertDelayMillis = 100;
// A manifest names one build in a few hundred bytes; anything near this is not one.
constexpr std::size_t kMaxManifestBytes = 256 * 1024;

// The decimal number at the start of the field, 0 when it has none; huge numbers saturate.
std::int64_t leadingNumber(std::string_view field)
{
    std::int64_t value = 0;
    for (char c : field) {
        if (c < '0' || c > '9') break;
        const int digit = c - '0';
        // Tests before multiplying, as signed overflow is undefined. With value at
        // 922337203685477580, a digit 7 still fits and gives the exact maximum, while an 8
        // saturates.
        if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10) return std::numeric_limits<std::int64_t>::max();
        value = value * 10 + digit;
    }
    return value;
}

// The first three fields of a dotted version; missing ones count as 0.
std::array<std::int64_t, 3> versionFields(std::string_view version)
{
    std::array<std::int64_t, 3> fields{};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::size_t dot = version.find('.');
        // "2.10.3-beta.7" gives 2, 10 and 3: each field stops at its first non-digit, and the
        // fourth is not reached.
        fields[i] = leadingNumber(version.substr(0, dot));
        // Without this break, npos + 1 would wrap to 0, nothing would be removed, and "3" would
        // read as 3.3.3.
        if (dot == std::string_view::npos) break;
        version.remove_prefix(dot + 1);
    }
    return fields;
}

}  // namespace

UpdateCheck::UpdateCheck(std::string manifestAddress, std::string runningVersion)
    : manifestAddress_(std::move(manifestAddress))
    , runningVersion_(std::move(runningVersion))
{
}

std::shared_ptr<UpdateCheck> UpdateCheck::forRunningApp(std::string manifestAddress)
{
    const auto running = oskit::MainBundle::stringForInfoDictionaryKey("CFBundleShortVersionString");
    return std::make_shared<UpdateCheck>(std::move(manifestAddress), running.value_or(""));
}

std::string UpdateCheck::manifestAddressForHost(const std::string& host)
{
    return "https://" + host + "/upload/down/nuvrel5/x.txt";
}

std::string UpdateCheck::installationLink() const
{
    return "itms-services://?action=download-manifest&url=" + manifestAddress_;
}

std::shared_ptr<oskit::HttpTask> UpdateCheck::checkUpdate()
{
    oskit::HttpRequest request;
    request.url = manifestAddress_;
    std::weak_ptr<UpdateCheck> weakSelf = weak_from_this();
    // The progress callback needs the task, which exists only once send() has returned, so it gets
    // an empty holder that is filled below. The holder is weak so that the task and its own
    // callback do not keep each other alive.
    auto running = std::make_shared<std::weak_ptr<oskit::HttpTask>>();
    std::shared_ptr<oskit::HttpTask> task = oskit::HttpClient::shared().send(
        std::move(request),
        [weakSelf](const oskit::HttpResponse& response) {
            if (const auto self = weakSelf.lock()) self->answered(response);
        },
        [running](std::int64_t received, std::int64_t expected) {
            const auto limit = static_cast<std::int64_t>(kMaxManifestBytes);
            // Checks the announced size as well as the bytes so far, so an oversized answer that
            // declares its length can be cancelled early.
            if (received <= limit && expected <= limit) return;
            if (const auto task = running->lock()) task->cancel();  // refused before it is all read
        });
    *running = task;
    return task;
}

void UpdateCheck::answered(const oskit::HttpResponse& response)
{
    const bool answer = !response.error && response.statusCode >= 200 && response.statusCode <= 299;
    const auto version = answer ? publishedVersion(response.body) : std::nullopt;
    // No usable manifest ends the check without a log line; a version that is equal or older is
    // logged first.
    if (!version || !compareVersion_two(*version, runningVersion_)) {
        if (version) logOutcome(*version, "not newer");
        ended_ = true;
        return;
    }
    std::weak_ptr<UpdateCheck> weakSelf = weak_from_this();
    // ended_ stays false during this delay, as the offer is still to come.
    oskit::MainQueue::asyncAfter(kAlertDelayMillis, [weakSelf, published = *version] {
        if (const auto self = weakSelf.lock()) self->offer(published);
    });
}

std::optional<std::string> UpdateCheck::publishedVersion(std::string_view manifest)
{
    const auto plist = oskit::PropertyListReader::read(manifest, {.maxBytes = kMaxManifestBytes});
    if (!plist || !plist->isObject()) return std::nullopt;
    // Each level's type is checked before it is indexed, because JsonCpp's operator[] fails on a
    // value of the wrong type.
    const Json::Value& items = (*plist)["items"];
    if (!items.isArray() || items.empty() || !items[0].isObject()) return std::nullopt;
    const Json::Value& metadata = items[0]["metadata"];
    if (!metadata.isObject()) return std::nullopt;
    const Json::Value& version = metadata["bundle-version"];
    // A missing or non-text version reads as 0, which is never newer.
    return version.isString() ? version.asString() : std::string();
}

bool UpdateCheck::compareVersion_two(const std::string& published, const std::string& running)
{
    return versionFields(published) > versionFields(running);
}

void UpdateCheck::offer(const std::string& version)
{
    logOutcome(version, "offered");
    // The alert gets this object as a weak delegate: if the check is gone when a button is
    // pressed, no link is opened.
    auto alert = std::make_shared<oskit::ui::UIAlertView>(
        "更新", "检测到新版本 v" + version + ", 是否更新？", weak_from_this(),
        oskit::Localization::localizedString("Cancel"), std::vector<std::string>{oskit::Localization::localizedString("OK")});
    alert->setTag(kAlertTag);
    alert->show();
    ended_ = true;
}

void UpdateCheck::logOutcome(const std::string& published, const std::string& outcome) const
{
    // The published version is the server's text: escaped, so that it stays on its line.
    oskit::ConsoleLog::write("update check: v" + TerminalText::shown(published) + " published, running " +
                             TerminalText::shown(runningVersion_) + ": " + outcome);
}

void UpdateCheck::alertView_clickedButtonAtIndex(oskit::ui::UIAlertView& alertView, long buttonIndex)
{
    // Button 0 is Cancel and 1 is OK, the first of the other titles. The tag singles out this
    // check's own alert.
    if (alertView.tag() == kAlertTag && buttonIndex == 1) {
        oskit::ui::UIApplication::sharedApplication().openURL(installationLink());
    }
}
