/*
 * Bakes two ranges of a TrueType font into one greyscale atlas and turns lines of UTF-8 text into
 * quads that sample it. Load fills the glyph list and the presence flags in the same order, the
 * Latin range first and the punctuation after it, and Slot maps a code point to that order.
 * LineWidth and LayoutLine both decode with NextCodePoint and look up with Find, so the measured
 * width agrees with the layout. Glyph sizes are kept at kBakeHeight and scaled on use, and a
 * successful Load must come first.
 */
#include "app/render/Font.h"

#include <fstream>
#include <iterator>

#include <stb_truetype.h>

namespace zorvane::render {

bool Font::Load(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (ttf.empty()) {
    if (error) *error = "cannot read the font " + path;
    return false;
  }
  stbtt_fontinfo info;
  if (!stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
    if (error) *error = path + " is not a TrueType font";
    return false;
  }
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
  const float scale = stbtt_ScaleForPixelHeight(&info, kBakeHeight);
  ascent_ = static_cast<float>(asc) * scale;
  // stb_truetype gives the descent as a negative number below the baseline; it is kept here as a
  // positive distance.
  descent_ = -static_cast<float>(desc) * scale;

  pixels_.assign(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
  std::vector<stbtt_bakedchar> baked(kCount);
  // The result is the first unused row when all the characters fit, and zero or negative when they
  // do not.
  const int rows = stbtt_BakeFontBitmap(ttf.data(), 0, kBakeHeight, pixels_.data(), kAtlasSize, kAtlasSize, kFirst,
                                        kCount, baked.data());
  if (rows <= 0) {
    if (error) *error = "the glyphs of " + path + " do not fit the atlas";
    return false;
  }
  // The punctuation goes in the rows the Latin glyphs left free.
  std::vector<stbtt_bakedchar> punct(kPunctCount);
  // Bakes into the same pixels from row `rows` down. The 8 rows held back at the bottom keep the
  // corner free for the solid block.
  const int punctRows =
      stbtt_BakeFontBitmap(ttf.data(), 0, kBakeHeight, pixels_.data() + static_cast<std::size_t>(rows) * kAtlasSize,
                           kAtlasSize, kAtlasSize - rows - 8, kPunctFirst, kPunctCount, punct.data());
  if (punctRows <= 0) {
    if (error) *error = "the glyphs of " + path + " do not fit the atlas";
    return false;
  }
  // The second bake counted rows from its own start, so its boxes are moved down to atlas rows:
  // with rows = 300, a y0 of 2 becomes 302.
  for (auto& b : punct) {
    b.y0 = static_cast<unsigned short>(b.y0 + rows);
    b.y1 = static_cast<unsigned short>(b.y1 + rows);
  }
  glyphs_.clear();
  // The browser gets a font cut down to the game's texts: what it lacks falls back to '?', never
  // to an empty box.
  present_.assign(kCount + kPunctCount, false);
  // Glyph index 0 is the font's missing-glyph box, so a baked entry alone does not prove that the
  // font has the character.
  for (int i = 0; i < kCount; ++i) present_[i] = stbtt_FindGlyphIndex(&info, kFirst + i) != 0;
  for (int i = 0; i < kPunctCount; ++i) present_[kCount + i] = stbtt_FindGlyphIndex(&info, kPunctFirst + i) != 0;
  for (const auto* set : {&baked, &punct})
    for (const auto& b : *set)
      glyphs_.push_back(Glyph{static_cast<float>(b.x0), static_cast<float>(b.y0), static_cast<float>(b.x1),
                              static_cast<float>(b.y1), b.xoff, b.yoff, b.xadvance});
  // The baker fills rows from the top, so the last corner is free for a solid block.
  for (int y = kAtlasSize - 4; y < kAtlasSize; ++y)
    for (int x = kAtlasSize - 4; x < kAtlasSize; ++x) pixels_[static_cast<std::size_t>(y) * kAtlasSize + x] = 255;
  // The centre of the 4 by 4 block, 2 texels in from both edges, so that linear filtering still
  // reads only full texels.
  solidUv_ = zv::Vec2((kAtlasSize - 2.0f) / kAtlasSize);
  return true;
}

// Needs i inside the string and moves it at least one byte, so the callers' loops end on malformed
// text too. A stray or cut-off sequence gives U+FFFD, and the byte that broke it is left to start
// the next call.
std::uint32_t Font::NextCodePoint(std::string_view s, std::size_t& i) {
  const auto c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  // Keeps the payload bits of the lead byte: 5, 4 or 3 of them for one, two or three further
  // bytes. C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
  std::uint32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

namespace {
// Where a code point's glyph sits in the font's lists, or -1 when it is baked in neither range.
int Slot(std::uint32_t cp) {
  // A no-break space uses the glyph of the plain space.
  if (cp == 0xA0) cp = ' ';
  if (cp >= Font::kFirst && cp < static_cast<std::uint32_t>(Font::kFirst + Font::kCount))
    return static_cast<int>(cp) - Font::kFirst;
  if (cp >= Font::kPunctFirst && cp < static_cast<std::uint32_t>(Font::kPunctFirst + Font::kPunctCount))
    return Font::kCount + static_cast<int>(cp) - Font::kPunctFirst;
  return -1;
}
}  // namespace

// The slot of '?' is used without a further check, so the font must be loaded. The pointer is good
// until the next Load.
const Font::Glyph* Font::Find(std::uint32_t cp) const {
  if (!Has(cp)) cp = '?';
  return &glyphs_[static_cast<std::size_t>(Slot(cp))];
}

bool Font::Has(std::uint32_t cp) const {
  const int slot = Slot(cp);
  return slot >= 0 && !glyphs_.empty() && present_[static_cast<std::size_t>(slot)];
}

// Sums the advances at bake size and scales once: at half of kBakeHeight, a sum of 80 gives 40.
float Font::LineWidth(std::string_view line, float pixelHeight) const {
  float w = 0.0f;
  for (std::size_t i = 0; i < line.size();) w += Find(NextCodePoint(line, i))->advance;
  return w * pixelHeight / kBakeHeight;
}

// origin.y is the baseline, as the glyph offsets are measured from it. Quads are added to `out`,
// which is not cleared, so several lines can share one list.
void Font::LayoutLine(std::string_view line, zv::Vec2 origin, float pixelHeight, std::vector<GlyphQuad>& out) const {
  const float k = pixelHeight / kBakeHeight;
  float x = origin.x;
  const float inv = 1.0f / kAtlasSize;
  for (std::size_t i = 0; i < line.size();) {
    const Glyph* g = Find(NextCodePoint(line, i));
    // A glyph with an empty box gets no quad but still moves the pen on.
    if (g->x1 > g->x0) {
      const zv::Vec2 p0{x + g->xoff * k, origin.y + g->yoff * k};
      const zv::Vec2 p1 = p0 + zv::Vec2(g->x1 - g->x0, g->y1 - g->y0) * k;
      out.push_back(GlyphQuad{p0, p1, zv::Vec2(g->x0, g->y0) * inv, zv::Vec2(g->x1, g->y1) * inv});
    }
    x += g->advance * k;
  }
}

}  // namespace zorvane::render
