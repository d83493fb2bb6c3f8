/*
 * Decodes an image file through stb_image, whose implementation is compiled with internal linkage
 * here, and copies the pixels into the struct's own vector.
 */
#include "support/Png.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace support {

bool Png::Load(const std::filesystem::path& p) {
    int n = 0;
    // The 4 forces four channels per pixel, so n, the file's own count, goes unused.
    unsigned char* data = stbi_load(p.c_str(), &width, &height, &n, 4);
    if (!data) {
        width = height = 0;
        rgba.clear();
        return false;
    }
    rgba.assign(data, data + size_t(width) * size_t(height) * 4u);
    stbi_image_free(data);
    return true;
}

} // namespace support
