// Text fields: a box of text in one format.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/display_object.h"

namespace platform {

struct TextFormat {
    std::string font = "Sans";
    double size = 12;
    uint32_t color = 0x000000;
    bool bold = false;
    enum class Align { Left, Center, Right } align = Align::Left;
};

class TextField : public InteractiveObject {
public:
    const std::string& text() const { return text_; }
    void setText(std::string t);
    const TextFormat& format() const { return format_; }
    void setFormat(TextFormat f);
    void setTextColor(uint32_t c);
    // A text field's box: width and height set the box, not the scale.
    double boxWidth() const { return boxWidth_; }
    double boxHeight() const { return boxHeight_; }
    void setBoxSize(double w, double h);
    Rectangle contentBounds(bool withStrokes) const override;
    bool hitsPoint(double x, double y, const Matrix& toStage) const override;
    Value get(std::string_view name) const override;
    void set(std::string_view name, const Value& value) override;
    std::string className() const override;
    uint64_t version() const { return version_; }

private:
    std::string text_;
    TextFormat format_;
    double boxWidth_ = 100, boxHeight_ = 100;
    uint64_t version_ = 1;
};

}  // namespace platform
