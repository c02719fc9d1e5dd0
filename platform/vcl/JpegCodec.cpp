#include "platform/vcl/JpegCodec_p.h"

// clang-format off
#include <cstdio>   // jpeglib.h needs FILE and size_t first
#include <jpeglib.h>
// clang-format on

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <string>

namespace kovren::vcl {

namespace {

// libjpeg reports fatal errors through error_exit, which must not return:
// it jumps back to the calling function. Between setjmp and the jump only
// trivially destructible locals live (plain pointers freed by hand).
struct ErrorMgr {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr c) {
  auto* e = reinterpret_cast<ErrorMgr*>(c->err);
  (*c->err->format_message)(c, e->message);
  std::longjmp(e->jump, 1);
}

void OnMessage(j_common_ptr, int) {}  // warnings are not printed

constexpr unsigned kJpegMaxSide = 32768;
// The full-size image as R, G, B bytes; also the most libjpeg may take for
// its own buffers (whole-image coefficients of progressive files).
constexpr uint64_t kJpegMaxImageBytes = uint64_t(256) << 20;

// The declared size against the cap and, for sequential Huffman-coded
// files, against the bytes held: every 8 x 8 block of every component
// takes at least two bits (a DC code and an end-of-block code), so a
// header cannot claim a picture its data could never hold. Progressive and
// arithmetic-coded files can code runs of empty blocks in a few bits: for
// them only the cap applies. False with the reason in `msg`.
bool DeclaredSizeAllowed(const jpeg_decompress_struct& cinfo, size_t n, char* msg) {
  unsigned w = cinfo.image_width, h = cinfo.image_height;
  if (w > kJpegMaxSide || h > kJpegMaxSide || uint64_t(w) * h * 3 > kJpegMaxImageBytes) {
    std::snprintf(msg, JMSG_LENGTH_MAX, "image of %ux%u pixels is too large (at most %llu bytes)", w, h,
                  static_cast<unsigned long long>(kJpegMaxImageBytes));
    return false;
  }
  if (cinfo.progressive_mode || cinfo.arith_code) return true;
  uint64_t blocks = 0;
  for (int c = 0; c < cinfo.num_components; ++c)
    blocks += uint64_t(cinfo.comp_info[c].width_in_blocks) * cinfo.comp_info[c].height_in_blocks;
  uint64_t least = (blocks * 2 + 7) / 8;
  if (n < least) {
    std::snprintf(msg, JMSG_LENGTH_MAX, "%zu bytes cannot hold an image of %ux%u pixels (%llu needed)", n,
                  w, h, static_cast<unsigned long long>(least));
    return false;
  }
  return true;
}

bool EncodeC(const uint8_t* rgb, int w, int h, int quality, bool gray, bool progressive,
             unsigned char** out, unsigned long* outSize, char* msg) {
  jpeg_compress_struct cinfo;
  ErrorMgr err;
  unsigned char* volatile rowBuf = nullptr;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = OnError;
  err.pub.emit_message = OnMessage;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    std::free(rowBuf);
    std::free(*out);
    *out = nullptr;
    std::memcpy(msg, err.message, JMSG_LENGTH_MAX);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, out, outSize);
  cinfo.image_width = static_cast<JDIMENSION>(w);
  cinfo.image_height = static_cast<JDIMENSION>(h);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  if (gray) jpeg_set_colorspace(&cinfo, JCS_GRAYSCALE);
  jpeg_set_quality(&cinfo, quality, TRUE);
  if (progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(rgb + size_t(cinfo.next_scanline) * size_t(w) * 3);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

bool DecodeC(const uint8_t* data, size_t n, int scaleDenom, bool gray, int* w, int* h,
             unsigned char** out, char* msg) {
  jpeg_decompress_struct cinfo;
  ErrorMgr err;
  unsigned char* volatile buf = nullptr;
  unsigned char* volatile line = nullptr;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = OnError;
  err.pub.emit_message = OnMessage;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    std::free(buf);
    std::free(line);
    std::memcpy(msg, err.message, JMSG_LENGTH_MAX);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(n));
  cinfo.mem->max_memory_to_use = static_cast<long>(kJpegMaxImageBytes);
  jpeg_read_header(&cinfo, TRUE);
  if (!DeclaredSizeAllowed(cinfo, n, msg)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  cinfo.scale_num = 1;
  cinfo.scale_denom = static_cast<unsigned>(scaleDenom);
  cinfo.out_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_start_decompress(&cinfo);
  unsigned ow = cinfo.output_width, oh = cinfo.output_height;
  int comps = cinfo.output_components;
  buf = static_cast<unsigned char*>(std::malloc(size_t(ow) * oh * 3 + 1));
  line = static_cast<unsigned char*>(std::malloc(size_t(ow) * size_t(comps) + 1));
  if (!buf || !line) {
    std::snprintf(msg, JMSG_LENGTH_MAX, "out of memory");
    jpeg_destroy_decompress(&cinfo);
    std::free(buf);
    std::free(line);
    return false;
  }
  while (cinfo.output_scanline < oh) {
    unsigned y = cinfo.output_scanline;
    JSAMPROW row = line;
    jpeg_read_scanlines(&cinfo, &row, 1);
    unsigned char* d = buf + size_t(y) * ow * 3;
    for (unsigned x = 0; x < ow; ++x) {
      if (comps == 1) {
        d[3 * x] = d[3 * x + 1] = d[3 * x + 2] = line[x];
      } else {
        d[3 * x] = line[comps * x];
        d[3 * x + 1] = line[comps * x + 1];
        d[3 * x + 2] = line[comps * x + 2];
      }
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  std::free(line);
  *w = static_cast<int>(ow);
  *h = static_cast<int>(oh);
  *out = buf;
  return true;
}

}  // namespace

util::Result<std::vector<uint8_t>> EncodeJpeg(const RgbImage& image, int quality, bool grayscale,
                                             bool progressive) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgb.size() < size_t(image.width) * size_t(image.height) * 3)
    return util::MakeError("JPEG: no image to compress");
  unsigned char* out = nullptr;
  unsigned long size = 0;
  char msg[JMSG_LENGTH_MAX] = {};
  if (!EncodeC(image.rgb.data(), image.width, image.height, quality < 1 ? 1 : quality > 100 ? 100 : quality,
               grayscale, progressive, &out, &size, msg))
    return util::MakeError(std::string("JPEG: ") + msg);
  std::vector<uint8_t> bytes(out, out + size);
  std::free(out);
  return bytes;
}

util::Result<RgbImage> DecodeJpeg(std::span<const uint8_t> data, int scaleDenom, bool grayscale) {
  if (data.empty()) return util::MakeError("JPEG: no data");
  unsigned char* buf = nullptr;
  int w = 0, h = 0;
  char msg[JMSG_LENGTH_MAX] = {};
  if (!DecodeC(data.data(), data.size(), scaleDenom, grayscale, &w, &h, &buf, msg))
    return util::MakeError(std::string("JPEG: ") + msg);
  RgbImage img;
  img.width = w;
  img.height = h;
  img.rgb.assign(buf, buf + size_t(w) * size_t(h) * 3);
  std::free(buf);
  return img;
}

}  // namespace kovren::vcl
