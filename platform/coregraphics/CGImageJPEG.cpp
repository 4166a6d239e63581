// JPEG through libjpeg-turbo. libjpeg reports an error by calling its error exit, which must not
// return: ours jumps back (longjmp) to the function that armed the jump. Each such function
// below arms the jump itself and keeps only trivially destructible locals, so the jump skips
// no destructor; the state libjpeg changes lives in the caller's object, not in those locals.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "coregraphics/CGImageCodec.h"

namespace {

struct JPEGError {
    jpeg_error_mgr manager;  // first, so that libjpeg's pointer to it is a pointer to this
    std::jmp_buf jump;
};

[[noreturn]] void failJPEG(j_common_ptr info) { std::longjmp(reinterpret_cast<JPEGError*>(info->err)->jump, 1); }

// libjpeg warns about damaged data (a truncated file, a broken segment) and goes on with made-up
// pixels; a damaged file is refused here instead. Trace messages are ignored.
void onJPEGMessage(j_common_ptr info, int level) {
    if (level < 0) {
        failJPEG(info);
    }
}

void ignoreJPEGOutput(j_common_ptr) {}

jpeg_error_mgr* installErrorHandling(JPEGError& error) {
    jpeg_std_error(&error.manager);
    error.manager.error_exit = failJPEG;
    error.manager.emit_message = onJPEGMessage;
    error.manager.output_message = ignoreJPEGOutput;
    return &error.manager;
}

struct JPEGDecoder {
    jpeg_decompress_struct info{};
    JPEGError error{};

    JPEGDecoder() { info.err = installErrorHandling(error); }
    // Safe on a struct that creation never reached or left half made.
    ~JPEGDecoder() { jpeg_destroy_decompress(&info); }
    JPEGDecoder(const JPEGDecoder&) = delete;
    JPEGDecoder& operator=(const JPEGDecoder&) = delete;
};

bool readHeader(JPEGDecoder& decoder, const std::uint8_t* data, std::size_t size) {
    if (setjmp(decoder.error.jump)) {
        return false;
    }
    jpeg_create_decompress(&decoder.info);
    jpeg_mem_src(&decoder.info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&decoder.info, TRUE) != JPEG_HEADER_OK) {
        return false;
    }
    decoder.info.out_color_space = JCS_EXT_BGRA;
    return true;
}

bool readPixels(JPEGDecoder& decoder, std::uint8_t* pixels, std::size_t rowBytes) {
    if (setjmp(decoder.error.jump)) {
        return false;
    }
    jpeg_start_decompress(&decoder.info);
    if (decoder.info.output_components != 4 || decoder.info.output_width != decoder.info.image_width ||
        decoder.info.output_height != decoder.info.image_height) {
        return false;
    }
    while (decoder.info.output_scanline < decoder.info.output_height) {
        JSAMPROW row = pixels + std::size_t{decoder.info.output_scanline} * rowBytes;
        jpeg_read_scanlines(&decoder.info, &row, 1);
    }
    jpeg_finish_decompress(&decoder.info);
    return true;
}

// Collects the compressed bytes in a vector, a chunk at a time.
struct JPEGEncoder {
    jpeg_compress_struct info{};
    JPEGError error{};
    jpeg_destination_mgr destination{};
    std::array<JOCTET, 16384> chunk{};
    std::vector<std::uint8_t> file;

    JPEGEncoder() {
        info.err = installErrorHandling(error);
        destination.init_destination = [](j_compress_ptr compress) { encoder(compress).restartChunk(); };
        destination.empty_output_buffer = [](j_compress_ptr compress) -> boolean {
            JPEGEncoder& self = encoder(compress);
            if (!self.keep(self.chunk.size())) {
                failJPEG(reinterpret_cast<j_common_ptr>(compress));
            }
            self.restartChunk();
            return TRUE;
        };
        destination.term_destination = [](j_compress_ptr compress) {
            JPEGEncoder& self = encoder(compress);
            if (!self.keep(self.chunk.size() - self.destination.free_in_buffer)) {
                failJPEG(reinterpret_cast<j_common_ptr>(compress));
            }
        };
    }
    ~JPEGEncoder() { jpeg_destroy_compress(&info); }
    JPEGEncoder(const JPEGEncoder&) = delete;
    JPEGEncoder& operator=(const JPEGEncoder&) = delete;

    static JPEGEncoder& encoder(j_compress_ptr compress) { return *static_cast<JPEGEncoder*>(compress->client_data); }

    void restartChunk() {
        destination.next_output_byte = chunk.data();
        destination.free_in_buffer = chunk.size();
    }
    // Appends the first `count` bytes of the chunk; false when memory runs out.
    bool keep(std::size_t count) {
        try {
            file.insert(file.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(count));
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
};

bool writeJPEG(JPEGEncoder& encoder, const CGImage& image, int quality) {
    if (setjmp(encoder.error.jump)) {
        return false;
    }
    jpeg_create_compress(&encoder.info);
    encoder.info.client_data = &encoder;
    encoder.info.dest = &encoder.destination;
    encoder.info.image_width = static_cast<JDIMENSION>(image.width());
    encoder.info.image_height = static_cast<JDIMENSION>(image.height());
    encoder.info.input_components = 4;
    encoder.info.in_color_space = JCS_EXT_BGRA;
    jpeg_set_defaults(&encoder.info);
    jpeg_set_quality(&encoder.info, quality, TRUE);
    jpeg_start_compress(&encoder.info, TRUE);
    while (encoder.info.next_scanline < encoder.info.image_height) {
        // libjpeg only reads the rows it is given.
        JSAMPROW row = const_cast<JSAMPROW>(image.bytes() + std::size_t{encoder.info.next_scanline} * image.bytesPerRow());
        jpeg_write_scanlines(&encoder.info, &row, 1);
    }
    jpeg_finish_compress(&encoder.info);
    return true;
}

}  // namespace

CGImageRef CGImageCreateWithJPEGData(const std::uint8_t* data, std::size_t size) {
    JPEGDecoder decoder;
    if (data == nullptr || !readHeader(decoder, data, size)) {
        return nullptr;
    }
    return CGImageCreateDecoded(decoder.info.image_width, decoder.info.image_height, [&](std::uint8_t* pixels) {
        return readPixels(decoder, pixels, std::size_t{decoder.info.image_width} * 4);
    });
}

std::vector<std::uint8_t> CGImageEncodeJPEG(const CGImage& image, CGFloat quality) {
    if (image.pixelFormat() != kCVPixelFormatType_32BGRA || image.width() > JPEG_MAX_DIMENSION ||
        image.height() > JPEG_MAX_DIMENSION) {
        return {};
    }
    // libjpeg's scale runs from 1 to 100; NaN counts as the lowest quality.
    const CGFloat clamped = quality >= 0 ? std::min<CGFloat>(quality, 1) : 0;
    const int libjpegQuality = std::max(1, static_cast<int>(std::lround(clamped * 100)));
    JPEGEncoder encoder;
    if (!writeJPEG(encoder, image, libjpegQuality)) {
        return {};
    }
    return std::move(encoder.file);
}
