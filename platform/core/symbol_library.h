// The symbol library: the loaded artwork, and the building of display objects from its symbols.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "platform/core/bitmap.h"
#include "platform/core/class_registry.h"
#include "platform/core/display_object.h"
#include "platform/core/symbol.h"

namespace platform {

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

private:
    std::unordered_map<std::string, std::shared_ptr<const SymbolDef>> symbols_;
    std::unordered_map<std::string, std::shared_ptr<BitmapData>> images_;
};

// Applies a placement's transform to an object.
void applyPlacementTransform(DisplayObject& obj, const PlacementTransform& t);

}  // namespace platform
