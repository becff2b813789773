#pragma once
// What an account row's follow button asks of its list.

#include <string>

class AttentionViewDelegate {
public:
    virtual ~AttentionViewDelegate() = default;
    virtual void attentionAction(const std::string& accountID) {}
};
