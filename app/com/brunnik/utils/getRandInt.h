#pragma once

namespace com::brunnik::utils {

// A uniform random integer from min to max, both included.
int getRandInt(int min, int max);

}  // namespace com::brunnik::utils
