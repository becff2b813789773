#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "ZULPro/app/ChildProcess.h"
#include "ZULPro/app/ClientSession.h"
#include "ZULPro/app/HomeLock.h"
#include "ZULPro/app/MainJobOptions.h"
#include "servers/company/CompanyDirectory.h"

class LoopbackCompany;

// The client's main job: sign in to the company messaging server named in the settings (or on
// the command line, which saves it there), sync the organisation, read what waits, sign out. When
// no company server is set, it starts the loopback company and shows two of its accounts at
// work: one sends a text and a file, the other, in a process of its own, reads them.
class MainJob {
public:
    // The process's exit status: 0 when every step succeeded.
    int run(int argc, const char* const argv[]);
    // What the job puts away when a signal ends it: its children and its stores (the display it
    // started ends with the process, tied to it). On the main thread.
    static void putAway(int signal);

private:
    int runLoopback(const MainJobOptions& options);
    // The app headless on the loopback company, in a home of its own under this one, its screens
    // written to the folder.
    int runScreens(const MainJobOptions& options);
    // The meeting of three loopback accounts, this process the host's side.
    int runMeeting(const MainJobOptions& options);
    static std::optional<CompanyDirectory> companyOf(const MainJobOptions& options);
    int runCompany(const ClientSession::Company& company);
    // Signed in, but the account's store could not be opened or was found damaged (as was said):
    // nothing received could be kept, so the job signs out and ends with 1.
    static int endWithoutStore(ClientSession& session);
    // With the first demo account signed in: the second one, signed in as this program pointed at
    // the loopback company, reads the text and the file the first sends it.
    bool exchangeWithPeer(const LoopbackCompany& loopback, const std::string& password);
    bool startPeer(ChildProcess& peer, const LoopbackCompany& loopback, const std::string& password,
                   const std::string& fileMd5);
    // When this process was started as the demo's peer: reads what the first account sends it.
    static bool readAsDemoPeer();

    // The company server the settings name; none when they name none, or, with the reason in
    // `unusable`, when what they name cannot be used.
    static std::optional<ClientSession::Company> savedCompany(std::string& unusable);
    // True, after saying so, when the settings were damaged and the job would have to guess which
    // company server they named.
    static bool damagedSettingsLeaveTheServerUnknown(const MainJobOptions& options);
    // Says on the terminal that the settings were damaged, and where the damaged file was kept.
    static void reportDamagedSettings();
    // The file of the standard settings.
    static std::filesystem::path settingsFile();
    // Takes the home's lock for the process's life; false, after saying why, when another client
    // holds it or it cannot be taken.
    bool lockHome();
    // False when the settings could not be saved.
    static bool saveCompany(const MainJobOptions& options);
    static std::optional<std::string> passwordFor(const std::string& account, const std::string& domain);
    // False when the keychain did not keep it, with the keychain's reason, when it gives one, in `why`.
    static bool savePassword(const std::string& account, const std::string& password, std::string& why);
    // Counts this launch in the settings; false when they could not be saved.
    bool countLaunch();
    // A write that failed is said on the terminal, and the job does not end with 0.
    void writeFailed(const std::string& line);
    // The status a run ended with, or 1 where it succeeded but a write of the job failed.
    int unlessAWriteFailed(int status) const;
    // "ZULPro client" and the version and build the main bundle names.
    static std::string clientTitle();

    // Held for the process's life, so that no second client works in the same home.
    std::optional<HomeLock> homeLock_;
    int64_t launch_ = 0;
    bool everythingWritten_ = true;
};
