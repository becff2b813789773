#pragma once

#include <cstdint>
#include <memory>

#include "TBVideo/src/Player/ITbHWPlayer.h"

class CMixedPlayer;

// The handle a play channel holds: forwards to the player it makes at Init.
class CPlayerImp : public ITbHWPlayer {
public:
    CPlayerImp();  // registers the decoders once per process
    ~CPlayerImp() override;
    CPlayerImp(const CPlayerImp&) = delete;
    CPlayerImp& operator=(const CPlayerImp&) = delete;

    // Refused when a player exists; a player whose Init fails is destroyed again.
    bool Init(const PlayChannelConfig* config) override;
    bool SetWindow(const PlayChannelConfig* config) override;
    bool SetState(std::int32_t state) override;
    bool InputData(const std::uint8_t* data, std::int32_t length, std::int32_t x, std::int32_t y) override;
    void Destroy() override;

private:
    std::unique_ptr<CMixedPlayer> m_player;
};
