#pragma once
// Which items of a message row's long-press menu a cell kind offers. Delete is always offered;
// Recall and Reply, where a kind allows them, only as the base cell decides for the row; Forward
// of files and pictures only while the account may send files.

#include <string>

class BaseMessageCell_iPhone;

struct MessageCellMenu {
    enum class Forward { no, yes, whenFilesAllowed };

    bool copy = false;
    Forward forward = Forward::no;
    bool reply = false;
    bool recall = false;
    bool favorite = false;
    bool more = false;

    bool offers(const BaseMessageCell_iPhone& cell, const std::string& action) const;

    // Bit value 1 of the session's message permissions: no file sending, no forwarding of files.
    static bool filesForbidden();
};
