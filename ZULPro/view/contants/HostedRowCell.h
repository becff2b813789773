#pragma once
// The table cell of a contact list that shows one board row (a BoardCell) across the screen's
// width: the row is made once per table cell, under the list's row tag, and found again by that
// tag when the table hands the cell out for reuse.

#include <functional>
#include <memory>
#include <string>

#include "oskit/board/BoardCell.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITableViewCell.h"

class HostedRowCell {
public:
    template <class Row>
    struct Hosted {
        std::shared_ptr<oskit::ui::UITableViewCell> cell;
        std::shared_ptr<Row> row;
    };

    // `madeWith` styles a new cell and its row before the row goes in.
    template <class Row>
    static Hosted<Row> dequeue(oskit::ui::UITableView& table, const std::string& identifier, long rowTag, double rowHeight,
                               const std::function<void(oskit::ui::UITableViewCell&, Row&)>& madeWith = {})
    {
        auto cell = table.dequeueReusableCellWithIdentifier(identifier);
        if (!cell) {
            cell = std::make_shared<oskit::ui::UITableViewCell>(oskit::ui::UITableViewCellStyle::defaultStyle, identifier);
            auto row = oskit::board::BoardCell::cell<Row>(
                oskit::ui::CGRect{0, 0, oskit::ui::UIScreen::mainScreen().bounds().size.width, rowHeight});
            row->setTag(rowTag);
            if (madeWith) madeWith(*cell, *row);
            cell->contentView()->addSubview(row);
        }
        return {cell, std::dynamic_pointer_cast<Row>(cell->contentView()->viewWithTag(rowTag))};
    }
};
