#pragma once
// Not compiled: a course header that reaches up into the race, for the layering check to refuse.
#include "core/GameState.h"
#include "race/HelloWorld.h"
