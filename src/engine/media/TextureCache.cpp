/*
 * Maps asset names to textures, each entry holding one reference, so a name keeps giving the same
 * object until its entry is removed.
 */
#include "engine/media/TextureCache.h"

#include "engine/media/FileUtils.h"

namespace eng {

TextureCache* TextureCache::getInstance() {
    // Never destroyed, like the director that hands it out: textures may be released at exit.
    static auto* cache = new TextureCache();
    return cache;
}

Texture2D* TextureCache::addImage(const std::string& name) {
    auto found = textures_.find(name);
    if (found != textures_.end()) {
        // A hit skips createFromFile(), which would have noted the request, so it is noted here.
        FileUtils::getInstance()->noteRequest(name);
        return found->second.get();
    }
    Texture2D* texture = Texture2D::createFromFile(name);
    // Failures are not stored, so the next call for this name tries the file again.
    if (!texture) return nullptr;
    textures_.emplace(name, texture);
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& name) const {
    auto found = textures_.find(name);
    return found == textures_.end() ? nullptr : found->second.get();
}

void TextureCache::removeTexture(const std::string& name) { textures_.erase(name); }

void TextureCache::removeUnusedTextures() {
    // Counts the call even when nothing is dropped.
    ++purges_;
    std::erase_if(textures_, [](const auto& entry) { return entry.second->referenceCount() == 1; });
}

void TextureCache::removeAllTextures() { textures_.clear(); }

std::size_t TextureCache::count() const { return textures_.size(); }

}  // namespace eng
