#pragma once

#include <memory>
#include <string>

#include "IMSDK/network/XICmdProcess.h"
#include "IMSDK/network/XIFacadeRequests.h"
#include "IMSDK/network/XIServiceListener.h"
#include "IMSDK/network/XISendCmd.h"

// Base of the domain managers and of the command manager: the service listener that receives the
// manager's events, and the command sender. The sender owns its managers, so it is held weakly.
class XJBaseManager : public XICmdProcess {
public:
    explicit XJBaseManager(std::shared_ptr<XIServiceListener> listener = nullptr)
        : serviceListener_(std::move(listener)) {}

    static std::string TAG() { return "XJBaseManager"; }

    void initWithListener(std::shared_ptr<XIServiceListener> listener) { serviceListener_ = std::move(listener); }
    void setProcessCmd(std::weak_ptr<XISendCmd> sender) { processCmd_ = std::move(sender); }
    std::shared_ptr<XISendCmd> processCmd() const { return processCmd_.lock(); }
    // The facade, reached through the client, which owns the managers: held weakly as well.
    void setFacadeRequests(std::weak_ptr<XIFacadeRequests> facade) { facade_ = std::move(facade); }
    std::shared_ptr<XIFacadeRequests> facadeRequests() const { return facade_.lock(); }
    const std::shared_ptr<XIServiceListener>& serviceListener() const { return serviceListener_; }
    void setServiceListener(std::shared_ptr<XIServiceListener> listener) { serviceListener_ = std::move(listener); }

    // Every manager overrides it; the base throws XJException.
    bool process(const std::shared_ptr<XJBaseCommand>& command) override;

private:
    std::weak_ptr<XISendCmd> processCmd_;
    std::weak_ptr<XIFacadeRequests> facade_;
    std::shared_ptr<XIServiceListener> serviceListener_;
};
