/*
 * Checks CommandLine from outside: a helper registers one option of each kind on a Values record
 * and parses the given list, one test feeds a good value of every kind and then -h, the other
 * feeds refused values and faulty lists and expects the exact error text, with the fields left at
 * their starting values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_line.hpp"

namespace {

using ot::tool::CommandLine;

// The starting values differ from anything a case stores, so positive starts at 1.0 to show that a
// refused --positive 0 or -2 leaves it unchanged.
struct Values {
    std::string text;
    double number = 0.0;
    double positive = 1.0;
    int32_t integer = 0;
    int32_t choice = 0;
    bool flag = false;
};

CommandLine::Result parse(std::vector<const char*> args, Values* v, std::string* error) {
    CommandLine options;
    options.text("--text", &v->text)
        .number("--number", &v->number)
        .number("--positive", &v->positive, ot::tool::kAboveZero)
        .integer("--integer", &v->integer, 1, 100)
        .oneOf("--choice", &v->choice, {0, 1, 2})
        .flag("--flag", [v] { v->flag = true; });
    // parse skips argv[0], so a program name goes in front; without it the first given argument
    // would be ignored.
    args.insert(args.begin(), "tool");
    return options.parse(static_cast<int>(args.size()), args.data(), error);
}

TEST(CommandLine, TakesValuesOfTheirKind) {
    Values v;
    std::string error;
    ASSERT_EQ(parse({"--text", "a b", "--number", "-1.5e2", "--positive", "0.25", "--integer", "100", "--choice", "2",
                     "--flag"},
                    &v, &error),
              CommandLine::Result::Ok)
        << error;
    EXPECT_EQ(v.text, "a b");
    EXPECT_EQ(v.number, -150.0);
    EXPECT_EQ(v.positive, 0.25);
    EXPECT_EQ(v.integer, 100);
    EXPECT_EQ(v.choice, 2);
    EXPECT_TRUE(v.flag);
    // -h ends parsing with Help even after a valid option, and the --number 1 before it has
    // already been stored.
    EXPECT_EQ(parse({"--number", "1", "-h"}, &v, &error), CommandLine::Result::Help);
}

TEST(CommandLine, RefusesValuesItCannotUse) {
    struct Case {
        std::vector<const char*> args;
        const char* error;
    };
    // 1e999 overflows a double, 1,5 and 2.5 stop the parse before their end, 99999999999 is beyond
    // int32_t, and a bare word is looked up as an option name.
    const Case cases[] = {
        {{"--number", "nan"}, "bad value for --number: nan"},
        {{"--number", "-inf"}, "bad value for --number: -inf"},
        {{"--number", "1e999"}, "bad value for --number: 1e999"},
        {{"--number", "1,5"}, "bad value for --number: 1,5"},
        {{"--number", ""}, "bad value for --number: "},
        {{"--positive", "0"}, "bad value for --positive: 0"},
        {{"--positive", "-2"}, "bad value for --positive: -2"},
        {{"--integer", "101"}, "bad value for --integer: 101"},
        {{"--integer", "2.5"}, "bad value for --integer: 2.5"},
        {{"--integer", "99999999999"}, "bad value for --integer: 99999999999"},
        {{"--choice", "9"}, "bad value for --choice: 9"},
        {{"--choice", "nan"}, "bad value for --choice: nan"},
        {{"--number"}, "missing value after --number"},
        {{"--other", "1"}, "unknown option --other"},
        {{"value"}, "unknown option value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        Values v;
        std::string error;
        EXPECT_EQ(parse(c.args, &v, &error), CommandLine::Result::Error);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(v.number, 0.0);  // a refused value is not stored
        EXPECT_EQ(v.positive, 1.0);
    }
}

}  // namespace
