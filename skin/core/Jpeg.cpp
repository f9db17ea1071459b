// JPEG decoding and encoding with libjpeg. The library's fatal errors jump back
// here through longjmp, so a corrupt picture is an error value, never an exit.
#include "skin/core/SkinImage.h"

#include "app/core/Bitmap.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace lino {

namespace {

// pub is the first member, so the jpeg_error_mgr pointer that libjpeg hands to the callbacks can
// be cast back to the whole struct; message keeps the formatted text until the setjmp branch turns
// it into the error string.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default error_exit: it formats the library's message into the ErrorManager,
// then jumps back to the setjmp of the running decode or encode, which destroys the struct and
// reports the text.
[[noreturn]] void onFatalError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings and trace messages are dropped; only fatal errors reach the caller.
void onMessage(j_common_ptr, int) {}

// Progressive files with thousands of scans take very long to decode; real
// pictures have a few dozen at most.
constexpr int MaxScans = 1000;

// Called by libjpeg while decoding; once the scan counter passes MaxScans, it aborts through the
// same jump as a fatal error, with its own message.
void onProgress(j_common_ptr cinfo) {
    if (cinfo->is_decompressor) {
        auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
        if (d->input_scan_number > MaxScans) {
            auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
            qstrncpy(err->message, "Too many scans in progressive JPEG", sizeof err->message);
            std::longjmp(err->jump, 1);
        }
    }
}

void setError(QString* error, const char* text) {
    if (error)
        *error = QString::fromLocal8Bit(text);
}

} // namespace

// Returns a null image and sets *error (when error is given) on empty data, oversized headers,
// failed allocation or any libjpeg fatal error.
QImage DecodeSkinJpeg(const QByteArray& data, QString* error) {
    if (data.isEmpty()) {
        setError(error, "Empty JPEG data");
        return {};
    }
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    jpeg_progress_mgr progress{};
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = onFatalError;
    err.pub.emit_message = onMessage;
    // Everything the jump can skip lives outside this frame or is trivially destructible.
    QImage* volatile result = nullptr;
    // The first call returns 0; a longjmp from the callbacks returns here with 1. result is still
    // null when the jump happens before allocation, and deleting null does nothing.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        delete result;
        setError(error, err.message);
        return {};
    }
    jpeg_create_decompress(&cinfo);
    progress.progress_monitor = onProgress;
    cinfo.progress = &progress;
    // Caps the memory that libjpeg's memory manager may use at 512 MiB.
    cinfo.mem->max_memory_to_use = 512L * 1024 * 1024;
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(data.constData()),
                 (unsigned long)data.size());
    jpeg_read_header(&cinfo, TRUE);
    // The size is checked after the header and before jpeg_start_decompress, so an oversized
    // picture is rejected before any pixel buffer is allocated.
    if (cinfo.image_width > unsigned(MaxSkinDimension) || cinfo.image_height > unsigned(MaxSkinDimension)) {
        jpeg_destroy_decompress(&cinfo);
        setError(error, "JPEG picture is too large");
        return {};
    }
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    // CMYK and YCCK come out as four CMYK bytes that the loop below converts; every other colour
    // space is written as BGRA bytes straight into the image rows.
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    jpeg_start_decompress(&cinfo);
    result = new QImage(int(cinfo.output_width), int(cinfo.output_height), BitmapFormat);
    if (result->isNull()) {
        jpeg_destroy_decompress(&cinfo);
        delete result;
        setError(error, "Not enough memory for the JPEG picture");
        return {};
    }
    // Adobe writes CMYK inverted; the marker tells.
    const bool inverted = cinfo.saw_Adobe_marker;
    // Each call decodes one scanline directly into the matching row of the image.
    while (cinfo.output_scanline < cinfo.output_height) {
        uchar* line = result->scanLine(int(cinfo.output_scanline));
        JSAMPROW row = line;
        jpeg_read_scanlines(&cinfo, &row, 1);
        if (cmyk) {
            auto* px = reinterpret_cast<QRgb*>(line);
            for (int x = 0; x < result->width(); ++x) {
                int c = line[4 * x], m = line[4 * x + 1], y = line[4 * x + 2], k = line[4 * x + 3];
                if (!inverted) {
                    c = 255 - c;
                    m = 255 - m;
                    y = 255 - y;
                    k = 255 - k;
                }
                // Each channel is the ink-free value scaled by the ink-free black: for example,
                // c=255 and k=128 give red 255*128/255 = 128, and c=0 gives red 0 whatever k is.
                px[x] = qRgb(c * k / 255, m * k / 255, y * k / 255);
            }
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    // Moves the pixels out of the heap image so that the pointer can be freed.
    QImage out = std::move(*result);
    delete result;
    return out;
}

// Returns the JPEG bytes, or an empty array and *error on a null picture or a libjpeg fatal error;
// quality is clamped to 1..100.
QByteArray EncodeSkinJpeg(const QImage& image, int quality, QString* error) {
    if (image.isNull()) {
        setError(error, "Empty picture");
        return {};
    }
    // RGB32 gives four bytes per pixel, which the encoder reads as BGRX with input_components 4.
    const QImage src = image.convertToFormat(QImage::Format_RGB32);
    jpeg_compress_struct cinfo{};
    ErrorManager err{};
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = onFatalError;
    err.pub.emit_message = onMessage;
    // libjpeg writes these through their addresses, so they stay valid after a jump.
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(buf);
        setError(error, err.message);
        return {};
    }
    jpeg_create_compress(&cinfo);
    // jpeg_mem_dest allocates and grows buf itself; both the success path and the error path
    // release it with std::free.
    jpeg_mem_dest(&cinfo, &buf, &size);
    cinfo.image_width = JDIMENSION(src.width());
    cinfo.image_height = JDIMENSION(src.height());
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, std::clamp(quality, 1, 100), TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<uchar*>(src.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    // The bytes are copied into the QByteArray before the buffer is freed.
    QByteArray out(reinterpret_cast<const char*>(buf), qsizetype(size));
    jpeg_destroy_compress(&cinfo);
    std::free(buf);
    return out;
}

// Appends CR LF to the text before decoding it as JPEG.
QImage LoadJpegFromText(const QByteArray& text) {
    return DecodeSkinJpeg(text + "\r\n");
}

} // namespace lino
