/*
 * Edits the company code, server address and port in three text fields that live as long as the
 * board, and stores them only on "Save". The fields are filled from the shared LoginModel, then
 * placed one per section in a table whose footer holds the round scan button. Scanning pushes a
 * reader board with this board as delegate; a valid text goes into the same fields and still needs
 * "Save". Saving writes the user defaults first, then reloads the shared model and leaves the
 * board.
 */
#include "ZULPro/view/login/NetworkSettingBoard_iPhone.h"

#include "ZULPro/common/AppLook.h"
#include "ZULPro/common/LoginModel.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/UserDefaults.h"
#include "oskit/board/BoardStack.h"
#include "ZULPro/view/login/HCNewQRCodeBoard_iPhone.h"
#include "ZULPro/view/login/LoginFormLook.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UINavigationController.h"
#include "oskit/ui/UITableViewCell.h"
#include "oskit/ui/UITapGestureRecognizer.h"
#include "oskit/ui/UIWindow.h"

using oskit::L;

using namespace oskit::ui;

namespace {
constexpr const char* kDefaultPort = "6661";

std::vector<std::string> splitAtHash(const std::string& text)
{
    // There is one more part than there are hashes, and empty parts are kept: "a##" gives "a", ""
    // and "", while a text without a hash comes back whole as one part.
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at = text.find('#'); at != std::string::npos; at = text.find('#', start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    // The rest after the last hash is a part too, even when it is empty.
    parts.push_back(text.substr(start));
    return parts;
}
} // namespace

void NetworkSettingBoard_iPhone::onCreateViews()
{
    view()->setBackgroundColor(UIColor::colorWithRGBHex(0xF2F2F2));
    showNavigationBarAnimated(false);
    setTitleString(L("Network Settings"));
    // The board's navigation item holds this button and its handler, so a strong pointer in the
    // handler would keep the board alive in a cycle.
    std::weak_ptr<NetworkSettingBoard_iPhone> weak =
        std::static_pointer_cast<NetworkSettingBoard_iPhone>(shared_from_this());
    auto save = std::make_shared<UIBarButtonItem>(L("Save"), UIBarButtonItemStyle::done, [weak](UIBarButtonItem&) {
        if (auto board = weak.lock()) board->saveNetWorkingData();
    });
    navigationItem()->setRightBarButtonItem(save);
    // The order matters: the table's cells take the fields made here, and the footer is attached
    // to the table made after them.
    createTextFieldView();
    createTableView();
    reloadTableFooterView();
}

void NetworkSettingBoard_iPhone::onWillAppear()
{
    showNavigationBarAnimated(true);
    auto* window = UIApplication::sharedApplication().keyWindow();
    if (window && window->rootViewController()) window->rootViewController()->setNeedsStatusBarAppearanceUpdate();
}

void NetworkSettingBoard_iPhone::createTextFieldView()
{
    const CGFloat width = view()->bounds().size.width;
    auto self = std::static_pointer_cast<NetworkSettingBoard_iPhone>(shared_from_this());
    // The three fields differ in frame, placeholder and return key only. All report to this board,
    // which moves the focus in textFieldShouldReturn.
    const auto makeField = [&](CGRect frame, const std::string& placeholder, UIReturnKeyType returnKey) {
        auto field = std::make_shared<UITextField>(frame);
        field->setPlaceholder(L(placeholder));
        field->setReturnKeyType(returnKey);
        field->setClearButtonMode(UITextFieldViewMode::whileEditing);
        field->setContentVerticalAlignment(UIControlContentVerticalAlignment::center);
        field->setTextAlignment(NSTextAlignment::right);
        field->setDelegate(self);
        return field;
    };
    // The left edges, 140 and 80, go with the label widths in the cell method, and each field ends
    // 12 before the right edge: at width 320 the first runs from 140 to 308.
    domainField_ = makeField(CGRectMake(140, 7, width - 152, 30), "Input company code", UIReturnKeyType::next);
    serveField_ = makeField(CGRectMake(80, 7, width - 92, 30), "Input server IP", UIReturnKeyType::next);
    portField_ = makeField(CGRectMake(80, 7, width - 92, 30), "Input server port", UIReturnKeyType::done);
    portField_->setKeyboardType(UIKeyboardType::numberPad);

    const auto model = LoginModel::sharedInstance();
    domainField_->setText(model->domain());
    serveField_->setText(model->server_ip());
    // The default port is only put into the field when none is saved. It reaches the settings if
    // the user saves, and a port the user clears is stored empty.
    portField_->setText(model->server_port().empty() ? kDefaultPort : model->server_port());
}

void NetworkSettingBoard_iPhone::createTableView()
{
    const CGRect bounds = view()->bounds();
    // The table gets the board as data source and delegate here, so the fields must already exist
    // when it asks for cells.
    tableView_ = LoginFormLook::formTable(CGRectMake(0, 0, bounds.size.width, bounds.size.height - 64),
                                          std::static_pointer_cast<NetworkSettingBoard_iPhone>(shared_from_this()));
    tableView_->setRowHeight(44);
    view()->addSubview(tableView_);
}

void NetworkSettingBoard_iPhone::reloadTableFooterView()
{
    auto footer = std::make_shared<UIView>(CGRectMake(0, 0, view()->bounds().size.width, 200));
    footer->setBackgroundColor(UIColor::clearColor());
    std::weak_ptr<NetworkSettingBoard_iPhone> weak =
        std::static_pointer_cast<NetworkSettingBoard_iPhone>(shared_from_this());
    // A tap on the empty area below the rows closes the keyboard. The number pad of the port field
    // needs such a way out, as it has no return key on a phone.
    auto tap = std::make_shared<UITapGestureRecognizer>([weak](UIGestureRecognizer&) {
        if (auto board = weak.lock()) board->endFieldEditing();
    });
    tap->setCancelsTouchesInView(false);  // the scan button under it still gets the tap
    footer->addGestureRecognizer(tap);
    // The button is created once and reused, so building a new footer places the same button in
    // it.
    footer->addSubview(scanButton());
    tableView_->setTableFooterView(footer);
}

const std::shared_ptr<UIButton>& NetworkSettingBoard_iPhone::scanButton()
{
    // Made on first use. The method returns a reference to the member, so later calls give the
    // same button.
    if (scanButton_) return scanButton_;
    const CGFloat width = view()->bounds().size.width;
    scanButton_ = std::make_shared<UIButton>(CGRectMake((width - 80) / 2, 50, 80, 80));
    scanButton_->setBackgroundColor(AppLook::blueColor());
    // Half of the 80 point side, which makes the button round.
    scanButton_->layer().cornerRadius = 40;
    scanButton_->setClipsToBounds(true);
    scanButton_->setTitle_forState(L("Scan"), UIControlStateNormal);
    scanButton_->addTarget_action_forControlEvents(std::static_pointer_cast<NetworkSettingBoard_iPhone>(shared_from_this()),
                                                   &NetworkSettingBoard_iPhone::scan, UIControlEventTouchUpInside);
    return scanButton_;
}

void NetworkSettingBoard_iPhone::scan()
{
    // Editing ends before the reader covers the board, so no field keeps the focus behind it.
    endFieldEditing();
    auto reader = Board::board<HCNewQRCodeBoard_iPhone>();
    // The delegate is set before the push, so it is in place by the time the reader can deliver a
    // text.
    reader->setDelegate(std::static_pointer_cast<NetworkSettingBoard_iPhone>(shared_from_this()));
    if (auto* navigation = navigationController()) navigation->pushViewController_animated(reader, true);
}

void NetworkSettingBoard_iPhone::readerBoard_forText(HCNewQRCodeBoard_iPhone& readerBoard, const std::string& text)
{
    // A usable text closes the reader and reveals the filled fields. Any other text leaves them as
    // they were and keeps the reader open for another try.
    if (fillFromScannedText(text)) {
        if (auto* navigation = readerBoard.navigationController()) navigation->popViewControllerAnimated(true);
        return;
    }
    // The reader stopped when it delivered the text; "OK" sets it scanning again.
    std::weak_ptr<HCNewQRCodeBoard_iPhone> weakReader =
        std::static_pointer_cast<HCNewQRCodeBoard_iPhone>(readerBoard.shared_from_this());
    auto alert = UIAlertController::alertControllerWithTitle_message_preferredStyle(std::nullopt, L("当前二维码无效"),
                                                                                    UIAlertControllerStyle::alert);
    alert->addAction(UIAlertAction::actionWithTitle_style_handler(L("OK"), UIAlertActionStyle::cancel,
                                                                  [weakReader](UIAlertAction&) {
                                                                      auto reader = weakReader.lock();
                                                                      // The reader may have been closed, or have no reader
                                                                      // view, by the time "OK" is tapped, and then there
                                                                      // is nothing to restart.
                                                                      if (!reader || !reader->readerView()) return;
                                                                      reader->readerView()->start();
                                                                      reader->startScanTimer();
                                                                  }));
    // Presented from the reader, because that is the board on screen at this moment.
    readerBoard.presentViewController_animated_completion(alert, true);
}

void NetworkSettingBoard_iPhone::endFieldEditing()
{
    domainField_->resignFirstResponder();
    serveField_->resignFirstResponder();
    portField_->resignFirstResponder();
}

bool NetworkSettingBoard_iPhone::fillFromScannedText(const std::string& text)
{
    const auto parts = splitAtHash(text);
    // Checked before any field is touched, so a rejected text changes nothing. "acme#host#6661"
    // fills all three, parts after the third are ignored, and "##" passes and empties the fields.
    if (parts.size() < 3) return false;
    domainField_->setText(parts[0]);
    serveField_->setText(parts[1]);
    portField_->setText(parts[2]);
    return true;
}

// The texts are saved as typed; the account name typed on the login board survives the reload.
void NetworkSettingBoard_iPhone::saveNetWorkingData()
{
    auto defaults = oskit::UserDefaults::standard();
    // These keys are written before the model is reloaded below, so that the reload happens with
    // the new values in place. The texts are neither trimmed nor checked, and empty ones are
    // stored as well.
    defaults->setString("zuldomain", domainField_->text());
    defaults->setString("zulserver_ip", serveField_->text());
    defaults->setString("zulserver_port", portField_->text());
    defaults->synchronize();

    const auto model = LoginModel::sharedInstance();
    // Taken before the reload and put back after it, because this name may not have been saved
    // yet.
    const auto userName = model->userName();
    model->reloadData();
    model->setUserName(userName);
    if (auto* navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

bool NetworkSettingBoard_iPhone::textFieldShouldReturn(UITextField& textField)
{
    textField.resignFirstResponder();
    // The fields are told apart by address. The port field matches neither test, so its return
    // only closes the keyboard.
    if (&textField == domainField_.get()) serveField_->becomeFirstResponder();
    else if (&textField == serveField_.get()) portField_->becomeFirstResponder();
    return true;
}

// ---- Table ----------------------------------------------------------------------------------

long NetworkSettingBoard_iPhone::numberOfSectionsInTableView(UITableView&)
{
    // One section per field with a single row each, so that the header height of 16 sets the
    // fields apart. The section index therefore selects the field.
    return 3;
}

long NetworkSettingBoard_iPhone::tableView_numberOfRowsInSection(UITableView&, long)
{
    return 1;
}

std::shared_ptr<UITableViewCell> NetworkSettingBoard_iPhone::tableView_cellForRowAtIndexPath(UITableView& tableView,
                                                                                             NSIndexPath indexPath)
{
    // The cell comes back emptied, so the label and field of an earlier use do not pile up in it.
    auto cell = LoginFormLook::formCell(tableView, "networkcell");

    struct Row {
        const char* title;
        CGFloat labelWidth;
        std::shared_ptr<UITextField> field;
    };
    // The order is that of the sections, and the label widths match the left edges given to the
    // fields in createTextFieldView, so change both together.
    const Row rows[] = {{"Company Code", 140, domainField_}, {"Server IP", 80, serveField_}, {"Port", 80, portField_}};
    // A section beyond the last is clamped to the port row instead of reading past the array.
    const Row& row = rows[std::min<long>(indexPath.section, 2)];
    auto label = std::make_shared<UILabel>(CGRectMake(10, 0, row.labelWidth, 44));
    label->setText(L(row.title));
    cell->contentView()->addSubview(label);
    // The cell shows the board's own field rather than a copy, so typed text survives when the
    // table asks for the cell again.
    cell->contentView()->addSubview(row.field);
    return cell;
}

CGFloat NetworkSettingBoard_iPhone::tableView_heightForHeaderInSection(UITableView&, long)
{
    return 16;
}

bool NetworkSettingBoard_iPhone::tableView_shouldHighlightRowAtIndexPath(UITableView&, NSIndexPath)
{
    // The rows are mere holders for the fields, so touching one gives no highlight.
    return false;
}
