#pragma once
// Everything the game may use of the engine.

#include "engine/action/Action.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/base/Units.h"
#include "engine/director/Director.h"
#include "engine/input/Events.h"
#include "engine/media/Texture.h"
#include "engine/render/RenderQueue.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/store/UserDefault.h"
#include "engine/ui/FocusRing.h"
#include "engine/ui/Menu.h"
