#pragma once
// Two headers of one layer that include each other.
#include "engine/action/Action.h"
