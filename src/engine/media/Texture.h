#pragma once
// One picture file and how it is sampled.
// Picture sizes come from the real PNG files in every backend (bounding boxes and hit tests
// depend on them); pixels are decoded only when a renderer asks for them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/media/PictureDecoder.h"

namespace eng {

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
    /// RGBA pixels, decoded on first use (renderers only), or taken from the decode begun ahead
    /// when the picture was loaded (PictureDecoder). Null when decoding fails.
    const std::uint8_t* pixelsRGBA() const;
    /// Lets go of the decoded pixels once a renderer holds its own copy: the next pixelsRGBA()
    /// decodes the file again, so memory holds each picture once, on the GPU.
    void releasePixels() const;
    /// A number unique to this texture for the process' life (renderers key their GPU copies by it).
    std::uint64_t id() const { return id_; }
    /// Bumped whenever sampling settings change.
    unsigned revision() const { return revision_; }
    /// Ids of the textures destroyed since the last call, so a renderer lets their GPU copies go
    /// at once rather than when they have gone undrawn for a while. Kept only while a renderer
    /// watches (see watchDestroyed), so a runner that draws nothing keeps no list.
    static std::vector<std::uint64_t> takeDestroyedIds();
    /// A renderer starts (true) or stops (false) taking the ids of destroyed textures.
    static void watchDestroyed(bool watching);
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
    mutable DecodedPixels pixels_;
    mutable bool decoded_ = false;
    mutable std::shared_ptr<DecodedPicture> ahead_;
};

}  // namespace eng
