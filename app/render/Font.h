#pragma once
// A bitmap font atlas baked from a TrueType file, and text layout into quads. No GL here: the
// renderer uploads Pixels() once and draws the quads.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace zorvane::render {

struct GlyphQuad {
  zv::Vec2 p0, p1;    // pixels, top left and bottom right
  zv::Vec2 uv0, uv1;  // atlas coordinates
};

class Font {
 public:
  static constexpr int kAtlasSize = 1024;
  static constexpr float kBakeHeight = 64.0f;  // pixel height the glyphs are baked at
  static constexpr int kFirst = 32;
  static constexpr int kCount = 224;  // Basic Latin and Latin-1
  // Dashes, curly quotes, bullet and ellipsis, baked below the Latin rows.
  static constexpr int kPunctFirst = 0x2010;
  static constexpr int kPunctCount = 0x27 - 0x10 + 1;

  // Reads and bakes the font; false with a message when the file is missing or unusable.
  bool Load(const std::string& path, std::string* error);

  const std::vector<std::uint8_t>& Pixels() const { return pixels_; }  // one byte per texel
  // A texel that is fully covered, for solid shapes drawn with the same texture.
  zv::Vec2 SolidUv() const { return solidUv_; }

  // Whether the font has a glyph of its own for `cp` (the rest draw as '?').
  bool Has(std::uint32_t cp) const;

  // Width in pixels of one line at `pixelHeight`.
  float LineWidth(std::string_view line, float pixelHeight) const;
  // Appends the quads of one line whose baseline starts at `origin`.
  void LayoutLine(std::string_view line, zv::Vec2 origin, float pixelHeight, std::vector<GlyphQuad>& out) const;
  // Ascent and descent (positive below) of a line at `pixelHeight`.
  float Ascent(float pixelHeight) const { return ascent_ * pixelHeight / kBakeHeight; }
  float Descent(float pixelHeight) const { return descent_ * pixelHeight / kBakeHeight; }

  // Next code point of UTF-8 text at `i` (advanced past it); U+FFFD for a malformed sequence.
  static std::uint32_t NextCodePoint(std::string_view s, std::size_t& i);

 private:
  struct Glyph {
    float x0, y0, x1, y1;  // atlas box in texels
    float xoff, yoff, advance;
  };
  const Glyph* Find(std::uint32_t cp) const;

  std::vector<std::uint8_t> pixels_;
  std::vector<Glyph> glyphs_;
  std::vector<bool> present_;  // by code point - kFirst, then the punctuation
  zv::Vec2 solidUv_{0.0f};
  float ascent_ = 0.0f, descent_ = 0.0f;
};

}  // namespace zorvane::render
