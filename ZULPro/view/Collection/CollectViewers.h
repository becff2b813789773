#pragma once
// What a tap inside a favourite opens, the same from the list and from the detail screen: the
// picture browser over the stored pictures, the video player on a stored video, the map of a
// location, and the attachment screen of an item.
#include <memory>
#include <string>
#include <vector>

#include "oskit/ui/UISignal.h"
#include "oskit/ui/UIViewController.h"

class MP_ImageBrowser;
class XJAttach;

class CollectViewers {
public:
    // The stored pictures among the items, decoded; those missing, too large or undecodable are
    // left out. None when nothing is left.
    static std::shared_ptr<MP_ImageBrowser> pictureBrowser(const std::vector<std::shared_ptr<XJAttach>>& items);
    // Presents the player when the file gives a first frame; nothing otherwise.
    static void playVideo(oskit::ui::UIViewController& owner, const std::shared_ptr<XJAttach>& video);
    // Pushes the map for "latitude;longitude;info;name"; a text of fewer parts opens nothing.
    static bool openLocation(oskit::ui::UIViewController& owner, const std::string& text);
    // The item of the attachment card that raised the signal (from the card's template button).
    static std::shared_ptr<XJAttach> attachOfCard(const oskit::ui::UISignal& signal);
    // Pushes the attachment screen, whose back button then reads "Message".
    static void openAttach(oskit::ui::UIViewController& owner, const std::shared_ptr<XJAttach>& attach);
    // Taps on the video, location and attachment rows below the owner open their viewers over it.
    static void handleViewerSignals(oskit::ui::UIViewController& owner);
};
