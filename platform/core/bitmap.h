// Bitmaps: pixel data and the display object that shows it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/core/display_object.h"

typedef struct _cairo_surface cairo_surface_t;

namespace platform {

// Pixel data: a Cairo ARGB32 image surface.
class BitmapData {
public:
    explicit BitmapData(cairo_surface_t* surface);  // takes ownership
    ~BitmapData();
    BitmapData(const BitmapData&) = delete;
    BitmapData& operator=(const BitmapData&) = delete;
    // Images wider or taller than this are refused.
    static constexpr uint32_t kMaxImageSide = 4096;
    // Width and height from a PNG's header (its first chunk, IHDR), read without decoding;
    // {0, 0} when the bytes do not start as a PNG.
    static std::pair<uint32_t, uint32_t> pngSize(const std::string& bytes);
    // Decodes a PNG from memory; null when the bytes are not a whole, readable PNG or its header
    // announces a side over maxSide (checked before anything is decoded). The work is bounded
    // by the image, not by the file: only the chunks that make the image are decoded (text, ICC
    // profiles and unknown chunks are skipped without inflating them) and the image data is
    // inflated up to the image's last row, never past it.
    static std::shared_ptr<BitmapData> fromPng(const std::string& bytes, uint32_t maxSide = kMaxImageSide);
    int width() const;
    int height() const;
    cairo_surface_t* surface() const { return surface_; }

private:
    cairo_surface_t* surface_;
};

class Bitmap : public DisplayObject {
public:
    explicit Bitmap(std::shared_ptr<BitmapData> data = nullptr) : data_(std::move(data)) {}
    const std::shared_ptr<BitmapData>& bitmapData() const { return data_; }
    void setBitmapData(std::shared_ptr<BitmapData> d);
    bool smoothing() const { return smoothing_; }
    void setSmoothing(bool s) { smoothing_ = s; }
    Rectangle contentBounds(bool withStrokes) const override;
    bool hitsPoint(double x, double y, const Matrix& toStage) const override;
    std::string className() const override;

private:
    std::shared_ptr<BitmapData> data_;
    bool smoothing_ = false;
};

}  // namespace platform
