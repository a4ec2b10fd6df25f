// Artwork symbols as the runtime uses them: frames, labels, child placements and drawn content.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/core/graphics.h"
#include "platform/core/text_field.h"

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

}  // namespace platform
