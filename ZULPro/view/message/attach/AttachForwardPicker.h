#pragma once
// Where the file screen finds the contact to forward a file to. The contacts screens own the
// organisation picker; until the app wires it in, the hook is empty and forwarding stops at
// the checks before the picker.
#include <functional>
#include <memory>
#include <vector>

#include "oskit/board/Board.h"

class XJUser;

class AttachForwardPicker {
public:
    using SureBlock = std::function<void(const std::vector<std::shared_ptr<XJUser>>& chosen)>;
    // Makes the picker board, single mode, that calls the block with the users chosen.
    using Maker = std::function<std::shared_ptr<oskit::board::Board>(SureBlock sure)>;

    static void setMaker(Maker maker) { maker_() = std::move(maker); }
    static std::shared_ptr<oskit::board::Board> pickerWithSureBlock(SureBlock sure)
    {
        return maker_() ? maker_()(std::move(sure)) : nullptr;
    }

private:
    static Maker& maker_()
    {
        static Maker maker;
        return maker;
    }
};
