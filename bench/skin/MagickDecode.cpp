/*
 * Wraps ImageMagick so that the benchmark can start it once and decode an in-memory picture into
 * BGRA bytes, turning any Magick exception into a pixel count of 0.
 */
#include "MagickDecode.h"

#include <Magick++.h>

void MagickStart(const char* argv0) {
    Magick::InitializeMagick(argv0);
}

std::size_t MagickDecodeToBgra(const std::string& file, std::vector<unsigned char>& pixels) {
    try {
        Magick::Blob blob(file.data(), file.size());
        Magick::Image image;
        image.read(blob);
        const std::size_t w = image.columns(), h = image.rows();
        pixels.resize(w * h * 4);
        image.write(0, 0, w, h, "BGRA", Magick::CharPixel, pixels.data());
        return w * h;
    } catch (const Magick::Exception&) {
        return 0;
    }
}
