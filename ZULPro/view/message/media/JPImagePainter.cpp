/*
 * Hosts the drawing view and ties it to the navigation around it. The drawing view is built in
 * viewDidLoad from the picture and title stored beforehand, so values set later do not reach it.
 * Its events come back through the view delegate: a cancel is passed on to this screen's own
 * delegate, while a send dismisses the presented stack from here.
 */
#include "ZULPro/view/message/media/JPImagePainter.h"

#include "oskit/foundation/Localization.h"
#include "oskit/ui/UIBarButtonItem.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UINavigationController.h"

using namespace oskit::ui;

void JPImagePainter::viewDidLoad()
{
    auto self = std::static_pointer_cast<JPImagePainter>(shared_from_this());
    std::int64_t viewType = navigationController() ? 0 : 1;
    painterView_ = JPImagePainterView::initWithFrame_originalImage_andViewType(view()->bounds(), originalImage_, viewType);
    painterView_->setTitle(painterTitle_);
    painterView_->setDelegate(self);
    view()->addSubview(painterView_);

    auto backButton = UIButton::buttonWithType(UIButtonType::custom);
    backButton->setFrame({{0, 0}, {60, 28}});
    backButton->setImage_forState(UIImage::imageNamed("toolbar_btn_back"), UIControlStateNormal);
    backButton->setTitle_forState(oskit::Localization::localizedString("Back"), UIControlStateNormal);
    backButton->setContentEdgeInsets({0, -20, 0, 0});
    backButton->addTarget_action_forControlEvents(self, &JPImagePainter::back, UIControlEventTouchUpInside);
    navigationItem()->setLeftBarButtonItem(std::make_shared<UIBarButtonItem>(backButton));

    std::weak_ptr<JPImagePainter> weak = self;
    // Sets only the outer frame of the drawing view. That view listens to the same notification
    // itself and lays out its bars and picture from the screen size.
    orientationObserver_ = oskit::NotificationCenter::defaultCenter().addObserver(
        "UIDeviceOrientationDidChangeNotification", [weak](const oskit::Notification&) {
            if (auto painter = weak.lock()) painter->painterView_->setFrame({{0, 0}, painter->view()->bounds().size});
        });
}

void JPImagePainter::viewWillAppear(bool animated)
{
    // Paired with viewWillDisappear, which shows the bar again for whichever screen comes next on
    // the same stack.
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden_animated(true, animated);
}

void JPImagePainter::viewWillDisappear(bool animated)
{
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden_animated(false, animated);
}

JPImagePainter::~JPImagePainter()
{
    oskit::NotificationCenter::defaultCenter().removeObserver(orientationObserver_);
}

void JPImagePainter::back()
{
    if (auto* navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void JPImagePainter::imagePainterViewCancelButtonClicked(JPImagePainterView&)
{
    // The painter does not close itself on cancel: the owner decides how. With the owner gone,
    // nothing happens.
    if (auto delegate = delegate_.lock()) delegate->imagePainterDidClickCancelButton(*this);
}

void JPImagePainter::imagePainterView_saveButtonClicked(JPImagePainterView&, const std::shared_ptr<UIImage>&)
{
    // The picture went out with the notification; the whole picker closes.
    UIViewController* presented = navigationController() ? static_cast<UIViewController*>(navigationController()) : this;
    // Dismissing the navigation controller takes its whole stack along; without one, the painter
    // dismisses itself.
    presented->dismissViewControllerAnimated_completion(true);
}
