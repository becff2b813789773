#pragma once

namespace webrtc {

class VoiceEngine;

// Counted on the engine, which refuses deletion while any interface is held.
VoiceEngine& retainInterface(VoiceEngine& engine);
int releaseInterface(VoiceEngine& engine);  // how many stay held

// What every VoE* interface shares: it is taken from an engine with GetInterface, keeps the engine
// from being deleted while it is held, and is given back with Release, which deletes it.
template <typename Interface>
class VoEInterface {
public:
    static Interface* GetInterface(VoiceEngine* engine)  // null for a null engine
    {
        return engine ? new Interface(retainInterface(*engine)) : nullptr;
    }
    int Release()  // how many interfaces of the engine stay held
    {
        VoiceEngine& engine = engine_;
        delete static_cast<Interface*>(this);
        return releaseInterface(engine);
    }

protected:
    explicit VoEInterface(VoiceEngine& engine) : engine_(engine) {}
    ~VoEInterface() = default;

    VoiceEngine& engine_;
};

}  // namespace webrtc
