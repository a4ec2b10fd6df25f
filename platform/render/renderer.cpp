#include "platform/render/renderer.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/core/graphics_path.h"
#include "platform/core/shape.h"
#include "platform/core/simple_button.h"
#include "platform/core/sprite.h"
#include "platform/render/color_matrix.h"

namespace platform {

void SurfaceDeleter::operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }

SurfacePtr makeImageSurface(int width, int height) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 1), std::max(height, 1));
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    return SurfacePtr(s);
}

namespace {

constexpr double kStageWidth = 800, kStageHeight = 600;
// Cache entries unused for this many renders are dropped.
constexpr uint64_t kKeepUnusedFrames = 60;
// Largest side of a cached surface, in pixels.
constexpr double kMaxCacheSide = 4096;
// Text fields keep a gutter between their box and the text.
constexpr double kTextGutter = 2;
constexpr int kNoBucket = INT_MIN;
// Renders with the same scale and rotation after which an object is cached exactly as shown.
constexpr int kSteadyRenders = 2;

cairo_matrix_t toCairo(const Matrix& m) {
    cairo_matrix_t c;
    cairo_matrix_init(&c, m.a, m.b, m.c, m.d, m.tx, m.ty);
    return c;
}

// Device scales are rounded up to the next quarter power of two, so a cached surface is only
// ever scaled down (by at most 16%) when composed, and small scale changes reuse it.
int scaleBucket(const Matrix& m) {
    double s = m.maxScale();
    if (!(s > 1e-6) || !std::isfinite(s)) return kNoBucket;
    return static_cast<int>(std::ceil(std::log2(s) * 4 - 1e-9));
}

double bucketScale(int bucket) { return std::exp2(bucket / 4.0); }

Matrix linearPart(const Matrix& m) { return {m.a, m.b, m.c, m.d, 0, 0}; }

void setSourceColor(cairo_t* cr, uint32_t rgb, double alpha) {
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0,
                          std::clamp(alpha, 0.0, 1.0));
}

void setFillSource(cairo_t* cr, const Fill& fill) {
    if (fill.kind == Fill::Kind::Solid || fill.stops.empty()) {
        setSourceColor(cr, fill.color, fill.alpha);
        return;
    }
    cairo_matrix_t box = toCairo(fill.gradientMatrix);
    if (cairo_matrix_invert(&box) != CAIRO_STATUS_SUCCESS) {
        setSourceColor(cr, fill.stops.front().color, fill.stops.front().alpha);
        return;
    }
    // The gradient box is the square -819.2..819.2 before the gradient matrix.
    cairo_pattern_t* pattern = fill.kind == Fill::Kind::Linear
                                   ? cairo_pattern_create_linear(-819.2, 0, 819.2, 0)
                                   : cairo_pattern_create_radial(0, 0, 0, 0, 0, 819.2);
    for (const GradientStop& stop : fill.stops) {
        uint32_t c = stop.color;
        cairo_pattern_add_color_stop_rgba(pattern, std::clamp(stop.ratio / 255.0, 0.0, 1.0), ((c >> 16) & 0xff) / 255.0,
                                          ((c >> 8) & 0xff) / 255.0, (c & 0xff) / 255.0,
                                          std::clamp(stop.alpha, 0.0, 1.0));
    }
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_matrix(pattern, &box);
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
}

// Draws the runs of a Graphics in its own coordinates, with the paths and stroke styles that hit
// tests use too (graphics_path.h); `deviceScale` sizes hairlines.
void paintGraphics(cairo_t* cr, const Graphics& graphics, double deviceScale) {
    for (const PathRun& run : graphics.runs()) {
        bool fills = run.fill.kind != Fill::Kind::None;
        bool strokes = run.line.thickness >= 0;
        if (run.commands.empty() || (!fills && !strokes)) continue;
        setRunPath(cr, run);
        setRunStyle(cr, run.line, deviceScale);
        if (fills) {
            setFillSource(cr, run.fill);
            strokes ? cairo_fill_preserve(cr) : cairo_fill(cr);
        }
        if (strokes) {
            setSourceColor(cr, run.line.color, run.line.alpha);
            cairo_stroke(cr);
        }
    }
}

// Bounds of everything a Graphics may touch, strokes included.
Rectangle paintedBounds(const Graphics& graphics) {
    double halfStroke = 0;
    for (const PathRun& run : graphics.runs()) halfStroke = std::max(halfStroke, run.line.thickness / 2);
    Rectangle inner = graphics.bounds(false);
    if (halfStroke > 0)
        inner = {inner.x - halfStroke, inner.y - halfStroke, inner.width + 2 * halfStroke, inner.height + 2 * halfStroke};
    return graphics.bounds(true).united(inner);
}

std::string pangoFamily(const std::string& font) {
    if (font.empty() || font == "_sans") return "Sans";
    if (font == "_serif") return "Serif";
    if (font == "_typewriter") return "Monospace";
    return font;
}

// Whether the drawing transform scales both axes alike (rotation allowed).
bool keepsShape(cairo_t* cr) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    constexpr double kEpsilon = 1e-9;
    return std::abs(m.xx - m.yy) < kEpsilon && std::abs(m.xy + m.yx) < kEpsilon;
}

bool hasColorMatrix(const DisplayObject& object) {
    for (const auto& f : object.filters())
        if (dynamic_cast<const ColorMatrixFilter*>(f.get())) return true;
    return false;
}

// Group alpha matters only where more than one drawn part can overlap.
bool needsGroup(const DisplayObject& object) {
    auto* container = dynamic_cast<const DisplayObjectContainer*>(&object);
    if (!container) return false;
    int parts = 0;
    if (auto* sprite = dynamic_cast<const Sprite*>(container); sprite && !sprite->graphics().empty()) ++parts;
    for (const auto& child : container->children())
        if (child && child->visible() && child->alpha() > 0 && ++parts > 1) return true;
    return parts > 1;
}

// One rasterised picture of an object's content.
struct CachedImage {
    bool valid = false;  // drawn for the current content (the surface is null when empty)
    SurfacePtr surface;
    cairo_pattern_t* pattern = nullptr;
    // Maps surface pixels to the object's local coordinates (upright images) or to target
    // pixels relative to the object's origin (exact images).
    Matrix pixelToSpace;
    Matrix linear;   // exact images: the scale and rotation they were drawn for
    int bucket = 0;  // upright images: the device scale bucket

    ~CachedImage() { reset(); }
    void reset() {
        if (pattern) cairo_pattern_destroy(pattern);
        pattern = nullptr;
        surface.reset();
        valid = false;
    }
    // Makes a blank surface covering `local` drawn through `toPixels` (local to surface-space
    // pixels, before the offset that puts the bounds at the surface's corner). Returns a
    // context drawing in local coordinates, or null when there is nothing to cover.
    cairo_t* begin(const Rectangle& local, const Matrix& toPixels) {
        reset();
        valid = true;
        if (local.isEmpty()) return nullptr;
        Rectangle area = toPixels.apply(local);
        if (area.width > kMaxCacheSide || area.height > kMaxCacheSide) return nullptr;
        int x0 = static_cast<int>(std::floor(area.x)) - 1, y0 = static_cast<int>(std::floor(area.y)) - 1;
        int x1 = static_cast<int>(std::ceil(area.right())) + 1, y1 = static_cast<int>(std::ceil(area.bottom())) + 1;
        surface = makeImageSurface(x1 - x0, y1 - y0);
        if (!surface) return nullptr;
        pattern = cairo_pattern_create_for_surface(surface.get());
        pixelToSpace = Matrix::translation(x0, y0);
        cairo_t* cr = cairo_create(surface.get());
        cairo_translate(cr, -x0, -y0);
        cairo_matrix_t m = toCairo(toPixels);
        cairo_transform(cr, &m);
        return cr;
    }
};

// The last render into a target, kept as the target's user data.
struct TargetState {
    uint64_t renderer;
    uint64_t version;
    int width, height;
};

uint64_t nextRendererId() {
    static uint64_t next = 0;
    return ++next;
}

}  // namespace

struct Renderer::CacheEntry {
    std::weak_ptr<const Object> owner;
    bool tracked = false;  // false when the owner is not held by a shared_ptr
    uint64_t version = 0;
    uint64_t lastUsed = 0;
    Matrix lastLinear;
    int steadyRenders = kSteadyRenders;  // renders since the scale or rotation last changed
    CachedImage exact, upright;
};

const int Renderer::kTargetStateKey = 0;

Renderer::Renderer() : id_(nextRendererId()) {
    pango_ = pango_font_map_create_context(pango_cairo_font_map_get_default());
    // Unhinted metrics keep a text's layout the same at every scale.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(pango_, options);
    cairo_font_options_destroy(options);
}

Renderer::~Renderer() {
    cache_.clear();
    if (pango_) g_object_unref(pango_);
}

void Renderer::clearCache() {
    cache_.clear();
    stats_.cacheEntries = 0;
}

bool Renderer::render(Stage& stage, cairo_surface_t* target, bool force) {
    int width = cairo_image_surface_get_width(target), height = cairo_image_surface_get_height(target);
    uint64_t version = displayVersion();
    auto* key = reinterpret_cast<const cairo_user_data_key_t*>(&kTargetStateKey);
    auto* last = static_cast<TargetState*>(cairo_surface_get_user_data(target, key));
    if (!force && last && last->renderer == id_ && last->version == version && last->width == width &&
        last->height == height)
        return false;

    cairo_t* cr = cairo_create(target);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    Matrix toTarget{width / kStageWidth, 0, 0, height / kStageHeight, 0, 0};
    draw(stage, {cr, toTarget, 1.0});
    cairo_destroy(cr);
    cairo_surface_flush(target);

    auto* state = new TargetState{id_, version, width, height};
    if (cairo_surface_set_user_data(target, key, state, [](void* p) { delete static_cast<TargetState*>(p); }) !=
        CAIRO_STATUS_SUCCESS)
        delete state;
    ++frame_;
    sweepCache();
    return true;
}

void Renderer::renderObject(const DisplayObject& object, cairo_surface_t* target, const Matrix& toTarget) {
    cairo_t* cr = cairo_create(target);
    draw(object, {cr, toTarget, 1.0});
    cairo_destroy(cr);
    cairo_surface_flush(target);
    ++frame_;
    sweepCache();
}

SurfacePtr Renderer::renderToImage(Stage& stage, int width, int height) {
    SurfacePtr image = makeImageSurface(width, height);
    if (image) render(stage, image.get(), true);
    return image;
}

void Renderer::draw(const DisplayObject& object, const DrawState& parent) {
    if (!object.visible()) return;
    double alpha = parent.alpha * object.alpha();
    if (alpha <= 0) return;
    Matrix device = parent.device * object.localMatrix();
    if (hasColorMatrix(object) || (alpha < 1 && needsGroup(object)))
        drawOffscreen(object, device, alpha, parent.cr);
    else
        drawContent(object, device, alpha, parent.cr);
}

void Renderer::drawContent(const DisplayObject& object, const Matrix& device, double alpha, cairo_t* cr) {
    if (auto* text = dynamic_cast<const TextField*>(&object)) {
        drawText(*text, device, alpha, cr);
    } else if (auto* bitmap = dynamic_cast<const Bitmap*>(&object)) {
        drawBitmap(*bitmap, device, alpha, cr);
    } else if (auto* shape = dynamic_cast<const Shape*>(&object)) {
        drawGraphics(object, shape->graphics(), device, alpha, cr);
    } else if (auto* button = dynamic_cast<const SimpleButton*>(&object)) {
        if (auto look = button->currentLook()) draw(*look, {cr, device, alpha});
    } else if (auto* container = dynamic_cast<const DisplayObjectContainer*>(&object)) {
        if (auto* sprite = dynamic_cast<const Sprite*>(container)) drawGraphics(object, sprite->graphics(), device, alpha, cr);
        // A snapshot: nothing should change the list while drawing, but stay safe if it does.
        std::vector<std::shared_ptr<DisplayObject>> children = container->children();
        for (const auto& child : children)
            if (child) draw(*child, {cr, device, alpha});
    }
}

// Renders the object alone into an image covering its device bounds, applies its filters and
// composes the result with the object's alpha.
void Renderer::drawOffscreen(const DisplayObject& object, const Matrix& device, double alpha, cairo_t* cr) {
    Rectangle bounds = device.apply(object.getBounds(&object));
    double clipX0, clipY0, clipX1, clipY1;
    cairo_clip_extents(cr, &clipX0, &clipY0, &clipX1, &clipY1);
    int x0 = static_cast<int>(std::floor(std::max(bounds.x - 2, clipX0)));
    int y0 = static_cast<int>(std::floor(std::max(bounds.y - 2, clipY0)));
    int x1 = static_cast<int>(std::ceil(std::min(bounds.right() + 2, clipX1)));
    int y1 = static_cast<int>(std::ceil(std::min(bounds.bottom() + 2, clipY1)));
    if (x1 <= x0 || y1 <= y0) return;
    SurfacePtr layer = makeImageSurface(x1 - x0, y1 - y0);
    if (!layer) return;
    cairo_t* layerCr = cairo_create(layer.get());
    drawContent(object, Matrix::translation(-x0, -y0) * device, 1.0, layerCr);
    cairo_destroy(layerCr);
    for (const auto& f : object.filters())
        if (auto* colorMatrix = dynamic_cast<const ColorMatrixFilter*>(f.get()))
            applyColorMatrix(layer.get(), colorMatrix->matrix);
    cairo_set_source_surface(cr, layer.get(), x0, y0);
    alpha >= 1 ? cairo_paint(cr) : cairo_paint_with_alpha(cr, alpha);
}

void Renderer::drawCached(const DisplayObject& owner, uint64_t version, const Rectangle& localBounds,
                          const Matrix& device, double alpha, cairo_t* cr,
                          const std::function<void(cairo_t*, double)>& paint) {
    int bucket = scaleBucket(device);
    if (bucket == kNoBucket) return;

    std::unique_ptr<CacheEntry>& entry = cache_[&owner];
    // An entry whose owner died belongs to an earlier object at the same address.
    if (!entry || (entry->tracked && entry->owner.lock().get() != &owner)) {
        entry = std::make_unique<CacheEntry>();
        entry->owner = owner.weak_from_this();
        entry->tracked = !entry->owner.expired();
        entry->lastLinear = linearPart(device);
    }
    entry->lastUsed = frame_;
    if (entry->version != version) {
        entry->exact.reset();
        entry->upright.reset();
        entry->version = version;
    }
    Matrix linear = linearPart(device);
    if (linear == entry->lastLinear) {
        entry->steadyRenders = std::min(entry->steadyRenders + 1, kSteadyRenders);
    } else {
        entry->lastLinear = linear;
        entry->steadyRenders = 0;
    }

    auto rasterise = [&](CachedImage& image, const Matrix& toPixels, double deviceScale) {
        ++stats_.rasterised;
        if (cairo_t* imageCr = image.begin(localBounds, toPixels)) {
            paint(imageCr, deviceScale);
            cairo_destroy(imageCr);
            cairo_surface_flush(image.surface.get());
        }
    };
    double deviceScale = device.maxScale();

    Rectangle shown = linear.apply(localBounds);
    bool fitsExact = shown.width <= kMaxCacheSide && shown.height <= kMaxCacheSide;
    if (entry->steadyRenders >= kSteadyRenders && fitsExact) {
        CachedImage& image = entry->exact;
        if (image.valid && image.linear == linear) {
            ++stats_.reused;
        } else {
            rasterise(image, linear, deviceScale);
            image.linear = linear;
            entry->upright.reset();
        }
        if (!image.surface) return;
        // A plain copy at the object's pixel position.
        cairo_set_source_surface(cr, image.surface.get(), std::round(device.tx) + image.pixelToSpace.tx,
                                 std::round(device.ty) + image.pixelToSpace.ty);
        alpha >= 1 ? cairo_paint(cr) : cairo_paint_with_alpha(cr, alpha);
        return;
    }

    CachedImage& image = entry->upright;
    if (image.valid && image.bucket == bucket) {
        ++stats_.reused;
    } else {
        double s = std::min({bucketScale(bucket), kMaxCacheSide / std::max(localBounds.width, 1.0),
                             kMaxCacheSide / std::max(localBounds.height, 1.0)});
        rasterise(image, Matrix{s, 0, 0, s, 0, 0}, s);
        image.bucket = bucket;
        // Surface pixels to local coordinates.
        image.pixelToSpace = Matrix{1 / s, 0, 0, 1 / s, 0, 0} * image.pixelToSpace;
        entry->exact.reset();
    }
    if (!image.surface) return;
    cairo_matrix_t m = toCairo(device * image.pixelToSpace);
    if (cairo_matrix_invert(&m) != CAIRO_STATUS_SUCCESS) return;
    cairo_pattern_set_matrix(image.pattern, &m);
    cairo_pattern_set_filter(image.pattern, CAIRO_FILTER_BILINEAR);
    cairo_set_source(cr, image.pattern);
    alpha >= 1 ? cairo_paint(cr) : cairo_paint_with_alpha(cr, alpha);
}

void Renderer::drawGraphics(const DisplayObject& owner, const Graphics& graphics, const Matrix& device, double alpha,
                            cairo_t* cr) {
    if (graphics.empty()) return;
    drawCached(owner, graphics.version(), paintedBounds(graphics), device, alpha, cr,
               [&](cairo_t* imageCr, double deviceScale) { paintGraphics(imageCr, graphics, deviceScale); });
}

void Renderer::drawText(const TextField& field, const Matrix& device, double alpha, cairo_t* cr) {
    Rectangle box{0, 0, field.boxWidth(), field.boxHeight()};
    if (field.text().empty()) box = {};
    drawCached(field, field.version(), box, device, alpha, cr, [&](cairo_t* imageCr, double) {
        const TextFormat& format = field.format();
        cairo_rectangle(imageCr, box.x, box.y, box.width, box.height);
        cairo_clip(imageCr);
        pango_cairo_update_context(imageCr, pango_);
        // Pango lays text out wrongly under a stretch (glyphs too close along the wider
        // axis, so letters run into each other): lay it out unscaled, as at 1:1, and let Cairo
        // stretch the glyphs like any other picture.
        if (!keepsShape(imageCr)) pango_context_set_matrix(pango_, nullptr);
        PangoLayout* layout = pango_layout_new(pango_);
        PangoFontDescription* font = pango_font_description_new();
        pango_font_description_set_family(font, pangoFamily(format.font).c_str());
        pango_font_description_set_weight(font, format.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_font_description_set_absolute_size(font, std::max(format.size, 1.0) * PANGO_SCALE);
        pango_layout_set_font_description(layout, font);
        pango_font_description_free(font);
        pango_layout_set_width(layout, static_cast<int>(std::max(box.width - 2 * kTextGutter, 1.0) * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_alignment(layout, format.align == TextFormat::Align::Center ? PANGO_ALIGN_CENTER
                                           : format.align == TextFormat::Align::Right ? PANGO_ALIGN_RIGHT
                                                                                      : PANGO_ALIGN_LEFT);
        // The runtime's line break is a carriage return.
        std::string text = field.text();
        std::replace(text.begin(), text.end(), '\r', '\n');
        pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
        setSourceColor(imageCr, format.color, 1);
        cairo_move_to(imageCr, kTextGutter, kTextGutter);
        pango_cairo_show_layout(imageCr, layout);
        g_object_unref(layout);
    });
}

void Renderer::drawBitmap(const Bitmap& bitmap, const Matrix& device, double alpha, cairo_t* cr) {
    const auto& data = bitmap.bitmapData();
    if (!data || !data->surface()) return;
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(data->surface());
    cairo_matrix_t m = toCairo(device);
    if (cairo_matrix_invert(&m) == CAIRO_STATUS_SUCCESS) {
        cairo_pattern_set_matrix(pattern, &m);
        cairo_pattern_set_filter(pattern, bitmap.smoothing() ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
        cairo_set_source(cr, pattern);
        alpha >= 1 ? cairo_paint(cr) : cairo_paint_with_alpha(cr, alpha);
    }
    cairo_pattern_destroy(pattern);
}

void Renderer::sweepCache() {
    for (auto it = cache_.begin(); it != cache_.end();) {
        const CacheEntry& e = *it->second;
        bool gone = e.tracked && e.owner.expired();
        if (gone || e.lastUsed + kKeepUnusedFrames < frame_)
            it = cache_.erase(it);
        else
            ++it;
    }
    stats_.cacheEntries = cache_.size();
}

}  // namespace platform
