#pragma once
// Includes the loop without being part of it.
#include "engine/action/Action.h"
