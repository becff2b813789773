/*
 * Builds the browser's bar and container, slides them in, and links the bar's buttons to the
 * document-browse kit. Presses go out as kit calls; title, delete availability and the list or
 * page state come back through delegate callbacks that adjust the bar. Closing, by button or by
 * the kit, releases the bar and then tells the owner, which has to take the view away. The kit is
 * fetched anew for each use and may be null.
 */
#include "DEVoviVIRER/src/conf/ui/docBrowse/DocBrowseView.h"

#include "DEVoviVIRER/src/conf/ui/api/DEVoviVIRERBundle.h"
#include "ZAVudeRIV/src/conf/sdk/ZAVudeRiv.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIDocBrowseModuleKitImpl.h"

using oskit::ui::CGRect;
using oskit::ui::UIButton;

namespace {
TBUIDocBrowseModuleKitImpl* docBrowseKit() { return ZAVudeRiv::shareInstance().docbrowseUIModuleKit(); }
}  // namespace

std::shared_ptr<DocBrowseView> DocBrowseView::init() { return std::shared_ptr<DocBrowseView>(new DocBrowseView()); }

// The bar may already be gone after a close; releaseBar copes with that. The kit's three delegate
// slots are emptied so that it no longer refers to this view.
DocBrowseView::~DocBrowseView() {
  releaseBar();
  if (auto* kit = docBrowseKit()) {
    kit->setDocInfoDelegate({});
    kit->setDocBrowseDelegate({});
    kit->setDocBrowseCellDelegate({});
  }
}

// Needs navgationBarView_ to exist, and the view to be owned by a shared_ptr for shared_from_this.
// The frame is in the bar's coordinates.
std::shared_ptr<UIButton> DocBrowseView::makeBarButton(const std::string& picture, CGRect frame,
                                                       void (DocBrowseView::*action)()) {
  auto button = UIButton::buttonWithType(oskit::ui::UIButtonType::custom);
  button->setImage_forState(DEVoviVIRERBundleImage(picture), oskit::ui::UIControlStateNormal);
  button->setFrame(frame);
  button->addTarget_action_forControlEvents(std::static_pointer_cast<DocBrowseView>(shared_from_this()), action,
                                            oskit::ui::UIControlEventTouchUpInside);
  navgationBarView_->addSubview(button);
  return button;
}

void DocBrowseView::showDocBrowseViewWithParent(const std::shared_ptr<oskit::ui::UIView>& parent) {
  const double w = parent->frame().size.width, h = parent->frame().size.height;
  setFrame({{0, 0}, {w, h}});
  navgationBarView_ = std::make_shared<UIView>(CGRect{{0, 0}, {w, kNavigationBarHeight}});
  navgationBarView_->layer().contents = DEVoviVIRERBundleImage("nav_bg_horizontal");
  addSubview(navgationBarView_);
  docTitle_ = std::make_shared<oskit::ui::UILabel>();
  // Places are counted from the right edge: in a parent 1024 wide this button spans 960 to 1004
  // and the delete button 892 to 936.
  docButton_ = makeBarButton("docModule_ic_doc_back", {{w - 64, 0}, {44, 44}}, &DocBrowseView::goToDoc);
  delButton_ = makeBarButton("docModule_ic_delete_state", {{w - 132, 0}, {44, 44}}, &DocBrowseView::delDoc);
  delButton_->setImage_forState(DEVoviVIRERBundleImage("docModule_ic_delete_state_cancel"),
                                oskit::ui::UIControlStateSelected);
  colseDocButton_ = makeBarButton("docModule_ic_back_arrow", {{20, 0}, {44, 44}}, &DocBrowseView::closeDoc);
  // The container takes what the bar leaves: with a height of 768 it starts at 44 and is 724 high.
  auto container = std::make_shared<UIView>(CGRect{{0, kNavigationBarHeight}, {w, h - kNavigationBarHeight}});
  addSubview(container);

  auto self = std::static_pointer_cast<DocBrowseView>(shared_from_this());
  isDeleted_ = false;
  // The title label and buttons exist by now, so a callback arriving as soon as the delegates are
  // set finds them.
  if (auto* kit = docBrowseKit()) {
    kit->setDocInfoDelegate(self);
    kit->setDocBrowseDelegate(self);
    kit->setDocBrowseCellDelegate(self);
    kit->setDocsBrowseParentView(container);
    if (auto grid = kit->docsBrowseView()) grid->layer().contents = DEVoviVIRERBundleImage("docModule_bg_ro_browse");
  }

  // Slides up from just below the parent's lower edge.
  CGRect below = frame();
  // With a parent 768 high the frame starts at y 768 and its centre at 1152; the animation lifts
  // the centre by the view's height, back to 384.
  below.origin.y += h;
  setFrame(below);
  UIView::animateWithDuration_delay_animations_completion(kShowSeconds, 0, [self, parent] {
    parent->addSubview(self);
    self->setCenter({self->center().x, self->center().y - self->frame().size.height});
  });
}

// May be called repeatedly: each call restyles and refills the same label. Before showing and
// after closing there is no label, and the title is dropped.
void DocBrowseView::TBUIDocBrowseDocInfo(const std::string& title) {
  if (!docTitle_ || !navgationBarView_) return;
  const auto bar = navgationBarView_->bounds().size;
  docTitle_->setFont(oskit::ui::UIFont::fontWithName_size("Arial-BoldMT", 18));
  docTitle_->setTextColor(oskit::ui::UIColor::whiteColor());
  docTitle_->setBackgroundColor(oskit::ui::UIColor::clearColor());
  docTitle_->setTextAlignment(oskit::ui::NSTextAlignment::center);
  docTitle_->setExpectsTruncation(true);
  // Centred on the bar: in one of 1024 by 44 the label sits at x 362, y -3, reaching 3 past the
  // bar above and below.
  docTitle_->setFrame({{(bar.width - 300) / 2, (bar.height - 50) / 2}, {300, 50}});
  docTitle_->setText(title);
  if (docTitle_->superview() != navgationBarView_.get()) navgationBarView_->addSubview(docTitle_);
}

void DocBrowseView::goToDoc() {
  if (auto* kit = docBrowseKit()) kit->showAllDocuments();
}

// Each press flips the delete mode and the button's look, and the kit's delDocuments is called on
// entering as well as on leaving it.
void DocBrowseView::delDoc() {
  isDeleted_ = !isDeleted_;
  delButton_->setSelected(isDeleted_);
  if (auto* kit = docBrowseKit()) kit->delDocuments();
}

void DocBrowseView::TBUIDocBrowseDelegate_DelDocsEnable(bool enable) {
  if (!delButton_) return;
  delButton_->setHidden(!enable);
  // A hidden button must not come back selected, so withdrawing deletion also ends the delete mode
  // here, without a call to the kit.
  if (enable) return;
  delButton_->setSelected(false);
  isDeleted_ = false;
}

// The button leads to the list of all documents, so it is hidden while that list shows. Other
// values change nothing.
void DocBrowseView::TBUIDocBrowseDelegate_DocOrPage(uint64_t which) {
  if (!docButton_) return;
  if (which == kShowsDocuments) docButton_->setHidden(true);
  if (which == kShowsPages) docButton_->setHidden(false);
}

void DocBrowseView::closeDoc() {
  // The owner releases the view when told; it must live to the end of this call.
  auto self = std::static_pointer_cast<DocBrowseView>(shared_from_this());
  // With no superview the drop is 0: the view stays in place, but the completion still reports the
  // close.
  const double drop = superview() ? superview()->frame().size.height : 0;
  UIView::animateWithDuration_delay_animations_completion(
      kCloseSeconds, 0,
      [self, drop] {
        self->setCenter({self->center().x, self->center().y + drop});
      },
      [self](bool) {
        self->releaseBar();
        self->tellClosed();
      });
}

// Reason 0 is ignored; any other closes at once, without the slide. The local reference keeps the
// view alive while its owner lets go of it.
void DocBrowseView::TBUIDocBrowseDelegate_closeDocByReason(uint64_t reason) {
  if (reason == 0) return;
  auto self = std::static_pointer_cast<DocBrowseView>(shared_from_this());
  releaseBar();
  tellClosed();
}

// Can run twice, on closing and again in the destructor, as the pointers are reset. The null title
// also makes later title callbacks do nothing.
void DocBrowseView::releaseBar() {
  if (docTitle_) docTitle_->removeFromSuperview();
  if (navgationBarView_) navgationBarView_->removeFromSuperview();
  docTitle_.reset();
  navgationBarView_.reset();
}

// The view does not remove itself from its parent; that is left to the owner.
void DocBrowseView::tellClosed() {
  if (auto owner = delegate()) owner->closeDocBrowseView();
}
