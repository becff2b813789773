/*
 * Encodes frames with giflib straight into a byte vector, which giflib fills through appendBytes.
 * The size check comes first, then the screen description with one colour table for all frames,
 * then each frame's control block, description and rows from the top down. The flag written
 * carries a failure forward: later writes are skipped while closing and freeing still happen. The
 * caller gets a whole animation or an empty vector, not a partial one.
 */
#include "ZULPro/view/message/keyboard/resources/GifFileWriter.h"

#include <gif_lib.h>

#include <limits>

namespace {

// Compares squared distances over red, green and blue. 0xF0F0F0 is 108 from 0xF6F6F6 and 675 from
// white, so it becomes index 15; on a tie the lower index wins.
std::uint8_t nearestColour(std::uint32_t rgb)
{
    const auto& colours = GifFileWriter::palette();
    int best = 0;
    long bestDistance = std::numeric_limits<long>::max();
    for (size_t i = 0; i < colours.size(); ++i) {
        long distance = 0;
        for (int shift : {16, 8, 0}) {
            const long d = static_cast<long>((rgb >> shift) & 0xFF) - static_cast<long>((colours[i] >> shift) & 0xFF);
            distance += d * d;
        }
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    return static_cast<std::uint8_t>(best);
}

int appendBytes(GifFileType* gif, const GifByteType* data, int length)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    // giflib takes any other count than the length asked for as a failed write.
    return length;
}

}  // namespace

const std::vector<std::uint32_t>& GifFileWriter::palette()
{
    // A colour's position is the pixel value written to the file. The count must stay a power of
    // two, here 16, or GifMakeMapObject gives no table.
    static const std::vector<std::uint32_t> colours = {
        0xFFFFFF, 0x000000, 0xFFD23F, 0xF29E2E, 0xE0463A, 0xF28DB2, 0x3A7BD5, 0x8CC8F2,
        0x4CAF50, 0x2E6B30, 0x9E9E9E, 0x795548, 0x8E44AD, 0xD7EEF7, 0x5C4033, 0xF6F6F6};
    return colours;
}

std::vector<std::uint8_t> GifFileWriter::animation(const std::vector<std::shared_ptr<oskit::ui::UIImage>>& frames,
                                                   int delayHundredths)
{
    // The first frame is checked before its size is read, as that size is the measure for all the
    // others.
    if (frames.empty() || !frames.front()) return {};
    const int width = frames.front()->pixelWidth(), height = frames.front()->pixelHeight();
    for (const auto& frame : frames) {
        if (!frame || frame->pixelWidth() != width || frame->pixelHeight() != height) return {};
    }
    std::vector<GifColorType> colours;
    for (std::uint32_t rgb : palette()) {
        // The casts keep the low eight bits: 0xFFD23F shifted by 8 is 0xFFD2, which leaves 0xD2
        // for green.
        colours.push_back({static_cast<GifByteType>(rgb >> 16), static_cast<GifByteType>(rgb >> 8),
                           static_cast<GifByteType>(rgb)});
    }
    std::vector<std::uint8_t> out;
    int error = 0;
    // The vector's address becomes UserData, so it must stay in place until the file is closed.
    GifFileType* gif = EGifOpen(&out, appendBytes, &error);
    if (!gif) return {};
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
    bool written = EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK;
    for (const auto& frame : frames) {
        GraphicsControlBlock control{};
        control.DelayTime = delayHundredths;
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&control, extension);
        // A control block applies to the image that follows it, so it has to come before the image
        // description.
        written = written && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_OK;
        // The null colour table makes the frame use the one given with the screen description.
        written = written && EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
        std::vector<GifPixelType> row(static_cast<size_t>(width));
        for (int y = 0; written && y < height; ++y) {
            for (int x = 0; x < width; ++x) row[static_cast<size_t>(x)] = nearestColour(frame->colorAtPixel(x, y).rgbHex());
            written = EGifPutLine(gif, row.data(), width) == GIF_OK;
        }
    }
    // Closing stands first in the condition so that it runs even after a failure; it also writes
    // the end of the file, so its own result counts.
    written = EGifCloseFile(gif, &error) == GIF_OK && written;
    // giflib made its own copy of the table, so this one is still ours to free.
    GifFreeMapObject(map);
    return written ? out : std::vector<std::uint8_t>{};
}
