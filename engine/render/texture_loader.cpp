/*
 * Decodes image bytes with stb_image into a four-channel texture, or logs the reason and returns
 * null.
 */
#include "engine/render/texture_loader.h"

#include <stb_image.h>

#include "engine/core/log.h"

namespace qv {

std::shared_ptr<Texture> DecodePng(const std::string& bytes, const std::string& file) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                          int(bytes.size()), &w, &h, &channels, 4);
    if (!data) {
        Log::Error(file, ": not a readable image (", stbi_failure_reason(), ")");
        return nullptr;
    }
    // Four channels were requested, so w x h x 4 holds whatever the file stores. The copy lets
    // stb_image's buffer go back through its own free function.
    std::vector<uint8_t> pixels(data, data + size_t(w) * size_t(h) * 4);
    stbi_image_free(data);
    return Texture::FromPixels(w, h, std::move(pixels));
}

}  // namespace qv
