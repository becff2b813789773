#pragma once
// The processes of a job as the system lists them under /proc. A zombie counts as ended: an
// orphan's parent here need not reap it.
#include <poll.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace job_processes {

struct ProcessState {
    char state = '?';
    pid_t parent = 0;
    pid_t group = 0;
};

// None when the process is gone.
inline std::optional<ProcessState> stateOf(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(file, text)) return std::nullopt;
    // The name in parentheses may hold blanks and parentheses of its own.
    const std::size_t nameEnd = text.rfind(')');
    if (nameEnd == std::string::npos) return std::nullopt;
    std::istringstream fields(text.substr(nameEnd + 1));
    ProcessState process;
    fields >> process.state >> process.parent >> process.group;
    return process;
}

inline bool hasEnded(pid_t pid)
{
    const auto process = stateOf(pid);
    return !process || process->state == 'Z' || process->state == 'X';
}

// The living processes for which `belongs` answers true.
inline std::vector<pid_t> livingWhere(const std::function<bool(const ProcessState&)>& belongs)
{
    std::vector<pid_t> found;
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", failed)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = static_cast<pid_t>(std::stol(name));
        const auto process = stateOf(pid);
        if (process && !hasEnded(pid) && belongs(*process)) found.push_back(pid);
    }
    return found;
}

inline std::vector<pid_t> livingChildrenOf(pid_t parent)
{
    return livingWhere([parent](const ProcessState& process) { return process.parent == parent; });
}

inline std::vector<pid_t> livingInGroup(pid_t group)
{
    return livingWhere([group](const ProcessState& process) { return process.group == group; });
}

// Polls until every one of the processes has ended, or the bound (real time) has passed.
inline bool awaitEnded(const std::function<std::vector<pid_t>()>& living, std::chrono::milliseconds bound)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!living().empty()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        pollfd none{-1, 0, 0};
        ::poll(&none, 0, 20);
    }
    return true;
}

}  // namespace job_processes
