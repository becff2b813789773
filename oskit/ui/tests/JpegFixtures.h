#pragma once
// JPEG pictures for the decoder's tests and benchmarks: written by libjpeg itself, then given the
// sizes or scans a hostile sender would give them.
#include <cstdio>  // jpeglib.h needs FILE
#include <cstdlib>
#include <jpeglib.h>

#include <vector>

namespace jpegfixtures {

using Bytes = std::vector<uint8_t>;

// A picture of one colour, written by libjpeg itself.
inline Bytes jpegOf(int width, int height, bool progressive) {
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(size_t(width) * 3);
  for (int x = 0; x < width; ++x) {
    row[3 * x] = 0x1B;
    row[3 * x + 1] = 0x6A;
    row[3 * x + 2] = 0xCD;
  }
  while (info.next_scanline < info.image_height) {
    JSAMPROW rows = row.data();
    jpeg_write_scanlines(&info, &rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

// The same picture with the size in its frame header replaced: the decoder believes the header,
// the file stays as small as it was.
inline Bytes withJpegSize(Bytes jpeg, int width, int height) {
  for (size_t at = 2; at + 9 < jpeg.size(); at += 2 + ((jpeg[at + 2] << 8) | jpeg[at + 3])) {
    if (jpeg[at + 1] == 0xC0 || jpeg[at + 1] == 0xC2) {
      jpeg[at + 5] = uint8_t(height >> 8);
      jpeg[at + 6] = uint8_t(height);
      jpeg[at + 7] = uint8_t(width >> 8);
      jpeg[at + 8] = uint8_t(width);
      return jpeg;
    }
  }
  std::abort();  // libjpeg always writes one
}

// The picture with its last scan sent `times` more times before its end. Inside a scan's data a
// 0xFF byte is always followed by 0 or a restart marker, so the last FF DA starts the last scan.
inline Bytes withLastScanRepeated(const Bytes& jpeg, int times) {
  size_t last = 0;
  for (size_t at = 0; at + 1 < jpeg.size(); ++at)
    if (jpeg[at] == 0xFF && jpeg[at + 1] == 0xDA) last = at;
  const Bytes scan(jpeg.begin() + last, jpeg.end() - 2);
  Bytes out(jpeg.begin(), jpeg.end() - 2);
  for (int i = 0; i < times; ++i) out.insert(out.end(), scan.begin(), scan.end());
  out.insert(out.end(), {0xFF, 0xD9});
  return out;
}

}  // namespace jpegfixtures
