#include "oskit/ui/UIImageCodec.h"

#include "oskit/ui/GifLayout.h"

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

bool sizeAcceptable(int64_t w, int64_t h) { return w > 0 && h > 0 && w * h <= UIImageCodec::kMaxPixels; }

uint32_t premultiplied(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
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
      auto un = [a](unsigned c) { return a ? static_cast<uint8_t>(std::min(255u, (c * 255 + a / 2) / a)) : 0; };
      uint8_t* out = &rgb[(size_t(y) * w + x) * 3];
      out[0] = un((p >> 16) & 0xFF);
      out[1] = un((p >> 8) & 0xFF);
      out[2] = un(p & 0xFF);
    }
  }
  return rgb;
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

struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

void jpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
void jpegQuiet(j_common_ptr, int) {}
}  // namespace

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

int UIImageCodec::jpegExifOrientation(const Bytes& data) {
  // Every offset and length comes from the file: each read is checked against the end.
  auto be16 = [&](size_t at) { return (data[at] << 8) | data[at + 1]; };
  size_t at = 2;
  while (at + 4 <= data.size() && data[at] == 0xFF) {
    int marker = data[at + 1];
    size_t length = be16(at + 2);
    if (marker == 0xDA || marker == 0xD9 || length < 2 || at + 2 + length > data.size()) return 1;
    size_t body = at + 4, end = at + 2 + length;
    if (marker == 0xE1 && end - body >= 14 && std::memcmp(&data[body], "Exif\0\0", 6) == 0) {
      size_t tiff = body + 6;
      bool little = data[tiff] == 'I' && data[tiff + 1] == 'I';
      if (!little && !(data[tiff] == 'M' && data[tiff + 1] == 'M')) return 1;
      auto u16 = [&](size_t p) -> uint32_t { return little ? data[p] | (data[p + 1] << 8) : be16(p); };
      auto u32 = [&](size_t p) -> uint32_t {
        return little ? u16(p) | (u16(p + 2) << 16) : (u16(p) << 16) | u16(p + 2);
      };
      uint64_t ifd = tiff + uint64_t(u32(tiff + 4));
      if (ifd + 2 > end) return 1;
      uint32_t entries = u16(ifd);
      for (uint32_t i = 0; i < entries && ifd + 2 + 12 * (i + 1) <= end; ++i) {
        size_t entry = ifd + 2 + 12 * i;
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
  if (!sizeAcceptable(be32(16), be32(20))) return nullptr;
  ReadCursor cursor{&data};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(readFromBytes, &cursor);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  if (cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32) {
    // One pixel format for every picture keeps the drawing and pixel reading code simple.
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(argb);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    s = argb;
  }
  return s;
}

cairo_surface_t* UIImageCodec::decodeJPEG(const Bytes& data) {
  jpeg_decompress_struct info{};
  JpegError error{};
  info.err = jpeg_std_error(&error.mgr);
  error.mgr.error_exit = jpegFail;
  error.mgr.emit_message = jpegQuiet;
  cairo_surface_t* volatile surface = nullptr;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    if (surface) cairo_surface_destroy(surface);
    return nullptr;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
  jpeg_read_header(&info, TRUE);
  if (!sizeAcceptable(info.image_width, info.image_height)) {
    jpeg_destroy_decompress(&info);
    return nullptr;
  }
  info.out_color_space = JCS_EXT_BGRA;  // matches cairo's little-endian ARGB32 words, opaque
  jpeg_start_decompress(&info);
  surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, info.output_width, info.output_height);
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
  uint8_t* rgba = WebPDecodeRGBA(data.data(), data.size(), &w, &h);
  if (!rgba) return nullptr;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_surface_flush(s);
  for (int y = 0; y < h; ++y) {
    uint32_t* row = rowOf(s, y);
    const uint8_t* in = rgba + size_t(y) * w * 4;
    for (int x = 0; x < w; ++x) row[x] = premultiplied(in[4 * x], in[4 * x + 1], in[4 * x + 2], in[4 * x + 3]);
  }
  WebPFree(rgba);
  cairo_surface_mark_dirty(s);
  return s;
}

UIImageCodec::Decoded UIImageCodec::decodeGIF(const Bytes& data) {
  Decoded result;
  // Every frame becomes a canvas of its own and the reader holds each frame's pixels: both are
  // bounded before anything is decoded.
  const auto layout = GifLayout::scan(data);
  if (!layout || layout->decodedPixels() > kMaxPixels || layout->framePixels > kMaxPixels) return result;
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
  int w = gif->SWidth, h = gif->SHeight;
  if (!sizeAcceptable(w, h) || DGifSlurp(gif) != GIF_OK || gif->ImageCount == 0) {
    DGifCloseFile(gif, &error);
    return result;
  }
  // Frames are composed onto a canvas the size of the logical screen, honouring disposal.
  std::vector<uint32_t> canvas(size_t(w) * h, 0);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& frame = gif->SavedImages[i];
    GraphicsControlBlock gcb{};
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, i, &gcb);
    const ColorMapObject* map = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
    std::vector<uint32_t> before = canvas;
    const GifImageDesc& d = frame.ImageDesc;
    if (map) {
      for (int y = 0; y < d.Height; ++y) {
        for (int x = 0; x < d.Width; ++x) {
          int cx = d.Left + x, cy = d.Top + y;
          if (cx < 0 || cy < 0 || cx >= w || cy >= h) continue;
          int index = frame.RasterBits[size_t(y) * d.Width + x];
          if (index == gcb.TransparentColor || index >= map->ColorCount) continue;
          const GifColorType& c = map->Colors[index];
          canvas[size_t(cy) * w + cx] = premultiplied(c.Red, c.Green, c.Blue, 255);
        }
      }
    }
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_flush(s);
    for (int y = 0; y < h; ++y) std::memcpy(rowOf(s, y), &canvas[size_t(y) * w], size_t(w) * 4);
    cairo_surface_mark_dirty(s);
    result.frames.push_back(s);
    result.duration += (gcb.DelayTime > 0 ? gcb.DelayTime : 10) / 100.0;
    if (gcb.DisposalMode == DISPOSE_BACKGROUND) {
      for (int y = std::max(0, d.Top); y < std::min(h, d.Top + d.Height); ++y)
        for (int x = std::max(0, d.Left); x < std::min(w, d.Left + d.Width); ++x) canvas[size_t(y) * w + x] = 0;
    } else if (gcb.DisposalMode == DISPOSE_PREVIOUS) {
      canvas = std::move(before);
    }
  }
  DGifCloseFile(gif, &error);
  return result;
}

UIImageCodec::Bytes UIImageCodec::encodePNG(cairo_surface_t* surface) {
  Bytes out;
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
  jpeg_set_quality(&info, static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100)), TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = &rgb[size_t(info.next_scanline) * w * 3];
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  Bytes out(buffer, buffer + size);
  free(buffer);
  return out;
}

}  // namespace oskit::ui
