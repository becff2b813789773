/*
 * Defines the callback that carries a chosen point, its address text and its name out of the
 * picking screen; the empty body makes overriding it optional.
 */
#pragma once
#include <string>

// Receives the place the user picked to send.
class SendLocationMessageDelegate {
public:
    virtual ~SendLocationMessageDelegate() = default;
    virtual void sendLocationMessageWithLatitude_andLongitude_andLoctionInf_andLocName(double latitude, double longitude,
                                                                                      const std::string& locationInfo,
                                                                                      const std::string& locationName) {}
};
