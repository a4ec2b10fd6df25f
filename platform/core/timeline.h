// Artwork symbols as the runtime uses them, the class registry, and the symbol library that
// builds display objects from symbols.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/display.h"

namespace platform {

// Where and how a child instance sits on a frame.
struct PlacementTransform {
    double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
    bool visible = true;
    bool operator==(const PlacementTransform&) const = default;
};

struct Placement {
    // Identity of the instance across frames: the same id on two frames is the same object.
    std::string id;
    std::string name;    // instance name ("" for unnamed)
    std::string symbol;  // symbol id in the library
    int depth = 0;       // lower depths are drawn first
    PlacementTransform transform;
};

struct FrameDef {
    std::vector<Placement> placements;  // in depth order, bottom first
    std::string label;                  // label placed on this frame, or ""
    std::string sound;                  // sound started when the frame is entered, or ""
};

struct TextDef {
    std::string text;
    TextFormat format;
    double width = 100, height = 20;
};

struct ButtonDef {
    std::string up, over, down, hit;  // symbol ids; over/down/hit default to up
};

struct SymbolDef {
    enum class Kind { MovieClip, Sprite, Shape, Button, Text, Bitmap };
    std::string id;
    Kind kind = Kind::MovieClip;
    std::string className;  // the class registered for the symbol ("ui::G3"), or ""
    std::string file;       // the artwork file it came from (messages)
    std::vector<FrameDef> frames;  // at least one
    std::map<std::string, int> labels;  // label -> frame (1-based)
    Graphics graphics;                  // drawn content of shapes and sprites
    TextDef text;
    ButtonDef button;
    std::string bitmap;  // image file for bitmaps
    int totalFrames() const { return static_cast<int>(frames.size()); }
};

// Factories of the C++ classes that artwork symbols name.
class ClassRegistry {
public:
    using Factory = std::function<std::shared_ptr<MovieClip>()>;
    struct Entry {
        Factory factory;
        // Instance names the class reaches on its clip; the loader checks the artwork has them.
        std::vector<std::string> requiredChildren;
        // Numbered children "prefix1", "prefix2", ... that must be present without gaps from 1
        // up to the count.
        std::vector<std::pair<std::string, int>> numberedChildren;
    };
    void add(const std::string& className, Factory factory, std::vector<std::string> requiredChildren = {},
             std::vector<std::pair<std::string, int>> numberedChildren = {});
    template <class T>
    void add(const std::string& className, std::vector<std::string> requiredChildren = {},
             std::vector<std::pair<std::string, int>> numberedChildren = {}) {
        add(className, [] { return std::make_shared<T>(); }, std::move(requiredChildren), std::move(numberedChildren));
    }
    const Entry* find(const std::string& className) const;
    bool has(const std::string& className) const { return find(className) != nullptr; }

private:
    std::unordered_map<std::string, Entry> entries_;
};

// An artwork error: names the file and symbol and says what is wrong.
class ArtworkError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The loaded artwork: symbols by id, and the images they use.
class SymbolLibrary {
public:
    void addSymbol(std::shared_ptr<SymbolDef> def);
    const SymbolDef* find(const std::string& id) const;
    std::shared_ptr<const SymbolDef> findShared(const std::string& id) const;
    const std::unordered_map<std::string, std::shared_ptr<const SymbolDef>>& symbols() const { return symbols_; }
    void addImage(const std::string& name, std::shared_ptr<BitmapData> image) { images_[name] = std::move(image); }
    std::shared_ptr<BitmapData> image(const std::string& name) const;

    // Builds a display object of the symbol with the children of its first frame, without
    // running construction hooks (the caller attaches it and then runs them). Throws
    // ArtworkError for an unknown symbol or a class that is not registered.
    std::shared_ptr<DisplayObject> build(const std::string& id, const ClassRegistry& classes) const;
    // Builds the children that a placement list describes into `clip`, in depth order.
    std::shared_ptr<DisplayObject> buildPlacement(const Placement& p, const ClassRegistry& classes) const;

    // Checks the artwork against the classes: every symbol referenced exists, every class named
    // is registered, labels are unique, and each class's required children and numbered series
    // are present on the symbol. Throws ArtworkError naming file, symbol and the fault.
    void validate(const ClassRegistry& classes) const;

private:
    std::unordered_map<std::string, std::shared_ptr<const SymbolDef>> symbols_;
    std::unordered_map<std::string, std::shared_ptr<BitmapData>> images_;
};

// Runs the set-up of a subtree that was just built and attached: every clip's construction hooks,
// innermost first, each followed by the script of the frame it stands on.
void constructSubtree(const std::shared_ptr<DisplayObject>& obj);

// Makes a display object of a class from code and runs its set-up, as the runtime does for
// clips it builds from the artwork.
template <class T, class... Args>
std::shared_ptr<T> construct(Args&&... args) {
    auto obj = std::make_shared<T>(std::forward<Args>(args)...);
    constructSubtree(obj);
    return obj;
}

// Applies a placement's transform to an object.
void applyPlacementTransform(DisplayObject& obj, const PlacementTransform& t);

}  // namespace platform
