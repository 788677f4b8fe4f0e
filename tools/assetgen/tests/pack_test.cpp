TEST(x,y){}
#include <gtest/gtest.h>
