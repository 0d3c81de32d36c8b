#pragma once

namespace pingxi {

// The AR camera's focus. A camera that is released on a pause comes back fixed.
enum class FocusMode { fixed, continuous_auto };

} // namespace pingxi
