#pragma once

#include "platform/render/glyph_source.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

struct _TTF_Font;

namespace pingxi {

// Characters from a font file through SDL_ttf: one face of the file (a font
// collection holds several), set to each size as it is asked for.
class TtfGlyphSource : public GlyphSource {
public:
    static constexpr const char* default_file = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
    static constexpr const char* default_family = "Noto Sans CJK TC";

    // Null, with `error` saying why, when the file cannot be read or holds no
    // face of that family.
    static std::unique_ptr<TtfGlyphSource> open(const std::filesystem::path& file, std::string_view family, std::string& error);
    ~TtfGlyphSource() override;
    TtfGlyphSource(const TtfGlyphSource&) = delete;
    TtfGlyphSource& operator=(const TtfGlyphSource&) = delete;

    FontMetrics metrics(int pixel_size) override;
    GlyphBitmap rasterize(char32_t codepoint, int pixel_size) override;

private:
    explicit TtfGlyphSource(_TTF_Font* font) : font_(font) {}
    void use_size(int pixel_size);

    _TTF_Font* font_;
    int size_ = 0;
};

} // namespace pingxi
