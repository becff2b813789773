#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "IMSDK/utilites/XJLog.h"

// How the facade's entries meet what is raised below them: the entry answers ERR_EXCEPTION
// (-5), with or without an error line under the entry's own name.
class XJFacadeCall {
public:
    static constexpr int64_t ERR_PARAM_ILLEGAL = -3;
    static constexpr int64_t ERR_USER_OFFLINE = -4;
    static constexpr int64_t ERR_EXCEPTION = -5;

    static bool isEmpty(const std::optional<std::string>& text) { return !text || text->empty(); }

    template <class Call>
    static int64_t caught(Call&& call)
    {
        try {
            return call();
        } catch (const std::exception&) {
            return ERR_EXCEPTION;
        }
    }

    // The common form of a request entry: arguments first, then the online state, then the
    // service, whose exceptions are caught.
    template <class Call>
    static int64_t request(bool argumentsValid, bool online, Call&& call)
    {
        if (!argumentsValid)
            return ERR_PARAM_ILLEGAL;
        if (!online)
            return ERR_USER_OFFLINE;
        return caught(std::forward<Call>(call));
    }

    template <class Call>
    static int64_t logged(const char* tag, Call&& call)
    {
        try {
            return call();
        } catch (const std::exception& exception) {
            XJLog::e_andInfo(tag, exception.what());
            return ERR_EXCEPTION;
        }
    }
};
