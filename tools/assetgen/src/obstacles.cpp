#include "pack.hpp"
namespace assetgen { void addObstacles(Pack&) {} }
