/*
 * Turns PNG, JPEG, WebP and GIF bytes into cairo surfaces of premultiplied 32-bit pixels, and
 * surfaces back into PNG or JPEG bytes. decode picks a decoder by the leading bytes; each decoder
 * checks the claimed size against the limits before it allocates a surface, and refused data ends
 * as a result without frames. Surfaces that come back belong to the caller, so a failure path must
 * destroy what it has already made. libjpeg reports errors by jumping back to a setjmp point,
 * which shapes the order of steps in both JPEG functions.
 */
#include "oskit/ui/UIImageCodec.h"

#include "oskit/ui/GifCanvas.h"
#include "oskit/ui/GifLayout.h"
#include "oskit/ui/PngChunkFilter.h"

#include <cstdio>  // jpeglib.h needs FILE

#include <gif_lib.h>
#include <jpeglib.h>
#include <webp/decode.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace oskit::ui {

namespace {
bool startsWith(const UIImageCodec::Bytes& d, std::initializer_list<uint8_t> magic, size_t at = 0) {
  if (d.size() < at + magic.size()) return false;
  return std::equal(magic.begin(), magic.end(), d.begin() + at);
}

uint32_t premultiplied(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  // Adding 127 rounds to the nearest: 201 at alpha 128 gives 25855 / 255 = 101, where plain
  // division would give 100.
  auto mul = [a](uint8_t c) { return static_cast<uint32_t>((c * a + 127) / 255); };
  return (uint32_t(a) << 24) | (mul(r) << 16) | (mul(g) << 8) | mul(b);
}

uint32_t* rowOf(cairo_surface_t* s, int y) {
  return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
}

// The surface's pixels as unpremultiplied RGB rows, the alpha dropped.
std::vector<uint8_t> rgbRows(cairo_surface_t* s, int w, int h) {
  std::vector<uint8_t> rgb(size_t(w) * h * 3);
  bool hasAlpha = cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32;
  for (int y = 0; y < h; ++y) {
    const uint32_t* row = rowOf(s, y);
    for (int x = 0; x < w; ++x) {
      uint32_t p = row[x];
      unsigned a = hasAlpha ? p >> 24 : 255;
      // The inverse of premultiplied, rounded by a / 2: 101 at alpha 128 gives 25819 / 128 = 201.
      // A fully transparent pixel becomes black, and the cap keeps a channel stored above its
      // alpha within a byte.
      auto un = [a](unsigned c) { return a ? static_cast<uint8_t>(std::min(255u, (c * 255 + a / 2) / a)) : 0; };
      uint8_t* out = &rgb[(size_t(y) * w + x) * 3];
      out[0] = un((p >> 16) & 0xFF);
      out[1] = un((p >> 8) & 0xFF);
      out[2] = un(p & 0xFF);
    }
  }
  return rgb;
}

// An opaque surface seen as one with alpha, over the same pixels: the alpha byte, unused by
// the opaque format, is set, and the new surface keeps the old one alive.
cairo_surface_t* withAlphaInPlace(cairo_surface_t* opaque) {
  static const cairo_user_data_key_t kKeepsPixels{};
  const int w = cairo_image_surface_get_width(opaque), h = cairo_image_surface_get_height(opaque);
  const int stride = cairo_image_surface_get_stride(opaque);
  cairo_surface_flush(opaque);
  for (int y = 0; y < h; ++y) {
    uint32_t* row = rowOf(opaque, y);
    for (int x = 0; x < w; ++x) row[x] |= 0xFF000000u;
  }
  cairo_surface_t* argb =
      cairo_image_surface_create_for_data(cairo_image_surface_get_data(opaque), CAIRO_FORMAT_ARGB32, w, h, stride);
  // The caller's reference is taken over: on success the old surface is released with the new one,
  // on failure both are released here, the borrower of the pixels first.
  if (cairo_surface_status(argb) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_set_user_data(argb, &kKeepsPixels, opaque,
                                  reinterpret_cast<cairo_destroy_func_t>(cairo_surface_destroy)) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(argb);
    cairo_surface_destroy(opaque);
    return nullptr;
  }
  return argb;
}

struct ReadCursor {
  const UIImageCodec::Bytes* data;
  size_t offset = 0;
};

cairo_status_t readFromBytes(void* closure, unsigned char* out, unsigned int length) {
  auto* cursor = static_cast<ReadCursor*>(closure);
  if (cursor->offset + length > cursor->data->size()) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(out, cursor->data->data() + cursor->offset, length);
  cursor->offset += length;
  return CAIRO_STATUS_SUCCESS;
}

cairo_status_t appendToBytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<UIImageCodec::Bytes*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// libjpeg's error manager and progress monitor in one; libjpeg hands either back through the
// error manager, the first member.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  jpeg_progress_mgr progress;
  int countedScan = 0;
  int64_t scanBlocks = 0;
};

// libjpeg requires that error_exit does not return, so this lands at the caller's setjmp, which
// must already have been reached.
void jpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
void jpegQuiet(j_common_ptr, int) {}

// libjpeg calls this as it reads each scan's rows of blocks: a new scan adds its blocks to the work.
void jpegCountScanBlocks(j_common_ptr common) {
  auto* info = reinterpret_cast<j_decompress_ptr>(common);
  auto* error = reinterpret_cast<JpegError*>(common->err);
  // The monitor runs many times within a scan; only the first call for a scan number counts.
  if (info->input_scan_number == error->countedScan) return;
  error->countedScan = info->input_scan_number;
  for (int i = 0; i < info->comps_in_scan; ++i)
    error->scanBlocks += int64_t(info->cur_comp_info[i]->width_in_blocks) * info->cur_comp_info[i]->height_in_blocks;
  // A small file can name many scans over the same blocks, each costing another pass, so the total
  // over all scans is limited and not just the picture's size.
  if (error->scanBlocks > UIImageCodec::kMaxScanBlocks) jpegFail(common);
}

// What decoding the JPEG whose header was read holds, in 32-bit pixels: the surface, and for a
// picture of several scans the coefficients of every block, kept until the last scan.
int64_t jpegHeldPixels(jpeg_decompress_struct& info) {
  int64_t held = int64_t(info.output_width) * info.output_height;
  if (!jpeg_has_multiple_scans(&info)) return held;
  int64_t blocks = 0;
  for (int i = 0; i < info.num_components; ++i) {
    const jpeg_component_info& c = info.comp_info[i];
    // At most: libjpeg rounds each component up to whole rows and columns of its sampling factors.
    blocks += (int64_t(c.width_in_blocks) + c.h_samp_factor) * (int64_t(c.height_in_blocks) + c.v_samp_factor);
  }
  // A block is 64 coefficients of two bytes, so 128 bytes or 32 pixels. A grey 800 by 800 picture
  // in several scans has 100 by 100 blocks, counted as 101 x 101 x 32 = 326432, plus 640000 for
  // the surface.
  return held + blocks * int64_t(sizeof(JBLOCK)) / 4;
}
}  // namespace

bool UIImageCodec::sizeAcceptable(int64_t width, int64_t height) {
  // The sides are tested first, so the product is formed only from bounded numbers.
  return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
}

cairo_surface_t* UIImageCodec::makeSurface(int width, int height) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  // cairo reports a failed creation through the surface's status, not a null pointer, and the
  // error surface is released like any other.
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) return s;
  cairo_surface_destroy(s);
  return nullptr;
}

UIImageCodec::Decoded UIImageCodec::decode(const Bytes& data) {
  Decoded result;
  cairo_surface_t* single = nullptr;
  if (startsWith(data, {0x89, 'P', 'N', 'G'})) {
    single = decodePNG(data);
  } else if (startsWith(data, {0xFF, 0xD8, 0xFF})) {
    single = decodeJPEG(data);
    result.exifOrientation = jpegExifOrientation(data);
  } else if (startsWith(data, {'R', 'I', 'F', 'F'}) && startsWith(data, {'W', 'E', 'B', 'P'}, 8)) {
    single = decodeWebP(data);
  } else if (startsWith(data, {'G', 'I', 'F', '8'})) {
    return decodeGIF(data);
  }
  if (single) result.frames.push_back(single);
  return result;
}

// Walks the segments after the two-byte start marker to the first Exif one and looks for the
// orientation tag in its first directory. Answers 1, upright, when the tag is missing, its value
// is outside 1 to 8 or the structure does not hold together.
int UIImageCodec::jpegExifOrientation(const Bytes& data) {
  // Every offset and length comes from the file: each read is checked against the end.
  auto be16 = [&](size_t at) { return (data[at] << 8) | data[at + 1]; };
  size_t at = 2;
  while (at + 4 <= data.size() && data[at] == 0xFF) {
    int marker = data[at + 1];
    size_t length = be16(at + 2);
    // Scan data or the end marker means that no header segment is left. The length counts its own
    // two bytes, so less than 2 is malformed.
    if (marker == 0xDA || marker == 0xD9 || length < 2 || at + 2 + length > data.size()) return 1;
    size_t body = at + 4, end = at + 2 + length;
    // 14 bytes are the 6 of the Exif tag and the 8 of the TIFF header, so the reads up to tiff + 7
    // stay inside the segment.
    if (marker == 0xE1 && end - body >= 14 && std::memcmp(&data[body], "Exif\0\0", 6) == 0) {
      size_t tiff = body + 6;
      bool little = data[tiff] == 'I' && data[tiff + 1] == 'I';
      if (!little && !(data[tiff] == 'M' && data[tiff + 1] == 'M')) return 1;
      auto u16 = [&](size_t p) -> uint32_t { return little ? data[p] | (data[p + 1] << 8) : be16(p); };
      auto u32 = [&](size_t p) -> uint32_t {
        return little ? u16(p) | (u16(p + 2) << 16) : (u16(p) << 16) | u16(p + 2);
      };
      // Directory offsets count from the TIFF header; 64 bits keep a huge offset from wrapping
      // past the check.
      uint64_t ifd = tiff + uint64_t(u32(tiff + 4));
      if (ifd + 2 > end) return 1;
      uint32_t entries = u16(ifd);
      for (uint32_t i = 0; i < entries && ifd + 2 + 12 * (i + 1) <= end; ++i) {
        size_t entry = ifd + 2 + 12 * i;
        // 0x0112 is the orientation tag. An entry is 12 bytes: tag, type, count, then the value at
        // 8, where a 16-bit number fills the first two bytes.
        if (u16(entry) != 0x0112) continue;
        uint32_t value = u16(entry + 8);
        return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
      }
      return 1;
    }
    at = end;
  }
  return 1;
}

cairo_surface_t* UIImageCodec::decodePNG(const Bytes& data) {
  // Check the header's size before cairo allocates for it.
  if (data.size() < 24) return nullptr;
  auto be32 = [&](size_t at) {
    return (uint32_t(data[at]) << 24) | (uint32_t(data[at + 1]) << 16) | (uint32_t(data[at + 2]) << 8) | data[at + 3];
  };
  // Width and height follow the 8-byte signature and the first chunk's length and type, at 16 and
  // 20.
  if (!sizeAcceptable(be32(16), be32(20))) return nullptr;
  const auto drawn = PngChunkFilter::drawnChunks(data);
  if (!drawn) return nullptr;
  // The cursor points into drawn, which has to outlive the read.
  ReadCursor cursor{&*drawn};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(readFromBytes, &cursor);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  // One pixel format for every picture keeps the drawing and pixel reading code simple; an opaque
  // picture's pixels take it where they are rather than in a second surface as large.
  switch (cairo_image_surface_get_format(s)) {
    case CAIRO_FORMAT_ARGB32:
      return s;
    case CAIRO_FORMAT_RGB24:
      return withAlphaInPlace(s);
    default:
      break;
  }
  cairo_surface_t* argb = makeSurface(cairo_image_surface_get_width(s), cairo_image_surface_get_height(s));
  if (argb) {
    cairo_t* cr = cairo_create(argb);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
  }
  cairo_surface_destroy(s);
  return argb;
}

cairo_surface_t* UIImageCodec::decodeJPEG(const Bytes& data) {
  jpeg_decompress_struct info{};
  JpegError error{};
  info.err = jpeg_std_error(&error.mgr);
  error.mgr.error_exit = jpegFail;
  error.mgr.emit_message = jpegQuiet;
  error.progress.progress_monitor = jpegCountScanBlocks;
  // volatile because it changes after setjmp and is read after a longjmp; otherwise its value
  // there would be indeterminate.
  cairo_surface_t* volatile surface = nullptr;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    if (surface) cairo_surface_destroy(surface);
    return nullptr;
  }
  jpeg_create_decompress(&info);
  // Set after the create call, which clears the struct but keeps err.
  info.progress = &error.progress;
  jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_EXT_BGRA;  // matches cairo's little-endian ARGB32 words, opaque
  jpeg_calc_output_dimensions(&info);
  if (!sizeAcceptable(info.output_width, info.output_height) || jpegHeldPixels(info) > kMaxPixels) {
    jpeg_destroy_decompress(&info);
    return nullptr;
  }
  surface = makeSurface(info.output_width, info.output_height);
  if (!surface) {
    jpeg_destroy_decompress(&info);
    return nullptr;
  }
  jpeg_start_decompress(&info);
  cairo_surface_flush(surface);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(rowOf(surface, info.output_scanline));
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  cairo_surface_mark_dirty(surface);
  return surface;
}

cairo_surface_t* UIImageCodec::decodeWebP(const Bytes& data) {
  int w = 0, h = 0;
  if (!WebPGetInfo(data.data(), data.size(), &w, &h) || !sizeAcceptable(w, h)) return nullptr;
  cairo_surface_t* s = makeSurface(w, h);
  if (!s) return nullptr;
  // Decoded straight into the surface: its little-endian ARGB32 words are BGRA bytes.
  cairo_surface_flush(s);
  const int stride = cairo_image_surface_get_stride(s);
  if (!WebPDecodeBGRAInto(data.data(), data.size(), cairo_image_surface_get_data(s), size_t(stride) * h, stride)) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  // WebP delivers plain colours, while cairo expects them multiplied by alpha.
  for (int y = 0; y < h; ++y) {
    uint32_t* row = rowOf(s, y);
    for (int x = 0; x < w; ++x) {
      const uint32_t p = row[x];
      row[x] = premultiplied((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF, p >> 24);
    }
  }
  cairo_surface_mark_dirty(s);
  return s;
}

UIImageCodec::Decoded UIImageCodec::decodeGIF(const Bytes& data) {
  Decoded result;
  // Everything the decode holds is measured before anything is decoded.
  const auto layout = GifLayout::scan(data);
  if (!layout || !sizeAcceptable(layout->canvasWidth, layout->canvasHeight) ||
      layout->heldPixels(kMaxFrames) > kMaxPixels)
    return result;
  ReadCursor cursor{&data};
  auto reader = [](GifFileType* gif, GifByteType* out, int length) -> int {
    auto* c = static_cast<ReadCursor*>(gif->UserData);
    size_t n = std::min<size_t>(length, c->data->size() - c->offset);
    std::memcpy(out, c->data->data() + c->offset, n);
    c->offset += n;
    return static_cast<int>(n);
  };
  int error = 0;
  GifFileType* gif = DGifOpen(&cursor, reader, &error);
  if (!gif) return result;
  // The reader must have found what was measured.
  if (DGifSlurp(gif) != GIF_OK || gif->ImageCount == 0 || gif->ImageCount > layout->frames ||
      gif->SWidth != layout->canvasWidth || gif->SHeight != layout->canvasHeight) {
    DGifCloseFile(gif, &error);
    return result;
  }
  GifCanvas canvas(gif->SWidth, gif->SHeight);
  for (int i = 0; i < std::min(gif->ImageCount, kMaxFrames); ++i) {
    const SavedImage& frame = gif->SavedImages[i];
    GraphicsControlBlock gcb{};
    // A frame without a graphics control block keeps these defaults; a plain zero would make
    // colour 0 transparent.
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, i, &gcb);
    const ColorMapObject* map = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
    const GifCanvas::Area area = canvas.areaOf(frame.ImageDesc);
    std::vector<uint32_t> before;
    // Saved before drawing, as this area must return to its earlier look once the frame has been
    // shown.
    if (gcb.DisposalMode == DISPOSE_PREVIOUS) before = canvas.copyOf(area);
    if (map) canvas.draw(frame, *map, gcb.TransparentColor);
    cairo_surface_t* s = canvas.snapshot();
    if (!s) {
      // The frames made so far are bare pointers, so they are destroyed by hand; a partial
      // animation is not returned.
      for (cairo_surface_t* made : result.frames) cairo_surface_destroy(made);
      DGifCloseFile(gif, &error);
      return {};
    }
    result.frames.push_back(s);
    // Delays are in hundredths of a second and 0 counts as 10: delays of 0, 5 and 20 add up to
    // 0.35 seconds.
    result.duration += (gcb.DelayTime > 0 ? gcb.DelayTime : 10) / 100.0;
    // Disposal comes after the snapshot and prepares the canvas for the next frame.
    if (gcb.DisposalMode == DISPOSE_BACKGROUND) {
      canvas.clear(area);
    } else if (gcb.DisposalMode == DISPOSE_PREVIOUS) {
      canvas.restore(area, before);
    }
  }
  DGifCloseFile(gif, &error);
  return result;
}

UIImageCodec::Bytes UIImageCodec::encodePNG(cairo_surface_t* surface) {
  Bytes out;
  // A failed write may leave part of a PNG behind, so the caller gets empty bytes instead.
  if (cairo_surface_write_to_png_stream(surface, appendToBytes, &out) != CAIRO_STATUS_SUCCESS) out.clear();
  return out;
}

UIImageCodec::Bytes UIImageCodec::encodeJPEG(cairo_surface_t* surface, double quality) {
  cairo_surface_flush(surface);
  int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  if (w <= 0 || h <= 0) return {};
  std::vector<uint8_t> rgb = rgbRows(surface, w, h);
  jpeg_compress_struct info{};
  JpegError error{};
  info.err = jpeg_std_error(&error.mgr);
  error.mgr.error_exit = jpegFail;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  if (setjmp(error.jump)) {
    jpeg_destroy_compress(&info);
    free(buffer);
    return {};
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = w;
  info.image_height = h;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  // Maps 0 to 1 onto libjpeg's 0 to 100: 0.856 gives 86 and anything above 1 gives 100. It must
  // follow jpeg_set_defaults, which would reset the tables.
  jpeg_set_quality(&info, static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100)), TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = &rgb[size_t(info.next_scanline) * w * 3];
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // libjpeg allocated the buffer with malloc, so it is copied and then freed here.
  Bytes out(buffer, buffer + size);
  free(buffer);
  return out;
}

}  // namespace oskit::ui
