/*
 * Loads sprite sheets described by plist XML and serves their frames by name from one shared
 * cache. `addSpriteFramesWithFile` parses the whole document into a temporary sheet, loads the
 * picture, checks each rectangle against it and only then stores the frames, so a rejected sheet
 * leaves the cache as it was. Names share one namespace across sheets, and a later frame replaces
 * an earlier one of the same name.
 */
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

#include "engine/base/Log.h"
#include "engine/media/FileUtils.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"

namespace eng {

namespace {

// Steps over comments and text between elements, so a comment between a key and its value does not
// hide the value.
pugi::xml_node nextElement(pugi::xml_node node) {
    for (node = node.next_sibling(); node && node.type() != pugi::node_element; node = node.next_sibling()) {}
    return node;
}

/// The value element after <key>name</key> in a plist <dict>, or an empty node.
pugi::xml_node dictValue(pugi::xml_node dict, const char* name) {
    // The first matching key wins. An empty `dict` has no children and gives an empty node, so
    // callers can chain lookups and test only the last result.
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key"))
        if (std::strcmp(key.child_value(), name) == 0) return nextElement(key);
    return {};
}

/// Reads exactly `count` finite numbers from a plist geometry string such as "{{0,0},{160,80}}".
bool parseNumbers(const char* text, float* out, int count) {
    int found = 0;
    while (*text) {
        const char c = *text;
        // Braces and commas count only as separators; their nesting is not checked.
        // "{{0,0},{160,80}}" yields 0, 0, 160, 80.
        if (c == '{' || c == '}' || c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++text;
            continue;
        }
        char* end = nullptr;
        const float value = std::strtof(text, &end);
        // Rejects text that is no number, a number beyond `count`, and the "inf" or "nan" that
        // strtof accepts.
        if (end == text || found == count || !std::isfinite(value)) return false;
        out[found++] = value;
        text = end;
    }
    return found == count;
}

struct ParsedFrame {
    std::string name;
    Rect rect;
};

struct ParsedSheet {
    std::vector<ParsedFrame> frames;
    std::string textureName;
};

/// Fills `sheet` or explains in `error` why the document is not a usable sheet.
bool parseSheet(const pugi::xml_document& doc, ParsedSheet& sheet, std::string& error) {
    pugi::xml_node root = doc.child("plist").child("dict");
    if (!root) { error = "no <plist><dict>"; return false; }
    pugi::xml_node frames = dictValue(root, "frames");
    // A missing value has the empty name "", so this one test covers both an absent entry and one
    // of the wrong type.
    if (std::strcmp(frames.name(), "dict") != 0) { error = "no frames dict"; return false; }
    pugi::xml_node metadata = dictValue(root, "metadata");
    // Metadata is optional; without a file name here the caller derives one from the plist's own
    // name.
    if (pugi::xml_node file = dictValue(metadata, "textureFileName")) sheet.textureName = file.child_value();

    for (pugi::xml_node key = frames.child("key"); key; key = key.next_sibling("key")) {
        const std::string name = key.child_value();
        pugi::xml_node entry = nextElement(key);
        if (name.empty() || std::strcmp(entry.name(), "dict") != 0) { error = "frame '" + name + "' has no dict"; return false; }
        pugi::xml_node rectNode = dictValue(entry, "frame");
        // The rectangle may stand under either key. If both are absent, the empty text yields no
        // numbers and the frame is refused as a bad rectangle.
        if (!rectNode) rectNode = dictValue(entry, "textureRect");
        float r[4];
        if (!parseNumbers(rectNode.child_value(), r, 4) || r[0] < 0 || r[1] < 0 || r[2] < 0 || r[3] < 0) {
            error = "frame '" + name + "' has a bad rectangle";
            return false;
        }
        pugi::xml_node rotated = dictValue(entry, "rotated");
        if (!rotated) rotated = dictValue(entry, "textureRotated");
        // Rotated packing would need a rotated quad; the asset generator never writes it.
        if (std::strcmp(rotated.name(), "true") == 0) { error = "frame '" + name + "' is rotated"; return false; }
        sheet.frames.push_back({name, Rect(r[0], r[1], r[2], r[3])});
    }
    return true;
}

// The picture's name is relative to the sheet: "ui/menu.plist" with "menu.png" gives
// "ui/menu.png".
std::string siblingName(const std::string& plist, const std::string& file) {
    const auto slash = plist.find_last_of('/');
    return slash == std::string::npos ? file : plist.substr(0, slash + 1) + file;
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache instance;
    return &instance;
}

int SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    // Zero means that nothing was added, whether the sheet is already loaded or failed;
    // `isSpriteSheetLoaded` tells the two apart.
    if (sheets_.count(plist)) return 0;
    FileUtils* files = FileUtils::getInstance();
    if (!files->noteRequest(plist)) return 0;

    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_file(files->fullPathFor(plist).c_str());
    ParsedSheet sheet;
    std::string error;
    if (!parsed) error = parsed.description();
    // `parseSheet` is skipped when the XML itself failed, so the parser's description stays in
    // `error`.
    if (!parsed || !parseSheet(doc, sheet, error)) {
        warn("media", "malformed sheet %s: %s", plist.c_str(), error.c_str());
        return 0;
    }
    if (sheet.textureName.empty()) {
        const auto dot = plist.find_last_of('.');
        // "ui/menu.plist" falls back to "ui/menu.png", which already carries the folder and so
        // needs no `siblingName`.
        sheet.textureName = (dot == std::string::npos ? plist : plist.substr(0, dot)) + ".png";
    } else {
        sheet.textureName = siblingName(plist, sheet.textureName);
    }
    Texture2D* texture = TextureCache::getInstance()->addImage(sheet.textureName);
    if (!texture) {
        warn("media", "sheet %s: its picture %s cannot be used", plist.c_str(), sheet.textureName.c_str());
        return 0;
    }
    for (const ParsedFrame& frame : sheet.frames) {
        // A frame ending exactly on the picture's edge passes. This loop must finish before the
        // next one stores anything.
        if (frame.rect.getMaxX() > float(texture->getPixelsWide()) || frame.rect.getMaxY() > float(texture->getPixelsHigh())) {
            warn("media", "malformed sheet %s: frame '%s' lies outside %s", plist.c_str(), frame.name.c_str(),
                sheet.textureName.c_str());
            return 0;
        }
    }
    for (const ParsedFrame& frame : sheet.frames) {
        frames_[frame.name] = SpriteFrame::create(texture, frame.rect);
        missingLogged_.erase(frame.name);
    }
    // Marked only after success, so a failed sheet is tried again on the next call. A sheet with
    // no frames also counts as loaded.
    sheets_.insert(plist);
    return int(sheet.frames.size());
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto found = frames_.find(name);
    if (found != frames_.end()) return found->second.get();
    // Logs a name once, however often it is asked for, until it is loaded or the cache is emptied.
    if (missingLogged_.insert(name).second) warn("media", "missing frame %s", name.c_str());
    return nullptr;
}

bool SpriteFrameCache::isSpriteSheetLoaded(const std::string& plist) const { return sheets_.count(plist) != 0; }

void SpriteFrameCache::removeAll() {
    frames_.clear();
    // Must be emptied along with the frames: a sheet still listed here would be skipped on reload
    // and its frames would not come back.
    sheets_.clear();
    missingLogged_.clear();
}

}  // namespace eng
