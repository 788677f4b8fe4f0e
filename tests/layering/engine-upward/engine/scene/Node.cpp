// A scene file that includes the game.
#include "engine/scene/Node.h"
#include "app/AppDelegate.h"
