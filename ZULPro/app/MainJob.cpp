#include "ZULPro/app/MainJob.h"

#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <cerrno>

#include "IMSDK/databases/XJDB.h"
#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/utilites/XJLog.h"
#include "ZULPro/app/AppDelegate.h"
#include "ZULPro/app/DemoFile.h"
#include "ZULPro/app/JobLog.h"
#include "ZULPro/app/JobSignals.h"
#include "ZULPro/app/MeetingJob.h"
#include "ZULPro/app/PushRegistration.h"
#include "ZULPro/app/ScreenTour.h"
#include "ZULPro/app/StoreWriteCheck.h"
#include "ZULPro/app/TerminalText.h"
#include "ZULPro/app/TextAndFileReader.h"
#include "ZULPro/app/TextAndFileSender.h"
#include "ZULPro/common/LoginModel.h"
#include "oskit/board/ActiveRecordDatabase.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/Logger.h"
#include "oskit/foundation/MainBundle.h"
#include "oskit/foundation/NumberText.h"
#include "oskit/foundation/UserDefaults.h"
#include "oskit/security/Keychain.h"
#include "servers/LoopbackCompany.h"

namespace {

const char* const launchCountKey = "zullaunch_count";
// The password of the loopback company's demo accounts; a setting, so that a company file with
// other passwords can be used.
const char* const loopbackPasswordKey = "zulloopback_password";
const char* const loopbackPasswordDefault = "demo";
const char* const passwordVariable = "ZUL_PASSWORD";
// Set only for the demo's peer: whose text and file it waits for, and the MD5 of the file sent.
const char* const demoSenderVariable = "ZUL_DEMO_SENDER";
const char* const demoFileMd5Variable = "ZUL_DEMO_FILE_MD5";
// Each wait on the peer: its start and sign-in, or its reading and download, on a loaded machine.
constexpr auto peerBound = std::chrono::seconds(90);
// How long the job's children have to end on their own when a signal ends the job.
constexpr auto childrenEndBound = std::chrono::seconds(15);

// Reads a line from the terminal without echoing it.
std::optional<std::string> promptPassword(const std::string& prompt) {
    if (!::isatty(STDIN_FILENO)) return std::nullopt;
    std::fprintf(stderr, "%s", prompt.c_str());
    termios saved{};
    ::tcgetattr(STDIN_FILENO, &saved);
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    // Read by hand, so that Ctrl-C at the prompt ends the job at once, the terminal's echo back.
    std::string line;
    bool read = false;
    char byte = 0;
    while (JobSignals::awaitReadable(STDIN_FILENO)) {
        const ssize_t got = ::read(STDIN_FILENO, &byte, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            read = !line.empty();  // a last line without its line feed
            break;
        }
        if (byte == '\n') {
            read = true;
            break;
        }
        line += byte;
    }
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    std::fprintf(stderr, "\n");
    JobSignals::endIfReceived();
    return read ? std::optional<std::string>(line) : std::nullopt;
}

}  // namespace

std::optional<ClientSession::Company> MainJob::savedCompany(std::string& unusable) {
    auto defaults = oskit::UserDefaults::standard();
    if (!defaults->objectForKey("zulserver_ip")) return std::nullopt;
    const auto host = defaults->stringForKey("zulserver_ip");
    if (!host) {
        unusable = "the company server in the settings (\"zulserver_ip\") is not a text";
        return std::nullopt;
    }
    if (host->empty()) return std::nullopt;
    // Read as the login screen reads it, then held to what a port can be: a larger number would
    // wrap to another port.
    const auto portText = defaults->objectForKey("zulserver_port") ? defaults->stringForKey("zulserver_port")
                                                                   : std::optional<std::string>("6661");
    const int64_t port = portText ? oskit::NumberText::longLongValue(*portText) : 0;
    if (port < 1 || port > 65535) {
        unusable = "the port in the settings (\"zulserver_port\") is not a port from 1 to 65535: " +
                   (portText ? "\"" + TerminalText::shown(*portText) + "\"" : std::string("not a number"));
        return std::nullopt;
    }
    ClientSession::Company company;
    company.host = *host;
    company.port = static_cast<uint16_t>(port);
    company.domain = defaults->stringForKey("zuldomain").value_or("");
    company.account = defaults->stringForKey("zulusername").value_or("");
    return company;
}

std::filesystem::path MainJob::settingsFile() {
    return oskit::AppFolders::preferences() / "standard.json";
}

bool MainJob::damagedSettingsLeaveTheServerUnknown(const MainJobOptions& options) {
    // The meeting and the screens run on the loopback company whatever the settings name.
    if (options.serverHost || options.loopback || options.meeting || options.screensFolder) return false;
    if (!oskit::UserDefaults::standard()->isDamaged()) return false;
    std::fprintf(stderr,
                 "the settings file %s is damaged, so the company server it named is unknown: name it again with "
                 "--server HOST:PORT, or use the loopback company with --loopback\n",
                 settingsFile().c_str());
    return true;
}

void MainJob::reportDamagedSettings() {
    const auto defaults = oskit::UserDefaults::standard();
    if (!defaults->isDamaged()) return;
    const auto file = settingsFile();
    if (const auto copy = defaults->damagedCopy()) {
        std::printf("the settings file %s was damaged: kept as %s, and the settings start afresh\n", file.c_str(),
                    copy->c_str());
    } else {
        std::printf("the settings file %s is damaged and could not be kept aside: it is left as it is\n", file.c_str());
    }
}

bool MainJob::saveCompany(const MainJobOptions& options) {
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
    return defaults->synchronize();
}

std::optional<std::string> MainJob::passwordFor(const std::string& account, const std::string& domain) {
    if (const char* given = std::getenv(passwordVariable)) return std::string(given);
    if (auto saved = oskit::Keychain::passwordForService_account(LoginModel::passwordKeychainService(), account)) {
        return saved;
    }
    return promptPassword("password for " + account + "@" + domain + ": ");
}

bool MainJob::savePassword(const std::string& account, const std::string& password, std::string& why) {
    // Kept for the next launch in the keychain, not among the settings.
    return oskit::Keychain::setPassword_forService_account(password, LoginModel::passwordKeychainService(), account, &why);
}

std::string MainJob::clientTitle() {
    std::string title = "ZULPro client";
    const auto version = oskit::MainBundle::stringForInfoDictionaryKey("CFBundleShortVersionString");
    const auto build = oskit::MainBundle::stringForInfoDictionaryKey("CFBundleVersion");
    if (version) title += " " + *version;
    if (build) title += " build " + *build;
    return title;
}

bool MainJob::countLaunch() {
    auto defaults = oskit::UserDefaults::standard();
    launch_ = defaults->integerForKey(launchCountKey) + 1;
    defaults->setInteger(launchCountKey, launch_);
    return defaults->synchronize();
}

int MainJob::unlessAWriteFailed(int status) const {
    return status == 0 && !everythingWritten_ ? 1 : status;
}

void MainJob::writeFailed(const std::string& line) {
    std::printf("%s\n", line.c_str());
    everythingWritten_ = false;
}

bool MainJob::lockHome() {
    const auto home = oskit::AppFolders::home();
    homeLock_.emplace(home);
    if (homeLock_->holder() != 0) {
        const std::string holder =
            homeLock_->holder() > 0 ? "process " + std::to_string(homeLock_->holder()) : "another process";
        std::fprintf(stderr, "home in use: %s is held by %s; wait for that client to end, or give another ZUL_HOME\n",
                     home.c_str(), holder.c_str());
        return false;
    }
    if (!homeLock_->held()) {
        std::fprintf(stderr, "%s\n", homeLock_->failure().c_str());
        return false;
    }
    return true;
}

void MainJob::putAway(int signal) {
    std::printf("stopped by SIG%s\n", ::sigabbrev_np(signal));
    // Closed, so that the store's log is folded into it and the next start finds one file.
    if (const auto store = XJDB::getInstance().getDb()) store->close();
    oskit::board::ActiveRecordDatabase::shared().close();
    // The peers put their own things away on the SIGTERM they were sent. The display server
    // this process started ends with it.
    ChildProcess::endAll(childrenEndBound);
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
    if (!lockHome()) return 1;
    JobLog::open();
    // The conference platform keeps its lines in its own log files; the terminal shows the job's.
    ::setenv("VORNAX_LOG_CONSOLE", "0", 0);
    // Before anything is written over them.
    if (damagedSettingsLeaveTheServerUnknown(*options)) return 2;
    const bool launchCounted = countLaunch();
    // Before the command line names another account, the saved one is the clear password's.
    LoginModel::movePasswordOutOfSettings();
    // As at the end of the app's start-up: the messaging layer's debug log goes quiet, and the
    // log keeps to warnings and errors, so that the job's own lines show its steps.
    XJLog::LOG_DEBUG(false);
    Logger::shared().setLevel(LogLevel::Warning);
    std::printf("%s, launch %lld, home %s\n", clientTitle().c_str(), static_cast<long long>(launch_),
                AppFolders::home().c_str());
    if (!launchCounted) writeFailed("cannot save the settings");
    reportDamagedSettings();
    if (options->meeting) return unlessAWriteFailed(runMeeting(*options));
    if (options->screensFolder) return unlessAWriteFailed(runScreens(*options));
    // The job signs in as the app does: its identifier, version and device go with the sign-in.
    PushRegistration::registerApp();

    if (!saveCompany(*options) && launchCounted) writeFailed("cannot save the settings");
    std::string unusable;
    auto saved = savedCompany(unusable);
    if (!unusable.empty()) {
        std::fprintf(stderr, "%s: name the company server again with --server HOST:PORT, or use the loopback company "
                             "with --loopback\n", unusable.c_str());
        return 2;
    }
    if (!saved) {
        return runLoopback(*options);
    }
    ClientSession::Company company = std::move(*saved);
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
    if (const auto attended = MeetingJob::attendIfAsked(company)) return unlessAWriteFailed(*attended ? 0 : 1);
    return runCompany(company);
}

int MainJob::runCompany(const ClientSession::Company& company) {
    StoreWriteCheck store;
    ClientSession session;
    if (!session.signIn(company)) {
        ClientSession::end();
        store.passed("sign-in");
        return 1;
    }
    bool kept = store.passed("sign-in");
    if (!StoreWriteCheck::storeUsable()) return endWithoutStore(session);
    std::string keychainRefusal;
    if (!savePassword(company.account, company.password, keychainRefusal)) {
        writeFailed("cannot save the password in the keychain" + (keychainRefusal.empty() ? "" : ": " + keychainRefusal));
    }
    // A company server may serve no organisation: that ends nothing.
    session.awaitOrganisation();
    kept = store.passed("organisation sync") && kept;
    const bool read = readAsDemoPeer();
    kept = store.passed("reading") && kept;
    const bool signedOut = session.signOut();
    ClientSession::end();
    kept = store.passed("sign-out") && kept;
    return unlessAWriteFailed(read && signedOut && kept ? 0 : 1);
}

int MainJob::endWithoutStore(ClientSession& session) {
    session.signOut();
    ClientSession::end();
    return 1;
}

bool MainJob::readAsDemoPeer() {
    const char* sender = std::getenv(demoSenderVariable);
    const char* fileMd5 = std::getenv(demoFileMd5Variable);
    if (sender == nullptr || fileMd5 == nullptr) return true;
    TextAndFileReader reader(sender, fileMd5);
    return reader.read();
}

std::optional<CompanyDirectory> MainJob::companyOf(const MainJobOptions& options) {
    CompanyDirectory directory = CompanyDirectory::builtIn();
    if (options.companyFile) {
        std::string error;
        auto read = CompanyDirectory::fromFile(*options.companyFile, error);
        if (!read) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return std::nullopt;
        }
        directory = std::move(*read);
    }
    if (directory.users.size() < 2) {
        std::fprintf(stderr, "the loopback company needs two accounts\n");
        return std::nullopt;
    }
    return directory;
}

int MainJob::runScreens(const MainJobOptions& options) {
    auto directory = companyOf(options);
    if (!directory) return 2;
    const std::string password =
        oskit::UserDefaults::standard()->stringForKey(loopbackPasswordKey).value_or(loopbackPasswordDefault);
    // A fresh home each time, so the app starts signed out, on its login board; the settings of
    // this home (the company server the main job may use) stay as they are. The update host is the
    // deployment's, which a fresh install has too.
    const auto updateHost = oskit::UserDefaults::standard()->stringForKey(AppDelegate::UPDATE_HOST_KEY);
    const auto home = oskit::AppFolders::home() / "screens";
    std::error_code failed;
    std::filesystem::remove_all(home, failed);
    oskit::AppFolders::setRoot(home);
    oskit::UserDefaults::setStandard(nullptr);
    if (!oskit::AppFolders::createStandardFolders()) {
        std::fprintf(stderr, "cannot create the app folders under %s\n", home.c_str());
        return 1;
    }
    if (updateHost) {
        oskit::UserDefaults::standard()->setString(AppDelegate::UPDATE_HOST_KEY, *updateHost);
        oskit::UserDefaults::standard()->synchronize();
    }
    return ScreenTour(std::filesystem::absolute(*options.screensFolder), std::move(*directory), password).run();
}

int MainJob::runMeeting(const MainJobOptions& options) {
    auto directory = companyOf(options);
    if (!directory) return 2;
    const std::string password =
        oskit::UserDefaults::standard()->stringForKey(loopbackPasswordKey).value_or(loopbackPasswordDefault);
    std::optional<std::filesystem::path> screens;
    if (options.screensFolder) screens = std::filesystem::absolute(*options.screensFolder);
    return MeetingJob::runHost(*directory, password, screens);
}

int MainJob::runLoopback(const MainJobOptions& options) {
    auto directory = companyOf(options);
    if (!directory) return 2;
    LoopbackCompany loopback(std::move(*directory));
    std::string error;
    if (!loopback.start(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("no company server set: using the loopback company (messaging %s:%u, web %s)\n", loopback.host().c_str(),
                loopback.port(), loopback.web().baseUrl().c_str());
    const std::string password =
        oskit::UserDefaults::standard()->stringForKey(loopbackPasswordKey).value_or(loopbackPasswordDefault);

    StoreWriteCheck store;
    ClientSession session;
    const ClientSession::Company company{loopback.directory().domain, loopback.host(), loopback.port(),
                                         loopback.directory().users[0].account, password};
    if (!session.signIn(company)) {
        ClientSession::end();
        store.passed("sign-in");
        return 1;
    }
    bool kept = store.passed("sign-in");
    if (!StoreWriteCheck::storeUsable()) return endWithoutStore(session);
    bool exchanged = session.awaitOrganisation();
    kept = store.passed("organisation sync") && kept;
    exchanged = exchanged && exchangeWithPeer(loopback, password);
    kept = store.passed("sending") && kept;
    const bool signedOut = session.signOut();
    ClientSession::end();
    kept = store.passed("sign-out") && kept;
    return unlessAWriteFailed(exchanged && signedOut && kept ? 0 : 1);
}

bool MainJob::exchangeWithPeer(const LoopbackCompany& loopback, const std::string& password) {
    const auto& receiver = loopback.directory().users[1];
    const auto receiverUser = XJDataHelper::getUserByID(receiver.id);
    if (!receiverUser) {
        std::printf("%s is not in the organisation\n", receiver.account.c_str());
        return false;
    }
    // Under Documents, where attachments are kept.
    const auto file = DemoFile::write(oskit::AppFolders::documents() / "scratch", launch_);
    if (!file) {
        std::printf("cannot write the file to send\n");
        return false;
    }
    std::printf("%s signs in on the other side\n", receiver.account.c_str());
    ChildProcess peer(receiver.account);
    if (!startPeer(peer, loopback, password, file->md5)) {
        std::printf("cannot start the %s side\n", receiver.account.c_str());
        return false;
    }
    // Past here a failed step stops the other side, which would wait in vain.
    if (!peer.awaitLine(TextAndFileReader::LISTENING, peerBound)) {
        std::printf("%s did not get to listen\n", receiver.account.c_str());
        return false;
    }
    TextAndFileSender sender(receiverUser);
    const std::string text = "Hello " + receiverUser->name().value_or(receiver.account) + ", here is the file.";
    if (!sender.sendText(text) || !sender.sendFile(file->path, file->md5)) {
        std::printf("stopping the %s side\n", receiver.account.c_str());
        return false;
    }
    return peer.finish(peerBound) == 0;
}

bool MainJob::startPeer(ChildProcess& peer, const LoopbackCompany& loopback, const std::string& password,
                        const std::string& fileMd5) {
    // The same program, in a home of its own, pointed at the loopback company.
    const auto& receiver = loopback.directory().users[1];
    const std::string home = (oskit::AppFolders::home() / "loopback" / receiver.account).string();
    const std::string server = loopback.host() + ":" + std::to_string(loopback.port());
    std::error_code failed;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe", failed).string();
    return peer.start({self, "--server", server, "--domain", loopback.directory().domain, "--account", receiver.account},
                      {"ZUL_HOME=" + home, std::string(passwordVariable) + "=" + password,
                       std::string(demoSenderVariable) + "=" + loopback.directory().users[0].id,
                       std::string(demoFileMd5Variable) + "=" + fileMd5});
}
