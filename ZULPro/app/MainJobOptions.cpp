/*
 * Reads the arguments in one pass into a fresh options value and checks the combinations after the
 * loop, so their order on the command line does not change the outcome. The first thing that
 * cannot be accepted ends the parse with no options and one sentence for the user in the error
 * text. The server's value is taken apart and checked here, while the other values are kept as
 * typed.
 */
#include "ZULPro/app/MainJobOptions.h"

#include <cstring>


namespace {

bool isPort(const std::string& text) {
    // The length and digit tests come first because std::stol throws on text it cannot read or
    // hold; what passes them is at most 99999. The range test settles the rest: "65536" and "0"
    // are refused, "00080" passes as 80.
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    const long value = std::stol(text);
    return value > 0 && value <= 65535;
}

}  // namespace

// The port is written only on success, but the host may already be overwritten when false comes
// back.
bool MainJobOptions::splitServer(const std::string& text, std::string& host, uint16_t& port) {
    std::string portText;
    if (!text.empty() && text.front() == '[') {
        // In "[::1]:5222" the "]:" stands at 4, so the host is the three characters from 1, "::1",
        // and the port text starts at 6.
        const std::size_t close = text.find("]:");
        if (close == std::string::npos) return false;
        host = text.substr(1, close - 1);
        portText = text.substr(close + 2);
    } else {
        const std::size_t colon = text.find(':');
        // A second colon is refused because a bare v6 address such as "::1:80" does not show where
        // its port begins; it needs the brackets.
        if (colon == std::string::npos || text.find(':', colon + 1) != std::string::npos) return false;
        host = text.substr(0, colon);
        portText = text.substr(colon + 1);
    }
    if (host.empty() || host.find_first_of(" \t\r\n") != std::string::npos || !isPort(portText)) return false;
    port = static_cast<uint16_t>(std::stoi(portText));
    return true;
}

std::optional<MainJobOptions> MainJobOptions::parse(int argc, const char* const argv[], std::string& error) {
    MainJobOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // Moves the loop's own index past the value, so the next round does not read it as an
        // option. A following argument that starts with "--" counts as a missing value: "--domain
        // --meeting" is an error, not a company code "--meeting". When an option is repeated, the
        // last value stays.
        const auto value = [&](std::optional<std::string>& into) {
            if (i + 1 >= argc || std::strncmp(argv[i + 1], "--", 2) == 0) {
                error = argument + " needs a value";
                return false;
            }
            into = argv[++i];
            return true;
        };
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--loopback") {
            options.loopback = true;
        } else if (argument == "--meeting") {
            options.meeting = true;
        } else if (argument == "--server") {
            // Held apart until it has been split, so the options get the host and the port
            // together or neither.
            std::optional<std::string> server;
            if (!value(server)) return std::nullopt;
            std::string host;
            uint16_t port = 0;
            if (!splitServer(*server, host, port)) {
                error = "--server takes HOST:PORT, not \"" + *server + "\"";
                return std::nullopt;
            }
            options.serverHost = host;
            options.serverPort = port;
        } else if (argument == "--domain") {
            if (!value(options.domain)) return std::nullopt;
        } else if (argument == "--account") {
            if (!value(options.account)) return std::nullopt;
        } else if (argument == "--company") {
            if (!value(options.companyFile)) return std::nullopt;
        } else if (argument == "--screens") {
            if (!value(options.screensFolder)) return std::nullopt;
        } else if (argument == "--password" || argument.rfind("--password=", 0) == 0) {
            // Both spellings must be caught before the last branch, which repeats the argument in
            // its message and would print the password.
            error = "a password is never taken from the command line: set ZUL_PASSWORD or answer the prompt";
            return std::nullopt;
        } else {
            error = "unknown argument \"" + argument + "\"";
            return std::nullopt;
        }
    }
    if (options.loopback && options.serverHost) {
        error = "--loopback and --server exclude each other";
        return std::nullopt;
    }
    // Tested before the company file switches the loopback on, so the message names the option the
    // user typed.
    if (options.companyFile && options.serverHost) {
        error = "--company and --server exclude each other";
        return std::nullopt;
    }
    // The file is the loopback company's, so the job goes back to it.
    if (options.companyFile) options.loopback = true;
    // A domain or an account is refused as well as a server, while --meeting, --loopback and
    // --company may accompany --screens.
    if (options.screensFolder && (options.serverHost || options.domain || options.account)) {
        error = "--screens runs on the loopback company only";
        return std::nullopt;
    }
    if (options.meeting && (options.serverHost || options.domain || options.account)) {
        error = "--meeting runs on the loopback company only";
        return std::nullopt;
    }
    return options;
}

// Nothing ties this text to the parser: a new option needs its branch there, and here both a place
// in the bracketed summary and a line in the list.
std::string MainJobOptions::usage(const std::string& program) {
    return "usage: " + program +
           " [--server HOST:PORT] [--domain CODE] [--account NAME] [--loopback] [--company FILE]\n"
           "       [--meeting] [--screens DIR] [--help]\n"
           "\n"
           "Without a company server in the settings, starts the loopback company, signs its demo\n"
           "accounts in, syncs the organisation, sends a text and a file from one to the other and\n"
           "reads them on the other side. With one, signs in there and does what that server allows.\n"
           "\n"
           "  --server HOST:PORT  the company's messaging server; saved in the settings\n"
           "  --domain CODE       the company code; saved in the settings\n"
           "  --account NAME      the account to sign in with; saved in the settings\n"
           "  --loopback          forget the saved company server and use the loopback company\n"
           "  --company FILE      a JSON file of the loopback company's accounts, organisation and ports;\n"
           "                      forgets the saved company server, as --loopback does\n"
           "  --meeting           hold a meeting of three loopback accounts in three processes: the\n"
           "                      first creates it and invites the others, who join from the invitation;\n"
           "                      they speak, send video, share a picture, raise a hand and leave, and\n"
           "                      the first ends it; with --screens, every side writes its meeting\n"
           "                      screen in DIR at each step\n"
           "  --screens DIR       run the app headless on the loopback company, signing in on its login\n"
           "                      board and going through its tabs and settings to log out, and write\n"
           "                      every screen passed through as a PNG in DIR\n"
           "  --help              this text\n"
           "\n"
           "The password is read from the environment variable ZUL_PASSWORD, else from the keychain\n"
           "where an earlier sign-in of the account saved it, else asked for on the terminal.\n"
           "\n"
           "The client's own log goes to Library/Logs/zulpro.log in the home (ZUL_HOME).\n";
}
