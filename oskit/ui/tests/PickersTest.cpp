/*
 * Plays the user's part on three pickers and checks what their clients hear. The image picker and
 * the document picker report to one client, which writes each callback as a line of text, so a
 * single comparison covers content, count and order. The document menu adds a step: it hands over
 * a second picker, which needs its own delegate before its choice can be heard. The date picker
 * reports through a control event instead, with its maximum already applied.
 */
#include <gtest/gtest.h>

#include "UIKitFixture.h"
#include "oskit/ui/UIDatePicker.h"
#include "oskit/ui/UIDocumentMenuViewController.h"
#include "oskit/ui/UIImage.h"
#include "oskit/ui/UIImagePickerController.h"

using namespace oskit::ui;

namespace {
class PickerClient : public UIImagePickerControllerDelegate, public UIDocumentMenuDelegate, public UIDocumentPickerDelegate {
 public:
  std::vector<std::string> heard;
  // Kept so that the test can go on to drive the picker the menu handed over.
  std::shared_ptr<UIDocumentPickerViewController> documentPicker;

  void imagePickerController_didFinishPickingMediaWithInfo(UIImagePickerController&,
                                                           const UIImagePickerMediaInfo& info) override {
    // std::to_string writes a floating-point width with six decimals, so 640 is heard as
    // "640.000000"; " edited" is added only when an edited image came along.
    heard.push_back(info.mediaType + " " + std::to_string(info.originalImage->size().width) +
                    (info.editedImage ? " edited" : ""));
  }
  void imagePickerControllerDidCancel(UIImagePickerController&) override { heard.push_back("cancelled"); }
  void documentMenu_didPickDocumentPicker(UIDocumentMenuViewController&,
                                          const std::shared_ptr<UIDocumentPickerViewController>& picker) override {
    documentPicker = picker;
    heard.push_back("menu gave a picker");
  }
  void documentPicker_didPickDocumentAtURL(UIDocumentPickerViewController&, const std::string& url) override {
    heard.push_back("document " + url);
  }
  void documentPickerWasCancelled(UIDocumentPickerViewController&) override { heard.push_back("document cancelled"); }
};

class PickersTest : public UIKitFixture {
 protected:
  void TearDown() override {
    // Camera availability is a static setting that one test turns off; it is put back here for the
    // tests that follow.
    UIImagePickerController::setCameraAvailable(true);
    UIKitFixture::TearDown();
  }
  std::shared_ptr<PickerClient> client = std::make_shared<PickerClient>();
};
}  // namespace

TEST_F(PickersTest, ImagePickerHandsItsDelegateThePictureOrTheCancel) {
  EXPECT_TRUE(UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceType::camera));
  UIImagePickerController::setCameraAvailable(false);
  EXPECT_FALSE(UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceType::camera));
  EXPECT_TRUE(UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceType::photoLibrary));

  auto picker = std::make_shared<UIImagePickerController>();
  picker->setPickerDelegate(client);
  // A picker is a navigation controller: the presentation hooks recognise it by its class chain.
  EXPECT_TRUE(picker->isKindOfClass("UINavigationController"));
  EXPECT_STREQ(picker->className(), "UIImagePickerController");
  auto photo = UIImage::imageWithColor(UIColor::blackColor(), {640, 480});
  picker->pickImage(photo);
  // The same photo is picked before and after editing is allowed, so the " edited" ending can come
  // only from this switch.
  picker->setAllowsEditing(true);
  picker->pickImage(photo);
  picker->cancel();
  EXPECT_EQ(client->heard, (std::vector<std::string>{"public.image 640.000000", "public.image 640.000000 edited",
                                                     "cancelled"}));
}

TEST_F(PickersTest, DocumentMenuGivesAPickerOfItsTypesWhoseChoiceReachesTheDelegate) {
  auto menu = std::make_shared<UIDocumentMenuViewController>(std::vector<std::string>{"public.data"},
                                                             UIDocumentPickerMode::importMode);
  menu->setDelegate(client);
  menu->chooseSource();
  ASSERT_TRUE(client->documentPicker);
  EXPECT_EQ(client->documentPicker->documentTypes(), (std::vector<std::string>{"public.data"}));
  // The menu's delegate hears about the picker, while the picker's own delegate hears about the
  // document, so the client is set on both.
  client->documentPicker->setDelegate(client);
  client->documentPicker->pickDocumentAtURL("file:///tmp/report.pdf");
  client->documentPicker->cancel();
  EXPECT_EQ(client->heard, (std::vector<std::string>{"menu gave a picker", "document file:///tmp/report.pdf",
                                                     "document cancelled"}));
}

TEST_F(PickersTest, DatePickerKeepsWithinItsRangeAndReportsEachPick) {
  auto picker = std::make_shared<UIDatePicker>();
  picker->setDatePickerMode(UIDatePickerMode::date);
  const double today = 1'700'000'000;
  // Set before there is a maximum, so the date is a day too late when the limit arrives.
  picker->setDate(today + 86400);
  picker->setMaximumDate(today);  // a future date set earlier comes back to today
  EXPECT_EQ(picker->date(), today);
  std::vector<double> picked;
  // Added after the setup calls, so `picked` holds only what the pickDate calls below send.
  picker->addTarget_action_forControlEvents([&](UIControl& c) { picked.push_back(static_cast<UIDatePicker&>(c).date()); },
                                            UIControlEventValueChanged);
  picker->pickDate(642'902'400);
  // Ten days past the maximum: the pick is still reported, but as `today`.
  picker->pickDate(today + 10 * 86400);
  picker->setEnabled(false);
  // Zero lies below the maximum and no minimum is set, so being disabled is what keeps this pick
  // out of the list.
  picker->pickDate(0);
  EXPECT_EQ(picked, (std::vector<double>{642'902'400, today}));
}
