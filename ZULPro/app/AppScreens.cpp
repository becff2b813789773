#include "ZULPro/app/AppScreens.h"

#include "ZULPro/app/AppBoard_iPhone.h"
#include "ZULPro/view/me/MyMainBoard_iPhone.h"
#include "ZULPro/view/message/ChatBoard_iPhone.h"

void AppScreens::install()
{
    AppBoard_iPhone::setTabBoardMaker(0, [] { return oskit::board::Board::board<ChatBoard_iPhone>(); });
    AppBoard_iPhone::setTabBoardMaker(3, [] { return oskit::board::Board::board<MyMainBoard_iPhone>(); });
}
