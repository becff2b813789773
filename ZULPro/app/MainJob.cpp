#include "ZULPro/app/MainJob.h"

#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <vector>

#include "IMSDK/utilites/XJLog.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/NumberText.h"
#include "oskit/foundation/UserDefaults.h"
#include "oskit/security/Keychain.h"
#include "servers/LoopbackCompany.h"

extern char** environ;

namespace {

const char* const launchCountKey = "zullaunch_count";
// The password of the loopback company's demo accounts; a setting, so that a company file with
// other passwords can be used.
const char* const loopbackPasswordKey = "zulloopback_password";
const char* const loopbackPasswordDefault = "demo";
const char* const keychainService = "zulpassword";
const char* const passwordVariable = "ZUL_PASSWORD";

// Reads a line from the terminal without echoing it.
std::optional<std::string> promptPassword(const std::string& prompt) {
    if (!::isatty(STDIN_FILENO)) return std::nullopt;
    std::fprintf(stderr, "%s", prompt.c_str());
    termios saved{};
    ::tcgetattr(STDIN_FILENO, &saved);
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    std::string line;
    const bool read = static_cast<bool>(std::getline(std::cin, line));
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    std::fprintf(stderr, "\n");
    return read ? std::optional<std::string>(line) : std::nullopt;
}

}  // namespace

bool MainJob::savedCompany(ClientSession::Company& company) {
    auto defaults = oskit::UserDefaults::standard();
    auto host = defaults->stringForKey("zulserver_ip");
    if (!host || host->empty()) {
        return false;
    }
    company.host = *host;
    company.port = static_cast<uint16_t>(oskit::NumberText::intValue(defaults->stringForKey("zulserver_port").value_or("6661")));
    company.domain = defaults->stringForKey("zuldomain").value_or("");
    company.account = defaults->stringForKey("zulusername").value_or("");
    return true;
}

void MainJob::saveCompany(const MainJobOptions& options) {
    // As the network settings and login screens save them.
    auto defaults = oskit::UserDefaults::standard();
    if (options.loopback) {
        defaults->removeObjectForKey("zulserver_ip");
    }
    if (options.serverHost) {
        defaults->setString("zulserver_ip", *options.serverHost);
        defaults->setString("zulserver_port", std::to_string(*options.serverPort));
    }
    if (options.domain) defaults->setString("zuldomain", *options.domain);
    if (options.account) defaults->setString("zulusername", *options.account);
    defaults->synchronize();
}

std::optional<std::string> MainJob::passwordFor(const std::string& account, const std::string& domain) {
    if (const char* given = std::getenv(passwordVariable)) return std::string(given);
    if (auto saved = oskit::Keychain::passwordForService_account(keychainService, account)) return saved;
    return promptPassword("password for " + account + "@" + domain + ": ");
}

void MainJob::savePassword(const std::string& account, const std::string& password) {
    // Kept for the next launch in the keychain, not among the settings.
    oskit::Keychain::setPassword_forService_account(password, keychainService, account);
}

int64_t MainJob::countLaunch() {
    auto defaults = oskit::UserDefaults::standard();
    const std::int64_t launches = defaults->integerForKey(launchCountKey) + 1;
    defaults->setInteger(launchCountKey, launches);
    defaults->synchronize();
    return launches;
}

int MainJob::run(int argc, const char* const argv[]) {
    using namespace oskit;

    std::string error;
    const auto options = MainJobOptions::parse(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), MainJobOptions::usage(argv[0]).c_str());
        return 2;
    }
    if (options->help) {
        std::printf("%s", MainJobOptions::usage(argv[0]).c_str());
        return 0;
    }
    if (!AppFolders::createStandardFolders()) {
        std::fprintf(stderr, "cannot create the app folders under %s\n", AppFolders::home().c_str());
        return 1;
    }
    const int64_t launches = countLaunch();
    // As at the end of the app's start-up: the messaging layer's debug log goes quiet.
    XJLog::LOG_DEBUG(false);
    std::printf("ZULPro client, launch %lld, home %s\n", static_cast<long long>(launches), AppFolders::home().c_str());

    saveCompany(*options);
    ClientSession::Company company;
    if (!savedCompany(company)) {
        return runLoopback(*options);
    }
    if (company.account.empty()) {
        std::fprintf(stderr, "no account set: give --account\n");
        return 2;
    }
    const auto password = passwordFor(company.account, company.domain);
    if (!password) {
        std::fprintf(stderr, "no password for %s: set %s or run on a terminal\n", company.account.c_str(), passwordVariable);
        return 2;
    }
    company.password = *password;
    return runCompany(company);
}

int MainJob::runCompany(const ClientSession::Company& company) {
    ClientSession session;
    if (!session.signIn(company)) {
        ClientSession::end();
        return 1;
    }
    savePassword(company.account, company.password);
    // A company server may serve no organisation: that ends nothing.
    session.awaitOrganisation();
    const bool signedOut = session.signOut();
    ClientSession::end();
    return signedOut ? 0 : 1;
}

int MainJob::runLoopback(const MainJobOptions& options) {
    CompanyDirectory directory = CompanyDirectory::builtIn();
    if (options.companyFile) {
        std::string error;
        auto read = CompanyDirectory::fromFile(*options.companyFile, error);
        if (!read) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        directory = std::move(*read);
    }
    if (directory.users.size() < 2) {
        std::fprintf(stderr, "the loopback company needs two accounts\n");
        return 2;
    }
    LoopbackCompany loopback(std::move(directory));
    std::string error;
    if (!loopback.start(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("no company server set: using the loopback company (messaging %s:%u, web %s)\n", loopback.host().c_str(),
                loopback.port(), loopback.web().baseUrl().c_str());
    const auto& sender = loopback.directory().users[0];
    const auto& receiver = loopback.directory().users[1];
    const std::string password =
        oskit::UserDefaults::standard()->stringForKey(loopbackPasswordKey).value_or(loopbackPasswordDefault);

    ClientSession session;
    const ClientSession::Company company{loopback.directory().domain, loopback.host(), loopback.port(), sender.account,
                                         password};
    if (!session.signIn(company)) {
        ClientSession::end();
        return 1;
    }
    const bool synced = session.awaitOrganisation();
    const bool signedOut = session.signOut();
    ClientSession::end();

    std::printf("%s reads on the other side\n", receiver.account.c_str());
    const int peer = runPeerProcess(receiver.account, loopback.host(), loopback.port(), loopback.directory().domain, password);
    return synced && signedOut && peer == 0 ? 0 : 1;
}

int MainJob::runPeerProcess(const std::string& account, const std::string& host, uint16_t port, const std::string& domain,
                            const std::string& password) {
    // The same program, in a home of its own, pointed at the loopback company.
    const std::string home = (oskit::AppFolders::home() / "loopback" / account).string();
    const std::string server = host + ":" + std::to_string(port);
    std::error_code failed;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe", failed).string();
    std::vector<std::string> arguments = {self, "--server", server, "--domain", domain, "--account", account};
    std::vector<std::string> environment = {"ZUL_HOME=" + home, std::string(passwordVariable) + "=" + password};
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable = *entry;
        if (variable.rfind("ZUL_HOME=", 0) != 0 && variable.rfind(std::string(passwordVariable) + "=", 0) != 0) {
            environment.push_back(variable);
        }
    }
    std::vector<char*> argv, envp;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    for (auto& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);

    int output[2];
    if (::pipe(output) != 0) return 1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    if (spawned != 0) {
        ::close(output[0]);
        std::printf("cannot start the %s side\n", account.c_str());
        return 1;
    }
    // Its lines as they come, marked with the account.
    FILE* lines = ::fdopen(output[0], "r");
    char line[4096];
    while (std::fgets(line, sizeof line, lines) != nullptr) {
        std::printf("  [%s] %s", account.c_str(), line);
        std::fflush(stdout);
    }
    std::fclose(lines);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
