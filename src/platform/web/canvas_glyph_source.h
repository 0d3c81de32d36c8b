#pragma once

#include "platform/render/glyph_source.h"

namespace pingxi {

// Characters drawn by the browser's own canvas text, in the family the
// desktop letters with (the browser falls back on its other faces for
// characters that family lacks). Ascent and line height are that face's, as
// the desktop's font library gives them, so that text lays out the same.
class CanvasGlyphSource final : public GlyphSource {
public:
    FontMetrics metrics(int pixel_size) override;
    GlyphBitmap rasterize(char32_t codepoint, int pixel_size) override;
};

} // namespace pingxi
