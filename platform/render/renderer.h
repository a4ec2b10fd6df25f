// Draws the display list into a Cairo ARGB32 image surface.
//
// Vector content (a Graphics) and text (a TextField) are rasterised once into cached surfaces,
// at a device scale rounded up to the next quarter power of two; every frame then only
// composes those surfaces with their transforms. A cache entry is redrawn when its content's
// version moves or its device scale leaves the bucket, and dropped when its object is gone or
// it was not used for a while.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "platform/core/display.h"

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
    // Forgets the cached surfaces and the last rendered versions.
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
    void compose(CacheEntry& entry, const Matrix& device, double alpha, cairo_t* cr);
    CacheEntry& entryFor(const DisplayObject& owner, int scaleBucket, uint64_t version, bool& fresh);
    void sweepCache();

    using CacheKey = std::pair<const DisplayObject*, int>;
    std::map<CacheKey, std::unique_ptr<CacheEntry>> cache_;
    // Per target: the display version and the size it was last rendered at.
    struct TargetState {
        uint64_t version;
        int width, height;
    };
    std::map<cairo_surface_t*, TargetState> targets_;
    uint64_t frame_ = 0;
    RenderStats stats_;
    PangoContext* pango_ = nullptr;
};

}  // namespace platform
