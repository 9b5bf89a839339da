/*
 * Writes and reads 8-bit RGB images through libpng's simplified png_image interface. A Frame is
 * first unpacked by ToRgb and then takes the same path as an RgbImage.
 */
#include "platform/png_file.h"

#include <png.h>

#include <cstring>

namespace platform {

bool WritePng(const std::string& path, const RgbImage& image, std::string* error)
{
    // libpng is given no buffer length, so the size must match exactly or it would read past the
    // end of `rgb`.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgb.size() != static_cast<std::size_t>(image.width) * image.height * 3) {
        if (error) *error = "no image to write";
        return false;
    }
    png_image png;
    // The simplified interface requires a zeroed structure with the version set before its first
    // call.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    // A row stride of 0 means tightly packed rows.
    const int ok = png_image_write_to_file(&png, path.c_str(), 0, image.rgb.data(), 0, nullptr);
    if (!ok) {
        if (error) *error = std::string("cannot write ") + path + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    return true;
}

bool WritePng(const std::string& path, const Frame& frame, std::string* error)
{
    if (frame.Empty()) {
        if (error) *error = "no frame to write";
        return false;
    }
    return WritePng(path, RgbImage{frame.width, frame.height, frame.ToRgb()}, error);
}

bool ReadPng(const std::string& path, RgbImage& out, std::string* error)
{
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        if (error) *error = std::string("cannot read ") + path + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    // Set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which depends on it.
    png.format = PNG_FORMAT_RGB;
    out.width = static_cast<int>(png.width);
    out.height = static_cast<int>(png.height);
    out.rgb.assign(PNG_IMAGE_SIZE(png), 0);
    if (!png_image_finish_read(&png, nullptr, out.rgb.data(), 0, nullptr)) {
        if (error) *error = std::string("cannot read ") + path + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    return true;
}

}  // namespace platform
