/*
 * Keeps the artwork's symbol definitions by id and builds display objects from them. build() makes
 * the object for a symbol, using a registered class's factory when the symbol names a class, and
 * fills in the content its kind needs. For sprites and clips it also builds the first frame's
 * children through buildPlacement. buildPlacement calls build() again and then sets the name,
 * depth, placement id and transform. Every built object keeps a shared pointer to its definition.
 */
#include "platform/core/symbol_library.h"

#include "platform/core/movie_clip.h"
#include "platform/core/shape.h"
#include "platform/core/simple_button.h"
#include "platform/core/stage.h"

namespace platform {

void SymbolLibrary::addSymbol(std::shared_ptr<SymbolDef> def) {
    std::string id = def->id;
    // A symbol added again under the same id replaces the earlier one.
    symbols_[id] = std::move(def);
}

const SymbolDef* SymbolLibrary::find(const std::string& id) const {
    auto it = symbols_.find(id);
    return it == symbols_.end() ? nullptr : it->second.get();
}

std::shared_ptr<const SymbolDef> SymbolLibrary::findShared(const std::string& id) const {
    auto it = symbols_.find(id);
    // Shares ownership, so a built object keeps its definition alive even after the library
    // replaces it.
    return it == symbols_.end() ? nullptr : it->second;
}

std::shared_ptr<BitmapData> SymbolLibrary::image(const std::string& name) const {
    auto it = images_.find(name);
    return it == images_.end() ? nullptr : it->second;
}

// Sets every transform field, defaults included, so no value from an earlier placement survives.
void applyPlacementTransform(DisplayObject& obj, const PlacementTransform& t) {
    obj.setX(t.x);
    obj.setY(t.y);
    obj.setScaleX(t.scaleX);
    obj.setScaleY(t.scaleY);
    obj.setRotation(t.rotation);
    obj.setAlpha(t.alpha);
    obj.setVisible(t.visible);
}

std::shared_ptr<DisplayObject> SymbolLibrary::buildPlacement(const Placement& p, const ClassRegistry& classes) const {
    auto obj = build(p.symbol, classes);
    obj->setName(p.name);
    obj->timelineDepth_ = p.depth;
    obj->placementId_ = p.id;
    applyPlacementTransform(*obj, p.transform);
    return obj;
}

std::shared_ptr<DisplayObject> SymbolLibrary::build(const std::string& id, const ClassRegistry& classes) const {
    auto def = findShared(id);
    if (!def) throw ArtworkError("unknown symbol \"" + id + "\"");
    std::shared_ptr<DisplayObject> obj;
    // The factory's object is kept only for the MovieClip and Sprite kinds; the Shape, Text,
    // Bitmap and Button cases below replace it.
    if (!def->className.empty()) {
        const auto* entry = classes.find(def->className);
        if (!entry)
            throw ArtworkError((def->file.empty() ? std::string() : def->file + ": ") + "symbol \"" + id +
                               "\": class \"" + def->className + "\" is not registered");
        auto clip = entry->factory();
        clip->setClassName(def->className);
        obj = clip;
    }
    switch (def->kind) {
        case SymbolDef::Kind::MovieClip:
            if (!obj) obj = std::make_shared<MovieClip>();
            break;
        case SymbolDef::Kind::Sprite:
            if (!obj) obj = std::make_shared<Sprite>();
            break;
        case SymbolDef::Kind::Shape: {
            auto s = std::make_shared<Shape>();
            s->graphics() = def->graphics;
            obj = s;
            break;
        }
        case SymbolDef::Kind::Text: {
            auto t = std::make_shared<TextField>();
            t->setFormat(def->text.format);
            t->setBoxSize(def->text.width, def->text.height);
            t->setText(def->text.text);
            obj = t;
            break;
        }
        case SymbolDef::Kind::Bitmap: {
            auto b = std::make_shared<Bitmap>(image(def->bitmap));
            b->setSmoothing(true);
            obj = b;
            break;
        }
        case SymbolDef::Kind::Button: {
            auto btn = std::make_shared<SimpleButton>();
            // An empty id gives null, which setStates then fills from its fallback looks.
            auto part = [&](const std::string& sid) -> std::shared_ptr<DisplayObject> {
                return sid.empty() ? nullptr : build(sid, classes);
            };
            btn->setStates(part(def->button.up), part(def->button.over), part(def->button.down), part(def->button.hit));
            obj = btn;
            break;
        }
    }
    obj->symbol_ = def;
    // Only objects of Sprite type or derived from it get the symbol's drawing, frame data and
    // first-frame children here.
    if (auto sprite = std::dynamic_pointer_cast<Sprite>(obj)) {
        // An empty drawing leaves whatever the object already has.
        if (!def->graphics.empty()) sprite->graphics() = def->graphics;
        if (auto clip = std::dynamic_pointer_cast<MovieClip>(obj)) clip->attachSymbol(def);
        // Only the first frame's placements are built here.
        if (!def->frames.empty())
            for (const auto& p : def->frames[0].placements) {
                auto child = buildPlacement(p, classes);
                // Each child is placed by its timeline depth, which buildPlacement set before it
                // is inserted.
                static_cast<DisplayObjectContainer&>(*sprite).insertByDepth(child);
            }
    }
    return obj;
}

}  // namespace platform
