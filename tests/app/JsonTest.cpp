// The runner's JSON: numbers with six significant digits as printf rounds them, and the one-line layout.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "main/Json.h"

using runner::Json;

namespace {
std::string sixDigits(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6g", value);
    return buffer;
}
}  // namespace

TEST(Json, NumbersPrintWithSixSignificantDigitsAndNonFiniteAsNull) {
    // The picks cover negative zero, sizes where %g changes to exponent form, and 99999.95, about
    // halfway between two six-digit results.
    const double values[] = {0.0,      -0.0,     1.0,       -1.0,      0.0166667, 1.0166666666, 15250.0,
                             473.183,  12.92287, -0.5,      0.000123456, 1.5e-5,  -2.25e-12,    99999.95,
                             999999.0, 1234567.0, 4.36287e-10, 1e20,   0.1 + 0.2, 1.0 / 3.0};
    for (double v : values) EXPECT_EQ(runner::jsonLine(runner::jsonNumber(v)), sixDigits(v)) << v;
    // The fixed seed gives the same sequence on each run, so a failing value comes up again.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-12, 12);
    for (int i = 0; i < 20000; ++i) {
        const double v = mantissa(random) * std::pow(10.0, exponent(random));
        ASSERT_EQ(runner::jsonLine(runner::jsonNumber(v)), sixDigits(v)) << v;
    }
    for (double v : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()})
        EXPECT_EQ(runner::jsonLine(runner::jsonNumber(v)), "null") << v;
}

TEST(Json, ALineHasSpacesAfterSeparatorsAndEscapesInsideStrings) {
    Json value;
    value["t"] = runner::jsonNumber(2.5);
    value["list"] = Json::array({1, Json::array({true, nullptr}), Json::object()});
    value["empty"] = Json::array();
    // The separators inside this string must not gain spaces, unlike those between values.
    value["text"] = "a \"b\"\n\\c\td, {x}: [y]";
    value["nested"] = Json{{"k", "v"}, {"n", 1}};
    EXPECT_EQ(runner::jsonLine(value),
              R"({"t": 2.5, "list": [1, [true, null], {}], "empty": [], "text": "a \"b\"\n\\c\td, {x}: [y]", )"
              R"("nested": {"k": "v", "n": 1}})");
}

TEST(Json, InvalidUtf8NeverBreaksALine) {
    Json value;
    value["key\xff"] = "text\xc3";
    const std::string line = runner::jsonLine(value);
    Json parsed;
    EXPECT_NO_THROW(parsed = Json::parse(line)) << line;
}

TEST(Json, PrintableUtf8) {
    struct Case { const char* text; bool printable; };
    // The refused rows are a byte UTF-8 never uses, a cut-off sequence, an overlong form, a
    // surrogate and two control characters. The literal with \x08 is split because a following b
    // would be read as another hex digit.
    const Case cases[] = {
        {"isSound", true}, {"caf\xc3\xa9", true}, {"\xe2\x82\xac\xf0\x9f\x9a\x97", true}, {"", true},
        {"\"quote\\", true}, {"bad\xff", false}, {"\xc3", false}, {"\xc0\xaf", false},
        {"\xed\xa0\x80", false}, {"a\x08" "b", false}, {"del\x7f", false},
    };
    for (const auto& c : cases) EXPECT_EQ(runner::isPrintableUtf8(c.text), c.printable) << c.text;
}
