#pragma once
// Frames of property-list sprite sheets, by frame name.

#include <map>
#include <set>
#include <string>

#include "engine/base/Ref.h"
#include "engine/media/SpriteFrame.h"

namespace eng {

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

}  // namespace eng
