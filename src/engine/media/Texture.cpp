/*
 * Loads a picture in two stages: creation reads the size and submits a decode ahead, and
 * pixelsRGBA() later takes that result or decodes on the spot. releasePixels() resets this state
 * so the cycle can repeat from the file. Separately, destructors record texture ids in a
 * mutex-guarded list while at least one watcher is registered, and takeDestroyedIds() empties it.
 */
#include "engine/media/Texture.h"

#include <mutex>
#include <utility>

#include <stb_image.h>

#include "engine/base/Log.h"
#include "engine/media/FileUtils.h"
#include "engine/media/PictureDecoder.h"

namespace eng {

namespace {
// Counts from 1, so the member's default of 0 never matches a texture made by createFromFile().
std::uint64_t nextTextureId() {
    static std::uint64_t last = 0;
    return ++last;
}

// A file that exists but is no picture would otherwise be reported on every sprite made from it.
void logUnreadableOnce(const std::string& name, const char* what) {
    if (FileUtils::getInstance()->noteUnreadable(name)) warn("media", "%s %s", what, name.c_str());
}
}  // namespace

// --- Texture2D ---

Texture2D* Texture2D::createFromFile(const std::string& name) {
    FileUtils* files = FileUtils::getInstance();
    if (!files->noteRequest(name)) return nullptr;
    const std::string path = files->fullPathFor(name);
    int width = 0, height = 0, channels = 0;
    // stbi_info parses only the header, so no pixels are decoded here.
    if (!stbi_info(path.c_str(), &width, &height, &channels) || width <= 0 || height <= 0) {
        logUnreadableOnce(name, "unreadable picture");
        return nullptr;
    }
    auto* texture = new Texture2D();
    texture->name_ = name;
    texture->path_ = path;
    texture->width_ = width;
    texture->height_ = height;
    texture->id_ = nextTextureId();
    texture->ahead_ = PictureDecoder::submit(path);
    texture->autorelease();
    return texture;
}

namespace {
std::mutex gDestroyedLock;
std::vector<std::uint64_t> gDestroyed;
int gWatchers = 0;
}  // namespace

Texture2D::~Texture2D() {
    std::lock_guard<std::mutex> hold(gDestroyedLock);
    if (gWatchers > 0) gDestroyed.push_back(id_);
}

std::vector<std::uint64_t> Texture2D::takeDestroyedIds() {
    std::lock_guard<std::mutex> hold(gDestroyedLock);
    // The exchange leaves an empty list behind, so each recorded id is handed out once.
    return std::exchange(gDestroyed, {});
}

void Texture2D::watchDestroyed(bool watching) {
    std::lock_guard<std::mutex> hold(gDestroyedLock);
    // Watchers are counted: with two registered, one stopping leaves 1 and the list stays; the
    // second brings 0 and clears it. A surplus stop is clamped back to 0.
    gWatchers += watching ? 1 : -1;
    if (gWatchers <= 0) {
        gWatchers = 0;
        gDestroyed.clear();
    }
}

const std::uint8_t* Texture2D::pixelsRGBA() const {
    if (!decoded_) {
        // Set before the attempt, so a failure is remembered: later calls return null without
        // decoding again until releasePixels() clears the flag.
        decoded_ = true;
        int width = 0, height = 0;
        DecodedPixels pixels;
        const std::shared_ptr<DecodedPicture> ahead = std::move(ahead_);
        if (!ahead || !PictureDecoder::take(*ahead, pixels, width, height))
            pixels = PictureDecoder::decodeNow(path_, width, height);
        if (!pixels) {
            logUnreadableOnce(name_, "undecodable picture");
        } else if (width != width_ || height != height_) {
            // The size is what layout already used; pixels of another size would be drawn wrong.
            logUnreadableOnce(name_, "picture changed size on disk");
        } else {
            pixels_ = std::move(pixels);
        }
    }
    return pixels_.get();
}

void Texture2D::releasePixels() const {
    // Pointers returned earlier by pixelsRGBA() dangle after this.
    pixels_.reset();
    ahead_.reset();
    decoded_ = false;
}

}  // namespace eng
