/*
 * Shows one attachment and keeps its status text, size label and progress bar in step with
 * transfers. When the cell gets another record, refresh() redraws the labels from the record's
 * status and type_, then subscribes to reports under the record's ID. Download callbacks and
 * upload notifications all pass through onMain(), which moves the change to the main thread and
 * drops it if the cell is gone. Each change first asks concerns() whether the report is about the
 * record shown at that moment, because the cell may have received other data since the report was
 * made.
 */
#include "ZULPro/view/message/attach/AttachCell_iPhone.h"

#include "IMSDK/filetransfer/XJFileDLManager.h"
#include "IMSDK/model/XJAttach.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/common/NSStringFileSize.h"
#include "ZULPro/view/message/attach/AttachDetailBoard_iPhone.h"
#include "ZULPro/view/message/attach/FileTypeIcon.h"
#include "oskit/board/BoardReachability.h"
#include "oskit/board/ForegroundQueue.h"
#include "oskit/board/ViewTemplate.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainQueue.h"

using oskit::L;

using namespace oskit::ui;

namespace {

constexpr std::int64_t kCellReportDelayMillis = 2;

// load() and refresh() look the views up by these names, so a view renamed here must be renamed
// there too.
const char* const kAttachCellTemplate = R"({
  "size": [235, 72],
  "views": [
    {"name": "icon", "class": "UIImageView", "frame": [10, 10, 44, 44], "contentMode": "scaleAspectFit"},
    {"name": "name", "class": "UILabel", "frame": [62, 8, 165, 20], "font": 14, "color": "#222222",
     "autoresizing": ["flexibleWidth"]},
    {"name": "fileSize", "class": "UILabel", "frame": [62, 32, 90, 16], "font": 12, "color": "#8E8E93"},
    {"name": "status", "class": "UIButton", "frame": [145, 30, 82, 20], "font": 12, "signal": "status",
     "autoresizing": ["flexibleLeftMargin"]},
    {"name": "note", "class": "UILabel", "frame": [62, 50, 165, 14], "font": 10, "color": "#D73C3D", "hidden": true,
     "autoresizing": ["flexibleWidth"]},
    {"name": "total", "class": "UIView", "frame": [62, 66, 165, 3], "background": "#E1E3E8", "hidden": true,
     "clips": true, "autoresizing": ["flexibleWidth"],
     "subviews": [{"name": "current", "class": "UIView", "frame": [0, 0, 0, 3], "background": "#38ADDF"}]},
    {"name": "mask", "class": "UIButton", "frame": [0, 0, 140, 64], "signal": "mask"}
  ]})";

// Builds the full name on first use and keeps it. References to std::map values stay valid while
// more names are added, so callers may hold the result.
const std::string& notificationName(const char* constant)
{
    static std::map<std::string, std::string> names;
    auto& name = names[constant];
    if (name.empty()) name = std::string("notify.") + AttachCell_iPhone::staticClassName() + "." + constant;
    return name;
}

// Gives nothing both for a missing key and for a value of another type, since the pointer form of
// any_cast returns null instead of throwing. The type must match exactly: an int stored under
// "progress" is not found when asked for as a long.
template <class T>
std::optional<T> entry(const AttachCell_iPhone::Report& report, const std::string& key)
{
    const auto found = report.find(key);
    if (found == report.end()) return std::nullopt;
    const auto* value = std::any_cast<T>(&found->second);
    return value ? std::optional<T>(*value) : std::nullopt;
}

}  // namespace

const std::string& AttachCell_iPhone::UPLOAD_PROGRESS() { return notificationName("UPLOAD_PROGRESS"); }
const std::string& AttachCell_iPhone::UPLOAD_OK() { return notificationName("UPLOAD_OK"); }
const std::string& AttachCell_iPhone::UPLOAD_FAILED() { return notificationName("UPLOAD_FAILED"); }

UIColor AttachCell_iPhone::greyColor() { return UIColor::colorWithRGBHex(0xA3A3A3); }
UIColor AttachCell_iPhone::blueColor() { return UIColor::colorWithRGBHex(0x38ADDF); }
UIColor AttachCell_iPhone::redColor() { return UIColor::colorWithDisplayP3Red_green_blue_alpha(215 / 255.0, 60 / 255.0, 61 / 255.0, 1); }

AttachCell_iPhone::AttachCell_iPhone(CGRect frame) : BoardCell(frame)
{
    oskit::board::ViewTemplate::registerBuiltIn(staticClassName(), kAttachCellTemplate);
}

// Only the notification observers go here, because they are keyed by the raw pointer.
// unRegistNotification() can't be called instead: it may need shared_from_this(), which no longer
// works once the destructor runs.
AttachCell_iPhone::~AttachCell_iPhone() { oskit::NotificationCenter::defaultCenter().removeObserver(this); }

void AttachCell_iPhone::load()
{
    icon_ = viewNamed<UIImageView>("icon");
    name_ = viewNamed<UILabel>("name");
    name_->setExpectsTruncation(true);
    fileSize_ = viewNamed<UILabel>("fileSize");
    status_ = viewNamed<UIButton>("status");
    note_ = viewNamed<UILabel>("note");
    total_ = viewNamed("total");
    current_ = viewNamed("current");
    status_->titleLabel()->setAdjustsFontSizeToFitWidth(true);
    status_->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::right);
    setBarHidden(true);
    note_->setHidden(true);
    handleUISignal(staticClassName(), STATUS, [this](UISignal&) { tapStatus(); });
}

void AttachCell_iPhone::unload() { unRegistNotification(); }

// Null when the cell has no data or data of another type.
std::shared_ptr<XJAttach> AttachCell_iPhone::attach() const
{
    const auto* held = std::any_cast<std::shared_ptr<XJAttach>>(&data());
    return held ? *held : nullptr;
}

// Compares the pointers, not the contents. Handing in the same record again after its status
// changed counts as no change.
bool AttachCell_iPhone::dataWillChange(const std::any& newData)
{
    const auto* next = std::any_cast<std::shared_ptr<XJAttach>>(&newData);
    return (next ? *next : nullptr) != attach();
}

void AttachCell_iPhone::dataDidChanged() { refresh(); }

std::string AttachCell_iPhone::statusTitle() const { return status_->titleForState(UIControlStateNormal).value_or(""); }

void AttachCell_iPhone::setStatus(const std::string& title, bool tappable, const UIColor& color)
{
    status_->setTitle_forState(title, UIControlStateNormal);
    status_->setEnabled(tappable);
    status_->setTitleColor_forState(color, UIControlStateNormal);
    // A button that can't be tapped draws its title in the disabled state's colour, so both states
    // get the same one.
    status_->setTitleColor_forState(color, UIControlStateDisabled);
}

void AttachCell_iPhone::setBarHidden(bool hidden)
{
    total_->setHidden(hidden);
    current_->setHidden(hidden);
}

// Only stores the width text and asks for a layout; the bar gets its new width in
// layoutSubviews().
void AttachCell_iPhone::setFill(const std::string& percentText)
{
    fill_.setWidthText(percentText);
    setNeedsLayout();
}

void AttachCell_iPhone::layoutSubviews()
{
    BoardCell::layoutSubviews();
    // Runs after the base layout, so the fill is measured against the track's current width.
    fill_.layout(total_, current_);
}

// Redraws the cell from its record. The old subscription goes first, even when there is no new
// record, so a cell without data no longer listens for its former file.
void AttachCell_iPhone::refresh()
{
    unRegistNotification();
    const auto file = attach();
    if (!file) {
        relayout();
        return;
    }
    name_->setText(file->name().value_or(""));
    fileSize_->setText(NSStringFileSize::sizeText(file->size()));
    icon_->setImage(file->type() == XJAttach::TYPE_FOLDER() ? FileTypeIcon::folderIcon()
                                                            : FileTypeIcon::iconForName(file->name().value_or("")));
    const auto state = file->status();
    bool listens = true;
    if (type_ == 1) {
        // On a sent file, 2 still reads as "Sent": onDownloadFailed_andError() writes 2 when
        // fetching the file fails, and that does not undo the sending. A failed upload is 4,
        // written by applyUploadFailed().
        if (state == 1 || state == 2 || state == 3) {
            setStatus(L("Sent"), false, greyColor());
        } else if (state == 4) {
            setStatus(L("Upload failed"), false, greyColor());
        } else {
            setStatus(L("Sending"), false, greyColor());
        }
    } else if (state == 1) {
        setStatus(L("Downloaded"), false, greyColor());
        // A received file that is already downloaded gets no listener. States 0 and 2 keep one, so
        // a download of the same file started from another screen can show here too.
        listens = false;
    } else if (state == 0) {
        setStatus(L("Not download"), true, blueColor());
    } else if (state == 2) {
        setStatus(L("Download failed"), true, redColor());
    } else {
        listens = false;
    }
    if (listens) registNotification();
    const auto info = XJIM::getInstance().loginInfo();
    // Looser than the check below, which also requires that the user may not accept files. With
    // fileProtect 1 and userAcceptFile 1, the status button is off, but the note stays hidden and
    // the mask still takes taps.
    if (info && info->fileProtect() == 1) status_->setEnabled(false);
    cellDisabled_ = AttachDetailBoard_iPhone::fileProtect();
    note_->setText(cellDisabled_ ? L("Please go to pc to view the file") : "");
    note_->setHidden(!cellDisabled_);
    if (auto mask = viewNamed(MASK)) mask->setUserInteractionEnabled(!cellDisabled_);
    relayout();
}

// Subscribes to downloads by file ID and to the three upload notifications. A record without an ID
// can't be matched, so the cell then stays unregistered.
void AttachCell_iPhone::registNotification()
{
    unRegistNotification();
    const auto file = attach();
    if (!file || !file->id()) return;
    // The ID is kept because the data has already changed when refresh() unsubscribes; attach()
    // would then give the new record's ID and leave the old listener in place.
    listenedID_ = *file->id();
    XJFileDLManager::getInstance().addListener_andListener(
        listenedID_, std::dynamic_pointer_cast<XIFileDldListener>(shared_from_this()));
    auto& center = oskit::NotificationCenter::defaultCenter();
    // The observers hold the cell weakly, so a notification that comes after its release does
    // nothing.
    std::weak_ptr<AttachCell_iPhone> weak = std::static_pointer_cast<AttachCell_iPhone>(shared_from_this());
    center.addObserver(this, UPLOAD_PROGRESS(), nullptr, [weak](const oskit::Notification& note) {
        const auto* report = std::any_cast<Report>(&note.object);
        if (auto cell = weak.lock(); cell && report) {
            cell->onMain([report = *report](AttachCell_iPhone& self) { self.applyUploadProgress(report); });
        }
    });
    center.addObserver(this, UPLOAD_FAILED(), nullptr, [weak](const oskit::Notification& note) {
        const auto* report = std::any_cast<Report>(&note.object);
        if (auto cell = weak.lock(); cell && report) {
            cell->onMain([report = *report](AttachCell_iPhone& self) { self.applyUploadFailed(report); });
        }
    });
    center.addObserver(this, UPLOAD_OK(), nullptr, [weak](const oskit::Notification& note) {
        const auto* sent = std::any_cast<std::shared_ptr<XJAttach>>(&note.object);
        if (auto cell = weak.lock(); cell && sent) {
            cell->onMain([sent = *sent](AttachCell_iPhone& self) { self.applyUploadOk(sent); });
        }
    });
    registered_ = true;
}

// Can be called repeatedly: an empty listenedID_ means there is no listener to remove, and
// shared_from_this() is then not needed.
void AttachCell_iPhone::unRegistNotification()
{
    if (!listenedID_.empty()) {
        XJFileDLManager::getInstance().removeListener_andListener(
            listenedID_, std::dynamic_pointer_cast<XIFileDldListener>(shared_from_this()));
        listenedID_.clear();
    }
    oskit::NotificationCenter::defaultCenter().removeObserver(this);
    registered_ = false;
}

// Starts or retries a download. A file with status 1 is already here and is left alone.
void AttachCell_iPhone::tapStatus()
{
    const auto file = attach();
    if (!file || file->status() == 1) return;
    if (!oskit::board::BoardReachability::shared().isReachable()) {
        // Without a network the tap is recorded as a failed download. For a received file,
        // refresh() then shows "Download failed" with the button enabled, so the user can tap
        // again.
        file->setStatus(2);
        refresh();
        return;
    }
    setBarHidden(false);
    XJFileDLManager::getInstance().addDownloadFile_andListener(
        file, std::dynamic_pointer_cast<XIFileDldListener>(shared_from_this()));
}

// Both IDs must match. The same file sent in two messages shares the file ID, and the message ID
// keeps a report for one from changing the cell of the other.
bool AttachCell_iPhone::concerns(const std::shared_ptr<XJAttach>& report) const
{
    const auto file = attach();
    return file && report && file->id() == report->id() && file->msgID() == report->msgID();
}

// The cell is held weakly through both hops, so a waiting step neither keeps it alive nor runs
// after its release. Callers must check concerns() inside the step, not before queuing it, because
// the data can change in between.
void AttachCell_iPhone::onMain(std::function<void(AttachCell_iPhone&)> step)
{
    std::weak_ptr<AttachCell_iPhone> weak = std::static_pointer_cast<AttachCell_iPhone>(shared_from_this());
    oskit::MainQueue::async([weak, step = std::move(step)] {
        oskit::board::ForegroundQueue::enqueueForegroundAfterDelay(kCellReportDelayMillis, [weak, step] {
            if (auto cell = weak.lock()) step(*cell);
        });
    });
}

void AttachCell_iPhone::onDownloading_andPercent(const std::shared_ptr<XJAttach>& attach, double percent)
{
    onMain([attach, percent](AttachCell_iPhone& self) {
        if (!self.concerns(attach)) return;
        self.setBarHidden(false);
        self.setStatus(L("Downloading..."), false, blueColor());
        char text[32];
        // One text serves both as label and as bar width: 37.5 gives "37.50%".
        std::snprintf(text, sizeof text, "%0.2f%%", percent);
        self.fileSize_->setText(text);
        self.setFill(text);
        self.relayout();
    });
}

void AttachCell_iPhone::onDownloadFailed_andError(const std::shared_ptr<XJAttach>& attach, int64_t)
{
    onMain([attach](AttachCell_iPhone& self) {
        if (!self.concerns(attach)) return;
        // The status has to be written before refresh(), which picks the title from it and also
        // puts the file size back where the percentage stood.
        self.attach()->setStatus(2);
        self.setBarHidden(true);
        self.refresh();
    });
}

void AttachCell_iPhone::onDownloadOk(const std::shared_ptr<XJAttach>& attach)
{
    onMain([attach](AttachCell_iPhone& self) {
        if (!self.concerns(attach)) return;
        self.setBarHidden(true);
        self.setStatus(self.type_ == 1 ? L("Sent") : L("Downloaded"), false, greyColor());
        // The size label held the percentage during the download, so the size is put back.
        self.fileSize_->setText(NSStringFileSize::sizeText(attach->size()));
    });
}

void AttachCell_iPhone::applyUploadProgress(const Report& report)
{
    if (!concerns(entry<std::shared_ptr<XJAttach>>(report, "attach").value_or(nullptr))) return;
    setBarHidden(false);
    setStatus(L("Uploading..."), status_->isEnabled(), blueColor());
    // A report without a usable "progress" counts as 0%, while one without "attach" was already
    // turned away by concerns().
    const std::string text = std::to_string(entry<int>(report, "progress").value_or(0)) + "%";
    fileSize_->setText(text);
    setFill(text);
    relayout();
}

void AttachCell_iPhone::applyUploadFailed(const Report& report)
{
    if (!concerns(entry<std::shared_ptr<XJAttach>>(report, "attach").value_or(nullptr))) return;
    attach()->setStatus(4);
    // Only the title changes here; colour and enabled state stay as they were. Status 4, set
    // above, makes a later refresh() choose the same title for a sent file.
    status_->setTitle_forState(L("Upload failed"), UIControlStateNormal);
    setBarHidden(true);
}

void AttachCell_iPhone::applyUploadOk(const std::shared_ptr<XJAttach>& sent)
{
    if (!concerns(sent)) return;
    // refresh() reads 3 as "Sent", so the result survives a later redraw.
    attach()->setStatus(3);
    setBarHidden(true);
    setStatus(L("Sent"), false, greyColor());
    fileSize_->setText(NSStringFileSize::sizeText(attach()->size()));
}
