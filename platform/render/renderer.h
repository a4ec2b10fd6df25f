// Draws the display list into a Cairo ARGB32 image surface.
//
// Vector content (a Graphics) and text (a TextField) are rasterised into cached surfaces and
// every frame only composes those surfaces. An object whose scale and rotation hold still is
// cached exactly as it appears on the target, so composing it is a plain copy at its (rounded)
// pixel position. While its scale or rotation changes from frame to frame it is cached upright
// at its device scale rounded up to a quarter power of two, and composed through its full
// transform with bilinear filtering. Content is drawn again when its version moves; entries of
// objects that are gone, or not drawn for a while, are dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "platform/core/bitmap.h"
#include "platform/core/graphics.h"
#include "platform/core/stage.h"
#include "platform/core/text_field.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_pattern cairo_pattern_t;
typedef struct _PangoContext PangoContext;

namespace platform {

// Owns a Cairo surface reference.
struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const;
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// A new ARGB32 image surface; null when Cairo cannot make one.
SurfacePtr makeImageSurface(int width, int height);

struct RenderStats {
    uint64_t rasterised = 0;  // cache entries drawn from vector or text content
    uint64_t reused = 0;      // cache entries composed without redrawing
    size_t cacheEntries = 0;
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws the stage on a white background, stretched to the whole target (exact fit).
    // Returns false, drawing nothing, when displayVersion() has not moved since the last render
    // into this target at this size, unless `force` is set.
    bool render(Stage& stage, cairo_surface_t* target, bool force = false);

    // Draws a subtree over what the target holds. `toTarget` maps the object's parent
    // coordinates to target pixels.
    void renderObject(const DisplayObject& object, cairo_surface_t* target, const Matrix& toTarget);

    // The stage rendered into a new image of the given size.
    SurfacePtr renderToImage(Stage& stage, int width, int height);

    const RenderStats& stats() const { return stats_; }
    // Forgets the cached surfaces.
    void clearCache();

private:
    struct CacheEntry;
    struct DrawState {
        cairo_t* cr;
        Matrix device;  // object's parent coordinates to target pixels
        double alpha;
    };

    void draw(const DisplayObject& object, const DrawState& parent);
    void drawContent(const DisplayObject& object, const Matrix& device, double alpha, cairo_t* cr);
    void drawOffscreen(const DisplayObject& object, const Matrix& device, double alpha, cairo_t* cr);
    void drawGraphics(const DisplayObject& owner, const Graphics& graphics, const Matrix& device,
                      double alpha, cairo_t* cr);
    void drawText(const TextField& field, const Matrix& device, double alpha, cairo_t* cr);
    void drawBitmap(const Bitmap& bitmap, const Matrix& device, double alpha, cairo_t* cr);
    // Composes the owner's cached content, drawing it first with `paint` (in local
    // coordinates; the second argument is the device scale) when the cache cannot serve it.
    void drawCached(const DisplayObject& owner, uint64_t version, const Rectangle& localBounds,
                    const Matrix& device, double alpha, cairo_t* cr,
                    const std::function<void(cairo_t*, double)>& paint);
    void sweepCache();

    std::map<const DisplayObject*, std::unique_ptr<CacheEntry>> cache_;
    // What was last rendered into a target is kept with the target itself (Cairo user data),
    // so a new surface that happens to reuse a freed one's address is never taken for it.
    static const int kTargetStateKey;
    const uint64_t id_;  // tells this renderer's marks on a target from another's
    uint64_t frame_ = 0;
    RenderStats stats_;
    PangoContext* pango_ = nullptr;
};

}  // namespace platform
