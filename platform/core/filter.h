// Filters applied to a display object when it is drawn.
#pragma once

#include <array>

namespace platform {

class Filter {
public:
    virtual ~Filter() = default;
};

// 4 x 5 colour matrix over (R, G, B, A, offset) in the 0..255 scale, rows R, G, B, A.
class ColorMatrixFilter : public Filter {
public:
    explicit ColorMatrixFilter(std::array<double, 20> m) : matrix(m) {}
    std::array<double, 20> matrix;
};

}  // namespace platform
