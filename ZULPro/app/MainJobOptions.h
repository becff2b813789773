#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The main job's command line. A password is never taken from it: it comes from the
// environment ("ZUL_PASSWORD") or a prompt.
struct MainJobOptions {
    std::optional<std::string> serverHost;
    std::optional<uint16_t> serverPort;
    std::optional<std::string> domain;
    std::optional<std::string> account;
    std::optional<std::string> companyFile;  // the loopback company's directory; sets `loopback`
    std::optional<std::string> screensFolder;  // run the app headless and write its screens there
    bool loopback = false;                   // forget the saved company server
    bool meeting = false;                    // hold the meeting of three accounts on the loopback company
    bool help = false;

    // Reads the arguments; none, with the reason in `error`, when they are not understood.
    static std::optional<MainJobOptions> parse(int argc, const char* const argv[], std::string& error);
    static std::string usage(const std::string& program);
    // "host:port" or "[v6 address]:port" into its parts; false when it is not such a text.
    static bool splitServer(const std::string& text, std::string& host, uint16_t& port);
};
