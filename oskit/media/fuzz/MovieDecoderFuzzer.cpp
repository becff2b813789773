// libFuzzer entry for the movie player's decoder: the input is written as a movie file and decoded
// to its end, with a seek to the start halfway; every picture must keep within the bounds and
// a refused file must say why.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "oskit/media/MovieDecoder.h"

namespace {

// One file in the temporary folder (TMPDIR) for the whole run, removed when the run ends. The name
// outlives the static destructors, so the removal at exit may still read it.
const std::string& moviePath() {
  static const std::string& path = *[] {
    auto* name = new std::string((std::filesystem::temp_directory_path() / "zul_fuzz_movie_XXXXXX").string());
    const int fd = ::mkstemp(name->data());
    if (fd < 0) std::abort();
    ::close(fd);
    std::atexit([] { std::filesystem::remove(moviePath()); });
    return name;
  }();
  return path;
}

void checkPictures(const std::vector<oskit::media::MoviePicture>& pictures) {
  using oskit::media::MovieDecoder;
  for (const auto& picture : pictures) {
    const std::int64_t width = picture.image->pixelWidth();
    const std::int64_t height = picture.image->pixelHeight();
    if (width > MovieDecoder::kMaxPictureSide || height > MovieDecoder::kMaxPictureSide ||
        width * height > MovieDecoder::kMaxPicturePixels || picture.timeMicros < 0)
      std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::ofstream(moviePath(), std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
  oskit::media::MovieDecoder decoder(moviePath(), true);
  if (!decoder.isOpen()) {
    if (decoder.error().empty()) std::abort();
    return 0;
  }
  std::vector<oskit::media::MoviePicture> pictures;
  std::vector<oskit::media::MovieSound> sound;
  using Step = oskit::media::MovieDecoder::Step;
  auto step = Step::more;
  for (int packet = 0; packet < 4096 && step == Step::more; ++packet) {
    pictures.clear();
    sound.clear();
    step = decoder.decodeNext(pictures, sound);
    checkPictures(pictures);
    if (packet == 64) decoder.seekTo(0);
  }
  if ((step == Step::failed) == decoder.error().empty()) std::abort();
  return 0;
}
