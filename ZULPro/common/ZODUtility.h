#pragma once
// The app's stateless helpers: dates and relative times, durations, texts of error codes and
// presence, text measurement, files, avatars, images and view decoration. A date is seconds
// since 1970 UTC.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <json/value.h>

#include "ZULPro/common/ZODDateComponents.h"
#include "oskit/ui/CGGeometry.h"
#include "oskit/ui/UIColor.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UIImage.h"

namespace oskit::ui {
class UIView;
class UIViewController;
}  // namespace oskit::ui

class ZODUtility {
public:
    using Date = double;

    // Dates and times. A parse gives nothing when the text does not match the pattern whole.
    static std::optional<Date> dateFromString_formart(const std::string& text, const std::string& pattern);
    static std::optional<Date> utcDateFromString_formart(const std::string& text, const std::string& pattern);
    // The same calendar time one day before or after, in the device's zone (a day across a change
    // of summer time lasts 23 or 25 hours).
    static std::optional<Date> dateFromStringPre_formart(const std::string& text, const std::string& pattern);
    static std::optional<Date> dateFromStringNext_formart(const std::string& text, const std::string& pattern);
    static std::string stringFromDate_formart(Date date, const std::string& pattern);
    static std::string stringFromUTCDate_formart(Date date, const std::string& pattern);
    static Date getDateTimeFromMilliSeconds(std::int64_t milliseconds);
    static std::int64_t getDateTimeTOMilliSeconds(Date date);
    static std::string getDateTimeStringFromMilliSeconds_formart(std::int64_t milliseconds, const std::string& pattern);
    // The Gregorian components the mask asks for; the others stay ZODDateComponents::undefined.
    static ZODDateComponents components_fromDate(unsigned unitMask, Date date);
    static bool isSameDay_date2(Date date1, Date date2);
    static bool isSameYear_date2(Date date1, Date date2);
    static std::string timeAgo(Date date);
    static std::string timeAgoDetail(Date date);
    static std::string dateWithTimeStampUsString(const std::string& microseconds);
    static std::string dateDetailWithTimeStampUsString(const std::string& microseconds);
    static std::string numberToString(std::int64_t number);
    static std::string dateToString(const ZODDateComponents& components);

    // Durations.
    static std::string transformToMSWithSeconds(std::int64_t seconds);
    static std::string transformToHMSWithSeconds(std::int64_t seconds);

    // Texts.
    static std::string getErrorMsgByCode(std::int64_t code);
    static std::string getUseStatusDetail(const std::optional<std::string>& status);
    static oskit::ui::CGSize calculateLabelSizeOfContent_withFont_maxSize(const std::optional<std::string>& content,
                                                                           const oskit::ui::UIFont& font,
                                                                           oskit::ui::CGSize maxSize);
    static bool checkEmailValidationWithAddress(const std::string& address);
    static std::optional<std::string> currentLanguage();
    static std::string iphoneType();
    // Absent for a null pointer and for bytes that are no UTF-8.
    static std::optional<std::string> stringWithUTF8String(const char* bytes);
    // Absent for null, an empty list or dictionary and an empty text.
    static std::optional<Json::Value> objectWithObject(const Json::Value& value);

    // Files. Names given here name one entry each: a "/" cannot lead out of the Documents folder.
    static std::string getFileMD5AtPath(const std::string& path);
    static bool imageFile(const std::string& fileName);
    static bool isFileExistWithPath(const std::string& path);
    static std::string retrievePathWithFolderName_andFileName(const std::string& folder, const std::string& fileName);
    static std::string retrievePathWithFolderName_andFileName_andGroupID(const std::string& folder,
                                                                         const std::string& fileName,
                                                                         const std::string& groupID);
    static std::string getPath_andType_andGroupID(const std::string& path, const std::string& typePrefix,
                                                  const std::string& groupID);
    static void deleteAllFileInFolder(const std::string& folder);
    static bool writeDicToPlist_fileName(const Json::Value& dictionary, const std::string& fileName);
    static std::optional<Json::Value> readDicFromPlist(const std::string& fileName);
    static void deletePlist(const std::string& fileName);
    static bool isiphone5();

    // Avatars: a disc of the person's initials in a colour chosen by the user id.
    static oskit::ui::UIColor getButtonBackgroundColor_withUserId(const std::optional<std::string>& userId);
    // Absent for no text; an empty text gives a plain disc.
    static std::shared_ptr<oskit::ui::UIImage> imageWithInitials_backgroundColor_textColor_font_imageWidth(
        const std::optional<std::string>& text, const oskit::ui::UIColor& background, const oskit::ui::UIColor& textColor,
        const oskit::ui::UIFont& font, double width);
    // The first character of a display name, a character beyond 16 bits kept whole.
    static std::string initialsOfName(const std::optional<std::string>& name);

    // Solid colours.
    static std::shared_ptr<oskit::ui::UIImage> imageFromColor_andSize(const oskit::ui::UIColor& color,
                                                                      oskit::ui::CGSize size);
    static oskit::ui::UIColor colorWithRGBHex(std::uint32_t hex);
    // Absent when no hexadecimal digit leads (after blanks and an optional "0x").
    static std::optional<oskit::ui::UIColor> colorWithHexString(const std::string& text);

    // Pictures.
    static std::shared_ptr<oskit::ui::UIImage> fixOrientation(const std::shared_ptr<oskit::ui::UIImage>& image);
    // The upright picture, its longer side at most 320 pixels.
    static std::shared_ptr<oskit::ui::UIImage> scaleAndRotateImage(const std::shared_ptr<oskit::ui::UIImage>& image);
    static std::shared_ptr<oskit::ui::UIImage> imageWith2xImage_scaledToSize(const oskit::ui::UIImage& image,
                                                                             oskit::ui::CGSize size);
    static std::shared_ptr<oskit::ui::UIImage> imageWithFile_scaledToSize(const std::string& name, oskit::ui::CGSize size);
    // The target (points, at screen scale) filled with the centre of the upright picture.
    static std::shared_ptr<oskit::ui::UIImage> imageByScalingProportionallyToMinimumSize_targetSize(
        const std::shared_ptr<oskit::ui::UIImage>& image, oskit::ui::CGSize size);
    static std::shared_ptr<oskit::ui::UIImage> imageWithImage_scaledToSize(const std::shared_ptr<oskit::ui::UIImage>& image,
                                                                           oskit::ui::CGSize size);
    // The upright picture with the text over it inside the rectangle: white, centred.
    static std::shared_ptr<oskit::ui::UIImage> addImageWithText_text_andRect_andFont(
        const std::shared_ptr<oskit::ui::UIImage>& image, const std::string& text, oskit::ui::CGRect rect,
        const oskit::ui::UIFont& font);
    // A resizable picture in the form the running system version takes.
    static std::shared_ptr<oskit::ui::UIImage> stretchImage_withLeftCapWidth_topCapHeight_capInsets_resizingMode(
        const oskit::ui::UIImage& image, int leftCap, int topCap, oskit::ui::UIEdgeInsets insets,
        oskit::ui::UIImageResizingMode mode);
    static void vibrateDevice();

    // View decoration.
    // The back button of pushed screens as the controller's only left bar item: the title, or the
    // localised "Back" when it is absent or empty.
    static void setTitleBackButton_viewController_action(const std::optional<std::string>& title,
                                                         oskit::ui::UIViewController& controller,
                                                         std::function<void()> action);
    static void createWaterMask(oskit::ui::UIView& view);
    static void setViewCornerWithRadius_inView(double radius, oskit::ui::UIView& view);
    static void setViewCornerWithRadius_borderWidth_inView(double radius, double borderWidth, oskit::ui::UIView& view);
    static void setViewCornerWithRadius_borderWidth_borderColor_inView(double radius, double borderWidth,
                                                                       const oskit::ui::UIColor& borderColor,
                                                                       oskit::ui::UIView& view);
    static void setTitleLab_viewController(const std::string& title, oskit::ui::UIViewController& controller);
};
