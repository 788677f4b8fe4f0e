#include "pack.hpp"
namespace assetgen { void addInterface(Pack&) {} }
