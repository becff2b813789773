/*
 * Carries a command's ID and value, fixed at construction, and a handled mark that starts clear
 * and can be set but not cleared, so a command object serves one routing.
 */
#pragma once

#include <cstdint>

// A command routed between a document and its views.
class CCmdBase {
public:
    CCmdBase(uint32_t commandID, uint32_t value) : m_dwCommandID(commandID), m_dwValue(value) {}
    virtual ~CCmdBase() = default;

    uint32_t GetCommandID() const { return m_dwCommandID; }
    uint32_t GetValue() const { return m_dwValue; }
    bool IsHandled() const { return m_dwHandled != 0; }
    void SetHandled() { m_dwHandled = 1; }

private:
    uint32_t m_dwCommandID;
    uint32_t m_dwValue;
    uint32_t m_dwHandled = 0;
};
