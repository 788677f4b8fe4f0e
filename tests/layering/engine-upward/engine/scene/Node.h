#pragma once
// A node header that reaches up to the widgets.
#include "engine/ui/Menu.h"
