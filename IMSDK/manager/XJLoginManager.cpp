#include "IMSDK/manager/XJLoginManager.h"

void XJLoginManager::onConnect(bool connected) {
    if (serviceListener()) {
        serviceListener()->onConnect(connected);
    }
}

void XJLoginManager::onLostConnection() {
    if (serviceListener()) {
        serviceListener()->onLostConnection();
    }
}
