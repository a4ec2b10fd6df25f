// The value layer: truthiness, number conversion, ToInt32, number text, loose equality and
// property access on lists and records.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/value.h"

namespace platform {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct ConversionCase {
    const char* what;
    Value value;
    bool truthy;
    double number;  // NaN where the conversion gives NaN
};

TEST(ValueConversion, TruthinessAndNumberFollowTheRuntimeRules) {
    const ConversionCase cases[] = {
        {"undefined", Value(), false, kNaN},
        {"null", Value(nullptr), false, 0},
        {"true", Value(true), true, 1},
        {"false", Value(false), false, 0},
        {"0", Value(0), false, 0},
        {"-0", Value(-0.0), false, 0},
        {"NaN", Value(kNaN), false, kNaN},
        {"1.5", Value(1.5), true, 1.5},
        {"empty text", Value(""), false, 0},
        {"text 0", Value("0"), true, 0},
        {"text with spaces", Value(" 12 "), true, 12},
        {"text with tab and newline", Value("\t7\n"), true, 7},
        {"exponent", Value("1e3"), true, 1000},
        {"negative fraction", Value("-.5"), true, -0.5},
        {"hex", Value("0x1A"), true, 26},
        {"signed hex", Value("-0x1A"), true, kNaN},
        {"word", Value("abc"), true, kNaN},
        {"number then word", Value("12px"), true, kNaN},
        {"two points", Value("1.2.3"), true, kNaN},
        {"dangling exponent", Value("1e"), true, kNaN},
        {"blank", Value("   "), true, 0},
        {"Infinity", Value("-Infinity"), true, -kInf},
        {"record", Value(Record::make()), true, kNaN},
        {"list", Value(List::make({1})), true, kNaN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.value.truthy(), c.truthy);
        double n = c.value.toNumber();
        if (std::isnan(c.number))
            EXPECT_TRUE(std::isnan(n)) << n;
        else
            EXPECT_EQ(n, c.number);
    }
}

TEST(ValueConversion, ToInt32TruncatesAndWraps) {
    const struct {
        double in;
        int32_t out;
    } cases[] = {
        {0, 0},
        {-0.0, 0},
        {1.9, 1},
        {-1.9, -1},
        {2147483647, 2147483647},
        {2147483648.0, -2147483647 - 1},
        {4294967296.0, 0},
        {4294967297.5, 1},
        {-2147483649.0, 2147483647},
        {1e20, 1661992960},
        {kNaN, 0},
        {kInf, 0},
        {-kInf, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(toInt32(c.in), c.out);
        EXPECT_EQ(Value(c.in).toInt32(), c.out);
    }
    EXPECT_EQ(Value("  -7.8 ").toInt32(), -7);
    EXPECT_EQ(Value("abc").toInt32(), 0);
}

TEST(ValueConversion, NumberTextIsTheRuntimeForm) {
    const struct {
        double in;
        const char* out;
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {7, "7"},
        {-42, "-42"},
        {100, "100"},
        {100000, "100000"},
        {1000000, "1000000"},
        {123456789, "123456789"},
        {1e20, "100000000000000000000"},
        {1e21, "1e+21"},
        {1.5e22, "1.5e+22"},
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {0.000001, "0.000001"},
        {1e-7, "1e-7"},
        {1.25e-8, "1.25e-8"},
        {1.0 / 3.0, "0.3333333333333333"},
        {kNaN, "NaN"},
        {kInf, "Infinity"},
        {-kInf, "-Infinity"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        EXPECT_EQ(numberToString(c.in), c.out);
        EXPECT_EQ(Value(c.in).toString(), c.out);
    }
}

TEST(ValueConversion, TextOfOtherTypes) {
    EXPECT_EQ(Value().toString(), "undefined");
    EXPECT_EQ(Value(nullptr).toString(), "null");
    EXPECT_EQ(Value(true).toString(), "true");
    EXPECT_EQ(Value(Record::make()).toString(), "[object Object]");
    EXPECT_EQ(Value(List::make({1, "a", Value(), nullptr, 2.5})).toString(), "1,a,,,2.5");
}

TEST(ValueEquality, LooseAndStrict) {
    auto a = Record::make();
    auto b = Record::make();
    const struct {
        const char* what;
        Value x, y;
        bool loose, strict;
    } cases[] = {
        {"null == undefined", Value(nullptr), Value(), true, false},
        {"undefined == undefined", Value(), Value(), true, true},
        {"null == 0", Value(nullptr), Value(0), false, false},
        {"undefined == false", Value(), Value(false), false, false},
        {"\"1\" == 1", Value("1"), Value(1), true, false},
        {"\" 1 \" == 1", Value(" 1 "), Value(1), true, false},
        {"\"1\" == \"1.0\"", Value("1"), Value("1.0"), false, false},
        {"true == 1", Value(true), Value(1), true, false},
        {"true == \"1\"", Value(true), Value("1"), true, false},
        {"\"\" == 0", Value(""), Value(0), true, false},
        {"NaN == NaN", Value(kNaN), Value(kNaN), false, false},
        {"0 == -0", Value(0), Value(-0.0), true, true},
        {"same object", Value(a), Value(a), true, true},
        {"equal-looking objects", Value(a), Value(b), false, false},
        {"object == its text", Value(a), Value("[object Object]"), false, false},
        {"object == null", Value(a), Value(nullptr), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.x.looseEquals(c.y), c.loose);
        EXPECT_EQ(c.y.looseEquals(c.x), c.loose);
        EXPECT_EQ(c.x.strictEquals(c.y), c.strict);
    }
}

TEST(ValueObjects, NullPointerIsTheNullValueAndAsChecksTheClass) {
    std::shared_ptr<List> none;
    EXPECT_TRUE(Value(none).isNull());
    Value v(List::make({1, 2}));
    ASSERT_TRUE(v.isObject());
    EXPECT_NE(v.as<List>(), nullptr);
    EXPECT_EQ(v.as<Record>(), nullptr);
    EXPECT_EQ(Value(3).as<List>(), nullptr);
}

TEST(ValueObjects, RecordPropertiesKeepInsertionOrder) {
    auto r = Record::make({{"b", 1}, {"a", "x"}});
    EXPECT_EQ(r->get("b").toNumber(), 1);
    EXPECT_EQ(r->get("a").toString(), "x");
    EXPECT_TRUE(r->get("missing").isUndefined());
    EXPECT_FALSE(r->has("missing"));

    r->set("c", true);
    r->set("b", 2);  // overwriting keeps the place
    EXPECT_EQ(r->keys(), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(r->get("b").toNumber(), 2);

    r->set("n", nullptr);
    EXPECT_TRUE(r->has("n"));  // set to null is not the same as never set
    EXPECT_TRUE(r->get("n").isNull());

    r->remove("a");
    EXPECT_FALSE(r->has("a"));
    EXPECT_EQ(r->keys(), (std::vector<std::string>{"b", "c", "n"}));
}

TEST(ValueObjects, ListElementsAreIndexPropertiesAndLength) {
    auto l = List::make({"x", 2});
    EXPECT_EQ(l->get("length").toNumber(), 2);
    EXPECT_EQ(l->get("0").toString(), "x");
    EXPECT_EQ(l->get("1").toNumber(), 2);
    EXPECT_TRUE(l->get("2").isUndefined());
    EXPECT_TRUE(l->has("1"));
    EXPECT_FALSE(l->has("2"));

    // Writing past the end grows the list with undefined holes.
    l->set("4", "y");
    ASSERT_EQ(l->items.size(), 5u);
    EXPECT_TRUE(l->items[3].isUndefined());
    EXPECT_EQ(l->get("length").toNumber(), 5);

    // "01" and "-1" are not indices: they are ordinary named properties.
    l->set("01", 9);
    l->set("-1", 8);
    EXPECT_EQ(l->items.size(), 5u);
    EXPECT_EQ(l->get("01").toNumber(), 9);
    EXPECT_EQ(l->keys(), (std::vector<std::string>{"0", "1", "2", "3", "4", "01", "-1"}));

    l->set("length", 1);
    EXPECT_EQ(l->items.size(), 1u);
    EXPECT_TRUE(l->get("1").isUndefined());
    EXPECT_EQ(l->toString(), "x");
}

TEST(ValueObjects, FunctionIsCalledWithReceiverAndArguments) {
    auto f = Function::make([](const Value& self, std::span<const Value> args) {
        return Value(self.toString() + ":" + std::to_string(args.size()) + ":" + args[0].toString());
    });
    Value args[] = {Value(5), Value("z")};
    EXPECT_EQ(f->call(Value("me"), args).toString(), "me:2:5");
}

}  // namespace
}  // namespace platform
