#pragma once
// Where the member enters the company code, the messaging server's address and its port, typed or
// scanned from a QR code. "Save" stores them in the saved settings every login reads; leaving with
// the back control drops the edits.

#include <memory>
#include <string>

#include "ZULPro/view/login/HCNewQRCodeBoardDelegate.h"
#include "oskit/board/Board.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITextField.h"

class NetworkSettingBoard_iPhone : public oskit::board::Board,
                                   public oskit::ui::UITableViewDataSource,
                                   public oskit::ui::UITableViewDelegate,
                                   public oskit::ui::UITextFieldDelegate,
                                   public HCNewQRCodeBoardDelegate {
    OSKIT_CLASS(NetworkSettingBoard_iPhone, oskit::board::Board)

public:
    void onCreateViews() override;
    void onWillAppear() override;

    void saveNetWorkingData();
    // Opens the QR reader with this board as its delegate.
    void scan();
    void readerBoard_forText(HCNewQRCodeBoard_iPhone& readerBoard, const std::string& text) override;
    // A scanned code "company code#server address#port" fills the three fields (nothing is saved
    // yet); false when the text has fewer than three parts.
    bool fillFromScannedText(const std::string& text);

    const std::shared_ptr<oskit::ui::UITextField>& domainField() const { return domainField_; }
    const std::shared_ptr<oskit::ui::UITextField>& serveField() const { return serveField_; }
    const std::shared_ptr<oskit::ui::UITextField>& portField() const { return portField_; }
    const std::shared_ptr<oskit::ui::UITableView>& tableView() const { return tableView_; }
    const std::shared_ptr<oskit::ui::UIButton>& scanButton();

    // Table
    long numberOfSectionsInTableView(oskit::ui::UITableView& tableView) override;
    long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                                oskit::ui::NSIndexPath indexPath) override;
    oskit::ui::CGFloat tableView_heightForHeaderInSection(oskit::ui::UITableView& tableView, long section) override;
    bool tableView_shouldHighlightRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                 oskit::ui::NSIndexPath indexPath) override;

    // Fields: "Next" moves on to the following field, "Done" closes the keyboard.
    bool textFieldShouldReturn(oskit::ui::UITextField& textField) override;

private:
    void createTextFieldView();
    void createTableView();
    void reloadTableFooterView();
    void endFieldEditing();

    std::shared_ptr<oskit::ui::UITextField> domainField_;
    std::shared_ptr<oskit::ui::UITextField> serveField_;
    std::shared_ptr<oskit::ui::UITextField> portField_;
    std::shared_ptr<oskit::ui::UITableView> tableView_;
    std::shared_ptr<oskit::ui::UIButton> scanButton_;
};
