#pragma once
// Three values any object of the app can carry for its users (a voice cell ties its playing item
// here). Setting the object tells the observers under "customObjectKey"; the other two are set
// silently. Used on the main thread only.

#include <any>
#include <functional>
#include <string>
#include <vector>

#include <json/value.h>

class NSObjectCustomObject {
public:
    using Observer = std::function<void(const std::string& key)>;

    virtual ~NSObjectCustomObject() = default;

    // Empty when never set.
    const std::any& customObject() const { return customObject_; }
    void setCustomObject(std::any value);
    const Json::Value& customInfo() const { return customInfo_; }
    void setCustomInfo(Json::Value info) { customInfo_ = std::move(info); }
    const std::vector<std::any>& customArray() const { return customArray_; }
    void setCustomArray(std::vector<std::any> items) { customArray_ = std::move(items); }

    void addCustomObjectObserver(Observer observer) { observers_.push_back(std::move(observer)); }

    static constexpr const char* customObjectKey = "customObjectKey";

private:
    std::any customObject_;
    Json::Value customInfo_;
    std::vector<std::any> customArray_;
    std::vector<Observer> observers_;
};
