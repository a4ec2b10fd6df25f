// Shared fixture of the tween engine tests: a fresh runtime with a virtual clock and a reset
// engine; frames are driven by advancing the clock and broadcasting "enterFrame".
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/runtime.h"
#include "velmora/transitions/Tweens.h"

namespace velmora::transitions::testing {

using platform::Record;
using platform::Value;

// A C++ object with the numeric fields x, y and z, which the engine writes through their slots as
// it writes a display object's, and a hook that runs after every write: users' code inside a
// property write. Other names are dynamic properties, written by name (and hooked too).
class HookedTarget : public platform::Object {
public:
    std::function<void(HookedTarget&)> afterWrite;
    double fields[3] = {0, 0, 0};

    static std::shared_ptr<HookedTarget> make() { return std::make_shared<HookedTarget>(); }
    int numericSlot(std::string_view name) const override {
        return name == "x" ? 0 : name == "y" ? 1 : name == "z" ? 2 : -1;
    }
    double getSlot(int slot) const override { return fields[slot]; }
    void setSlot(int slot, double value) override {
        fields[slot] = value;
        written();
    }
    Value get(std::string_view name) const override {
        const int slot = numericSlot(name);
        return slot >= 0 ? Value(fields[slot]) : Object::get(name);
    }
    void set(std::string_view name, const Value& value) override {
        if (const int slot = numericSlot(name); slot >= 0) return setSlot(slot, value.toNumber());
        Object::set(name, value);
        written();
    }
    std::string className() const override { return "HookedTarget"; }

private:
    void written() {
        if (!afterWrite) return;
        auto hook = afterWrite;  // the hook may replace itself
        hook(*this);
    }
};

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock = std::make_shared<platform::VirtualClock>();
        platform::Runtime::current().setClock(clock);
    }

    // Advances the clock and runs one frame event.
    void frame(int64_t ms = 0) {
        clock->advance(ms);
        platform::broadcastEnterFrame();
    }
    const std::vector<std::string>& traceLines() const { return platform::Runtime::current().traceLines(); }

    static std::shared_ptr<Record> record(std::initializer_list<std::pair<std::string, Value>> init = {}) {
        return Record::make(init);
    }
    // A callback that counts its calls and remembers the receiver and arguments of the last one.
    struct Probe {
        int calls = 0;
        Value receiver;
        std::vector<Value> args;
        std::function<void()> then;
    };
    static Value probe(const std::shared_ptr<Probe>& p) {
        return Value(platform::Function::make([p](const Value& self, std::span<const Value> args) {
            ++p->calls;
            p->receiver = self;
            p->args.assign(args.begin(), args.end());
            if (p->then) p->then();
            return Value();
        }));
    }
    static Value thrower(std::string stack) {
        return Value(platform::Function::make([stack](const Value&, std::span<const Value>) -> Value {
            throw platform::ScriptError("boom", stack);
        }));
    }

    // Registers "_half", a modifier that makes the property it names move half the way.
    static void registerHalfModifier() {
        Tweens::registerSpecialPropertyModifier(
            "_half",
            platform::Function::make([](const Value&, std::span<const Value> args) {
                return Value(platform::List::make({Value(Record::make({{"name", args[0]}, {"parameters", 0.5}}))}));
            }),
            platform::Function::make([](const Value&, std::span<const Value> a) {
                return Value(a[0].toNumber() + (a[1].toNumber() - a[0].toNumber()) * a[2].toNumber() * a[3].toNumber());
            }));
    }

    std::shared_ptr<platform::VirtualClock> clock;
};

}  // namespace velmora::transitions::testing
