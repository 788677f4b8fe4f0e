#pragma once
// Pictures, sprite-sheet frames, frame animations and where asset files are found.
// Picture sizes come from the real PNG files in every backend (bounding boxes and hit tests
// depend on them); pixels are decoded only when a renderer asks for them.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace eng {

/// Finds asset files by name under one asset folder.
class FileUtils {
public:
    static FileUtils* getInstance();
    /// The folder asset names are relative to.
    void setAssetRoot(const std::string& dir);
    const std::string& getAssetRoot() const;
    /// Full path of an asset name (absolute names pass through).
    std::string fullPathFor(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    /// Every asset name some part of the game asked for since start (or the last clear).
    const std::set<std::string>& requestedNames() const;
    /// Names asked for that did not exist; each is logged once under "media".
    const std::set<std::string>& missingNames() const;
    /// Records a request; logs "missing file <name>" the first time a missing name is asked for. True when it exists.
    bool noteRequest(const std::string& name);
    /// Records a file that exists but cannot be used (no picture, no font); true the first time since the last clear, when the caller logs it.
    bool noteUnreadable(const std::string& name);
    void clearRecords();

private:
    std::string root_;
    std::set<std::string> requested_;
    std::set<std::string> missing_;
    std::set<std::string> unreadable_;
    std::set<std::string> present_;  // names already seen on disk under the current root
};

/// Texture sampling settings.
enum class TexFilter { Linear, Nearest };
enum class TexWrap { Clamp, Repeat };
struct TexParams {
    TexFilter minFilter = TexFilter::Linear;
    TexFilter magFilter = TexFilter::Linear;
    TexWrap wrapS = TexWrap::Clamp;
    TexWrap wrapT = TexWrap::Clamp;
};

/// One picture file. Owned by the texture cache and by whoever retains it.
class Texture2D : public Ref {
public:
    /// Reads the picture's size (and nothing else yet); null (logged once) when the file is missing or no picture.
    static Texture2D* createFromFile(const std::string& name);
    const std::string& getName() const { return name_; }
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    /// Size in points (one point a pixel).
    Size getContentSize() const { return Size(float(width_), float(height_)); }
    void setTexParameters(const TexParams& params) { params_ = params; ++revision_; }
    const TexParams& getTexParameters() const { return params_; }
    /// RGBA pixels, decoded on first use (renderers only). Null when decoding fails.
    const std::uint8_t* pixelsRGBA() const;
    /// A number unique to this texture for the process' life (renderers key their GPU copies by it).
    std::uint64_t id() const { return id_; }
    /// Bumped whenever sampling settings change.
    unsigned revision() const { return revision_; }
    ~Texture2D() override;

private:
    Texture2D() = default;
    std::string name_;
    std::string path_;
    int width_ = 0;
    int height_ = 0;
    TexParams params_;
    std::uint64_t id_ = 0;
    unsigned revision_ = 0;
    mutable std::vector<std::uint8_t> pixels_;
    mutable bool decoded_ = false;
};

/// The cache of loaded pictures, by asset name.
class TextureCache {
public:
    /// The picture, loaded on first use; null (logged once) when the file is missing.
    Texture2D* addImage(const std::string& name);
    Texture2D* getTextureForKey(const std::string& name) const;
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

/// A rectangle of a texture (a whole picture, or one frame of a sprite sheet).
class SpriteFrame : public Ref {
public:
    /// `rect` in texture pixels with the origin at the picture's top-left corner.
    static SpriteFrame* create(Texture2D* texture, const Rect& rect);
    Texture2D* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    /// Size in points.
    Size getOriginalSize() const { return rect_.size; }

private:
    SpriteFrame() = default;
    RefPtr<Texture2D> texture_;
    Rect rect_;
};

/// Frames of property-list sprite sheets, by frame name.
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    /// Loads every frame of a property-list (XML) sheet; the sheet picture is the plist's
    /// "textureFileName" next to it. A missing or malformed sheet is logged and adds nothing.
    /// Returns the number of frames added.
    int addSpriteFramesWithFile(const std::string& plist);
    /// The frame, or null (logged once) when no loaded sheet has it.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool isSpriteSheetLoaded(const std::string& plist) const;
    void removeAll();

private:
    std::map<std::string, RefPtr<SpriteFrame>> frames_;
    std::set<std::string> sheets_;
    mutable std::set<std::string> missingLogged_;
};

/// A sequence of frames shown `delayPerUnit` seconds each, `loops` times.
class Animation : public Ref {
public:
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops = 1);
    static Animation* create();
    /// Appends a whole picture as a frame (missing files are skipped, logged once).
    void addSpriteFrameWithFile(const std::string& name);
    void addSpriteFrame(SpriteFrame* frame);
    void setDelayPerUnit(float seconds) { delay_ = seconds; }
    float getDelayPerUnit() const { return delay_; }
    void setLoops(unsigned loops) { loops_ = loops; }
    unsigned getLoops() const { return loops_; }
    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }
    /// delayPerUnit × frame count × loops.
    float getDuration() const;

private:
    Animation() = default;
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delay_ = 0.0f;
    unsigned loops_ = 1;
};

}  // namespace eng
