#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace testkit {

// A user-space relay on the loopback address that stands between a client and a target and
// impairs what passes: datagrams are lost, delayed, jittered, duplicated and reordered; TCP
// streams are delayed and can be cut. Every random choice comes from a seeded generator, one per
// direction, drawn the same number of times for every datagram, so that a run repeats.
//
// UDP: each client address gets a socket of its own towards the target, so the target sees one
// peer per client. TCP: each accepted connection is connected on to the target; bytes keep their
// order (jitter never reorders a stream), loss, duplication and reordering do not apply.
class LossyRelay {
public:
    enum class Protocol { kUdp, kTcp };

    struct Impairments {
        double lossRate = 0;       // 0..1, per datagram and direction
        double duplicateRate = 0;  // 0..1, a second copy follows 1 ms later
        double reorderRate = 0;    // 0..1, held back so that later datagrams overtake it
        uint32_t delayMs = 0;      // one way; the round trip is twice this
        uint32_t jitterMs = 0;     // uniform 0..jitterMs added to the delay
    };

    struct Counters {
        uint64_t received = 0;    // datagrams or TCP reads taken in, both directions
        uint64_t dropped = 0;     // datagrams lost on purpose
        uint64_t duplicated = 0;  // extra copies sent
        uint64_t reordered = 0;   // datagrams held back
        uint64_t forwarded = 0;   // datagrams or TCP chunks passed on, copies included
        uint64_t tcpBytesToTarget = 0;  // stream bytes passed on towards the target
        uint64_t tcpBytesToClient = 0;  // and towards the clients
    };

    explicit LossyRelay(uint64_t aSeed);
    ~LossyRelay();
    LossyRelay(const LossyRelay&) = delete;
    LossyRelay& operator=(const LossyRelay&) = delete;

    // Listens on 127.0.0.1 at a port the system picks and relays to the target. Returns the port,
    // or 0 when a socket could not be made or the relay already runs.
    uint16_t Start(Protocol aProtocol, const std::string& aTargetIp, uint16_t aTargetPort);
    // Applies to what is taken in from now on; may be set before Start.
    void SetImpairments(const Impairments& aImpairments);
    // Resets every relayed TCP stream on both sides; what was still held back is dropped.
    // Returns once the streams are gone. New connections are relayed as before.
    void CutTcp();
    // The link breaks halfway, once: the next TCP stream to carry this many bytes (both directions
    // together) passes exactly that many, each side gets what was meant for it, and the stream
    // is then closed on both sides. The streams after it pass whole.
    void CutTcpAfter(uint64_t aBytes);
    // The link goes down both ways without either side hearing of it (nothing is closed): every
    // datagram is lost, and TCP streams carry nothing and take no new connection, their bytes
    // waiting as in a network that holds them. Heal brings the link back: streams go on where they
    // stood, datagrams pass again.
    void Cut();
    void Heal();
    void Stop();

    Counters GetCounters() const;
    // Number of TCP streams being relayed.
    size_t GetTcpStreamCount() const;

private:
    class Engine;
    std::unique_ptr<Engine> m_engine;
    uint64_t m_seed;
    Impairments m_impairments;
    bool m_linkDown = false;
};

}  // namespace testkit
