// The dynamic value layer: the runtime's loosely typed values (undefined, null, boolean, number,
// text, object) and objects whose properties are read and written by name.
//
// Conversions follow the runtime's rules:
//   truthy:   false for undefined, null, false, 0, NaN and ""; true otherwise
//   toNumber: undefined -> NaN, null -> 0, booleans -> 0/1, text -> its numeric value (white space
//             around it ignored, "" -> 0, anything else -> NaN), objects -> NaN
//   looseEquals: null and undefined equal each other; objects by identity; numbers by value;
//             mixed number/text/boolean compare as numbers
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

class Object;
using ObjectPtr = std::shared_ptr<Object>;

struct Undefined {
    bool operator==(const Undefined&) const = default;
};
struct Null {
    bool operator==(const Null&) const = default;
};

class Value {
public:
    enum class Type { Undefined, Null, Boolean, Number, String, Object };

    Value() = default;
    Value(Undefined) {}
    Value(Null) : v_(Null{}) {}
    Value(std::nullptr_t) : v_(Null{}) {}
    Value(bool b) : v_(b) {}
    Value(double d) : v_(d) {}
    Value(int i) : v_(static_cast<double>(i)) {}
    Value(unsigned u) : v_(static_cast<double>(u)) {}
    Value(long l) : v_(static_cast<double>(l)) {}
    Value(long long l) : v_(static_cast<double>(l)) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    // An object reference; a null pointer is the null value.
    template <class T, class = std::enable_if_t<std::is_base_of_v<Object, T>>>
    Value(std::shared_ptr<T> o) {
        if (o)
            v_ = ObjectPtr(std::move(o));
        else
            v_ = Null{};
    }

    Type type() const { return static_cast<Type>(v_.index()); }
    bool isUndefined() const { return type() == Type::Undefined; }
    bool isNull() const { return type() == Type::Null; }
    bool isNullish() const { return isUndefined() || isNull(); }
    bool isBoolean() const { return type() == Type::Boolean; }
    bool isNumber() const { return type() == Type::Number; }
    bool isString() const { return type() == Type::String; }
    bool isObject() const { return type() == Type::Object; }

    bool truthy() const;
    double toNumber() const;
    // ToInt32: NaN and infinities give 0; otherwise truncate and wrap modulo 2^32.
    int32_t toInt32() const;
    std::string toString() const;
    bool looseEquals(const Value& other) const;
    // Same type and same value (objects by identity); NaN is not strictly equal to itself.
    bool strictEquals(const Value& other) const;

    // Raw access; callers check the type first.
    bool asBoolean() const { return std::get<bool>(v_); }
    double asNumber() const { return std::get<double>(v_); }
    const std::string& asString() const { return std::get<std::string>(v_); }
    const ObjectPtr& asObject() const { return std::get<ObjectPtr>(v_); }
    // The object as a given class, or null when it is not an object of that class.
    template <class T>
    std::shared_ptr<T> as() const {
        if (!isObject()) return nullptr;
        return std::dynamic_pointer_cast<T>(asObject());
    }

private:
    std::variant<Undefined, Null, bool, double, std::string, ObjectPtr> v_;
};

// The runtime's number text: shortest round trip, "NaN", "Infinity", "-Infinity", integers
// without a decimal point.
std::string numberToString(double d);
// ToInt32 of a number.
int32_t toInt32(double d);
// Text to number as the runtime converts it.
double stringToNumber(std::string_view s);

// An error raised by script-level code (a callback, a failed conversion). Carries the text
// that the runtime shows as the error's stack trace.
class ScriptError : public std::runtime_error {
public:
    explicit ScriptError(const std::string& message, std::string stackTrace = {})
        : std::runtime_error(message), stackTrace_(std::move(stackTrace)) {}
    // The stack-trace text; empty when the runtime has none.
    const std::string& stackTrace() const { return stackTrace_; }

private:
    std::string stackTrace_;
};

// Anything that holds named properties. Subclasses with built-in properties (display objects)
// override get/set for those names and fall back to the dynamic ones.
class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;

    virtual Value get(std::string_view name) const;
    virtual void set(std::string_view name, const Value& value);
    virtual bool has(std::string_view name) const;
    // Removes a dynamic property; built-in ones cannot be removed.
    virtual void remove(std::string_view name);
    // The names an enumeration yields, in insertion order.
    virtual std::vector<std::string> keys() const;
    virtual std::string className() const { return "Object"; }
    // The runtime's default text of an object: "[object ClassName]".
    virtual std::string toString() const { return "[object " + className() + "]"; }

    // Fast access to numeric built-in properties for hot paths: resolve a name once, then read
    // and write through the slot. -1 means the name has no numeric slot.
    virtual int numericSlot(std::string_view) const { return -1; }
    virtual double getSlot(int) const { return 0; }
    virtual void setSlot(int, double) {}

    size_t dynamicCount() const { return dynamic_.size(); }

protected:
    // Dynamic properties in insertion order.
    std::vector<std::pair<std::string, Value>> dynamic_;
    const Value* findDynamic(std::string_view name) const;
};

// A plain record of named values ({a: 1, b: "x"}).
class Record : public Object {
public:
    Record() = default;
    Record(std::initializer_list<std::pair<std::string, Value>> init);
    static std::shared_ptr<Record> make(std::initializer_list<std::pair<std::string, Value>> init = {}) {
        return std::make_shared<Record>(init);
    }
};

// An ordered list of values (the runtime's Array). Its elements are also reachable as the
// properties "0", "1", ... and "length".
class List : public Object {
public:
    List() = default;
    explicit List(std::vector<Value> items) : items(std::move(items)) {}
    static std::shared_ptr<List> make(std::vector<Value> items = {}) {
        return std::make_shared<List>(std::move(items));
    }
    Value get(std::string_view name) const override;
    void set(std::string_view name, const Value& value) override;
    bool has(std::string_view name) const override;
    std::vector<std::string> keys() const override;
    std::string className() const override { return "Array"; }
    // Elements' texts joined by ",".
    std::string toString() const override;

    std::vector<Value> items;
};

// A callable value. `thisObj` is the receiver; an exception of type ScriptError is the
// callable raising an error.
class Function : public Object {
public:
    using Body = std::function<Value(const Value& thisObj, std::span<const Value> args)>;
    explicit Function(Body body, std::string name = "function") : body_(std::move(body)), name_(std::move(name)) {}
    static std::shared_ptr<Function> make(Body body, std::string name = "function") {
        return std::make_shared<Function>(std::move(body), std::move(name));
    }
    Value call(const Value& thisObj, std::span<const Value> args = {}) const { return body_(thisObj, args); }
    std::string className() const override { return "Function"; }
    std::string toString() const override { return "function Function() {}"; }
    const std::string& name() const { return name_; }

private:
    Body body_;
    std::string name_;
};

}  // namespace platform
