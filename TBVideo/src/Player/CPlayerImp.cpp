#include "TBVideo/src/Player/CPlayerImp.h"

#include "TBVideo/src/Player/CMixedPlayer.h"
#include "oskit/device/FFmpegLog.h"

// FFmpeg of this era registers its codecs itself; what is left to do once per process is routing
// its messages to the log.
CPlayerImp::CPlayerImp()
{
    oskit::ffmpeg::FFmpegLog::sendToLog();
}

CPlayerImp::~CPlayerImp()
{
    Destroy();
}

bool CPlayerImp::Init(const PlayChannelConfig* config)
{
    if (m_player) {
        return false;
    }
    m_player = std::make_unique<CMixedPlayer>();
    if (!m_player->Init(config)) {
        m_player.reset();
        return false;
    }
    return true;
}

bool CPlayerImp::SetWindow(const PlayChannelConfig* config)
{
    return m_player && m_player->SetWindow(config);
}

bool CPlayerImp::SetState(std::int32_t state)
{
    return m_player && m_player->SetState(state);
}

bool CPlayerImp::InputData(const std::uint8_t* data, std::int32_t length, std::int32_t x, std::int32_t y)
{
    return m_player && m_player->InputData(data, length, x, y);
}

void CPlayerImp::Destroy()
{
    if (m_player) {
        m_player->Destroy();
    }
}
