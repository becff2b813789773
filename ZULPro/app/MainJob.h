#pragma once

#include <cstdint>
#include <string>

// The client's main job: sign in to the company messaging server named in the settings, or, when
// none is set, to a loopback messaging server started here; report the outcome; sign out.
class MainJob {
public:
    // The process's exit status: 0 when signed in and out again.
    int run();

private:
    struct Company {
        std::string domain;
        std::string host;
        uint16_t port = 0;
        std::string account;
        std::string password;
    };

    static bool savedCompany(Company& company);
    static int64_t countLaunch();
};
