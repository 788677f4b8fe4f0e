#pragma once
// The process' cache of loaded pictures, by asset name.

#include <cstddef>
#include <map>
#include <string>

#include "engine/base/Ref.h"
#include "engine/media/Texture.h"

namespace eng {

/// The cache of loaded pictures, by asset name.
class TextureCache {
public:
    /// The one cache of the process.
    static TextureCache* getInstance();
    /// The picture, loaded on first use; null (logged once) when the file is missing.
    Texture2D* addImage(const std::string& name);
    Texture2D* getTextureForKey(const std::string& name) const;
    /// Drops the cache's hold on the picture `name` (it goes once nothing else holds it); the next
    /// addImage loads it again.
    void removeTexture(const std::string& name);
    /// Drops every texture only the cache still references.
    void removeUnusedTextures();
    void removeAllTextures();
    std::size_t count() const;
    /// How many times `removeUnusedTextures` ran (navigation tests read it).
    unsigned purgeCount() const { return purges_; }

private:
    std::map<std::string, RefPtr<Texture2D>> textures_;
    unsigned purges_ = 0;
};

}  // namespace eng
