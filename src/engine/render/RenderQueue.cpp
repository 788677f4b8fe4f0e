/*
 * Counts the quads whose texture pointer equals the given one, scanning the whole command list and
 * passing over other kinds.
 */
#include "engine/render/RenderQueue.h"

#include <algorithm>

namespace eng {

std::size_t RenderQueue::countQuadsWith(const Texture2D* texture) const {
    return std::size_t(std::count_if(commands_.begin(), commands_.end(), [texture](const RenderCommand& command) {
        const auto* quad = std::get_if<QuadCommand>(&command);
        return quad && quad->texture == texture;
    }));
}

}  // namespace eng
