// The tween engine: a static class that animates numeric properties of objects over time with
// named easing equations, plus "callers" that call a function a number of times over a
// duration. While it has entries, the engine listens for "enterFrame" on a controller clip of
// its own, reads the clock once per frame and updates every entry in the order it was added.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/events.h"
#include "platform/core/value.h"
#include "velmora/transitions/SpecialProperty.h"
#include "velmora/transitions/TweenListObj.h"

namespace platform {
class MovieClip;
}

namespace velmora::transitions {

// The error object handed to a tween's onError callback.
class CallbackError : public platform::Object {
public:
    explicit CallbackError(platform::ScriptError error) : error_(std::move(error)) {}
    const platform::ScriptError& error() const { return error_; }
    platform::Value get(std::string_view name) const override;
    std::string className() const override { return "Error"; }
    std::string toString() const override { return std::string("Error: ") + error_.what(); }

private:
    platform::ScriptError error_;
};

class Tweens {
public:
    // Nothing uses an instance; constructing one only says so on the debug trace.
    Tweens();

    // Whether a new tween takes overlapping properties away from older tweens of its target
    // when its parameters say nothing about it.
    static bool autoOverwrite;

    // --- Adding ---
    // Tweens the properties named in the parameter record on the target (an object, or a list
    // of objects). Returns false when the target tests false. Fails (ScriptError) without a
    // parameter record, when there is no first target to check the properties on, for a
    // "transition" that is neither a name nor a function, and for a callback or argument list
    // of the wrong type. Like every operation that runs users' code, it also fails, with a
    // StackOverflowError, when calls into the engine from that code are nested more than 1,000
    // deep.
    //
    // The operations that run users' code take their arguments as values of their own: that code
    // may free what the caller passed.
    static bool addTween(platform::Value target = nullptr, platform::Value parameters = nullptr);
    // Adds a caller: its onUpdate runs `count` times spread over `time` by its easing.
    static bool addCaller(platform::Value target = nullptr, platform::Value parameters = nullptr);

    // --- Control and queries ---
    // The further arguments name properties; anything that is not a string is ignored.
    template <class... Names>
    static bool removeTweens(const platform::Value& target, const Names&... names) {
        const platform::Value list[] = {platform::Value(names)..., platform::Value()};
        return removeTweensIn(target, std::span<const platform::Value>(list, sizeof...(Names)));
    }
    template <class... Names>
    static bool pauseTweens(const platform::Value& target, const Names&... names) {
        const platform::Value list[] = {platform::Value(names)..., platform::Value()};
        return pauseTweensIn(target, std::span<const platform::Value>(list, sizeof...(Names)));
    }
    template <class... Names>
    static bool resumeTweens(const platform::Value& target, const Names&... names) {
        const platform::Value list[] = {platform::Value(names)..., platform::Value()};
        return resumeTweensIn(target, std::span<const platform::Value>(list, sizeof...(Names)));
    }
    static bool removeTweensIn(platform::Value target, std::span<const platform::Value> names);
    static bool pauseTweensIn(const platform::Value& target, std::span<const platform::Value> names);
    static bool resumeTweensIn(const platform::Value& target, std::span<const platform::Value> names);
    static bool removeAllTweens();
    static bool pauseAllTweens();
    static bool resumeAllTweens();
    static bool pauseTweenByIndex(double index);
    static bool resumeTweenByIndex(double index);
    // Moves the named properties of the tween at the index into a copy appended to the list;
    // returns the copy's index (kNoIndex when there is no tween at the index).
    static uint32_t splitTweens(double index, const std::vector<std::string>& names);
    static constexpr uint32_t kNoIndex = 0xFFFFFFFFu;
    static void setTimeScale(double scale);
    static bool isTweening(const platform::Value& target);
    static std::vector<std::string> getTweens(const platform::Value& target);
    static double getTweenCount(const platform::Value& target);
    static std::string getVersion();

    // --- State and registries ---
    static void init();
    static void registerTransition(const std::string& name, std::shared_ptr<platform::Function> equation);
    static void registerSpecialProperty(const std::string& name, FunctionPtr getValue, FunctionPtr setValue,
                                        ListPtr parameters = nullptr, FunctionPtr preProcess = nullptr);
    static void registerSpecialPropertyModifier(const std::string& name, FunctionPtr modifyValues, FunctionPtr getValue);
    static void registerSpecialPropertySplitter(const std::string& name, FunctionPtr splitValues, ListPtr parameters = nullptr);
    // Empties the slot at the index; with `final` also takes the slot out of the list. An index
    // outside the list does nothing.
    static bool removeTweenByIndex(double index, bool final = false);
    // The overwrite step: older tweens of the target whose time windows overlap
    // [timeStart, timeComplete] lose the properties named in `properties`, in list order. Fails
    // (ScriptError) while the engine is stopped.
    static bool removeTweensByTime(platform::Value scope, const PropertyMap& properties, double timeStart,
                                   double timeComplete);

    // --- Errors ---
    // Routes an error raised by a tween's callback to its onError, or to the debug trace.
    static void handleError(TweenListObj& tween, const platform::ScriptError& error, const std::string& callbackName);
    static void printError(const std::string& message);

    // --- Engine loop ---
    static void onEnterFrame(platform::Event& event);
    static void updateTime();
    static void updateFrame();
    static double getCurrentTweeningTime(const TweenListObj& tween);

    // --- Inspection ---
    static bool inited();
    static bool engineExists();
    static std::shared_ptr<platform::MovieClip> controller();
    static double currentTime();
    static double currentTimeFrame();
    static double timeScale();
    static bool hasTweenList();
    // Slots of the tween list, empty ones included; tweenAt gives null for an empty slot.
    static size_t tweenListLength();
    static std::shared_ptr<TweenListObj> tweenAt(size_t index);
    static std::shared_ptr<platform::Function> transitionFor(std::string_view name);
    static std::vector<std::string> transitionNames();
    static std::shared_ptr<SpecialProperty> specialProperty(std::string_view name);
    static std::shared_ptr<SpecialPropertyModifier> specialPropertyModifier(std::string_view name);
    static std::shared_ptr<SpecialPropertySplitter> specialPropertySplitter(std::string_view name);
    // The invariant that ties the tween list to its per-target index: a record is listed ⇔ it is
    // linked in the index under its target ⇔ a slot of the existing list holds it. (A slot that
    // still holds a record that is no longer listed counts as empty; the frame pass takes it
    // out.) Returns the first breach found, or an empty text.
    static std::string listInvariantBreach();

    // Test support only: stops the engine and puts every static field back to its state at load.
    static void resetForTests();

private:
    friend class TweenListObj;
    struct Update;
    struct Adding;
    struct KeepUntilIdle;
    // The target of a tween changes between these two calls (see KeepUntilIdle for what reindex
    // does while the engine is busy).
    static void unindex(TweenListObj& tween);
    static void reindex(TweenListObj& tween);
    static void unlist(TweenListObj& tween);
    static void appendTween(const std::shared_ptr<TweenListObj>& tween);
    static void dropList();
    static void startEngine();
    static void stopEngine();
    static bool updateTweens();
    // The one update that an add gives an entry without time or delay.
    static bool updateTweenByIndex(double index);
    // `immediate`: that one update, after which the add drops the entry.
    static bool updateTweenAt(size_t index, bool immediate = false);
    static bool updateCaller(Update& update);
    static bool affectTweens(bool (*operation)(double), const platform::Value& target,
                             const std::vector<std::string>& names);
};

}  // namespace velmora::transitions
