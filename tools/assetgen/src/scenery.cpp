#include "pack.hpp"
namespace assetgen { void addScenery(Pack&) {} }
