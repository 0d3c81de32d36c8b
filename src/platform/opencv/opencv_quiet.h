#pragma once

namespace pingxi {

// OpenCV's own warnings off: a camera or file that fails is reported in one
// line of ours, not in the library's lines about its backends.
void opencv_quiet();

} // namespace pingxi
