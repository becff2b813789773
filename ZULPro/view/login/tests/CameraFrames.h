#pragma once
// Camera frames for the scanner tests: landscape pictures as the camera delivers them, holding a
// QR code made by the qrencode tool.

#include <cairo.h>

#include <filesystem>
#include <memory>
#include <string>

#include "oskit/foundation/tests/ExternalTool.h"
#include "oskit/ui/UIImage.h"

class CameraFrames {
public:
    // The PNG of the text's code as qrencode makes it, 6 pixels a module.
    static std::shared_ptr<oskit::ui::UIImage> qrencodePicture(const std::string& text, const std::filesystem::path& folder)
    {
        static int count = 0;
        const auto path = folder / ("qrencode" + std::to_string(++count) + ".png");
        const auto textPath = folder / ("qrencode" + std::to_string(count) + ".txt");
        if (FILE* file = std::fopen(textPath.c_str(), "wb")) {
            std::fwrite(text.data(), 1, text.size(), file);
            std::fclose(file);
        }
        ExternalTool::output("qrencode -s 6 -m 4 -o '" + path.string() + "' -r '" + textPath.string() + "'");
        return oskit::ui::UIImage::imageWithContentsOfFile(path.string());
    }

    // A white landscape frame with the picture centred at the point given in fractions of the frame.
    static std::shared_ptr<oskit::ui::UIImage> frameWith(const oskit::ui::UIImage& picture, double centreX, double centreY,
                                                         int width = 1136, int height = 640)
    {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_source_surface(cr, picture.CGImage(), centreX * width - picture.pixelWidth() / 2.0,
                                 centreY * height - picture.pixelHeight() / 2.0);
        cairo_paint(cr);
        cairo_destroy(cr);
        auto frame = oskit::ui::UIImage::imageWithCGImage(surface, 1, oskit::ui::UIImageOrientation::up);
        cairo_surface_destroy(surface);
        return frame;
    }
};
