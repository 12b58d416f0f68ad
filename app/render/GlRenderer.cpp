/*
 * Draws a world as two batches of triangles: the depth-tested scene, then the interface over it in
 * list order. Init has to succeed before Draw, since it loads the font, links both programs,
 * records the vertex layouts and uploads the atlas. Each Draw rebuilds the vertex lists on the
 * CPU, copies them into buffers that grow but never shrink, and draws each list with one call.
 * Follow does the same rebuilding without touching GL, and ReadPixels copies the framebuffer back.
 */
#include "app/render/GlRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>

#include "app/assembly/Palette.h"
#include "platform/presentation/Camera.h"

namespace zorvane::render {

namespace {

const char* kSceneVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColour;
uniform mat4 uViewProj;
out vec4 vColour;
void main() {
  vColour = aColour;
  gl_Position = uViewProj * vec4(aPos, 1.0);
})";
const char* kSceneFs = R"(#version 300 es
precision mediump float;
in vec4 vColour;
out vec4 fragColour;
void main() { fragColour = vColour; })";
// Positions arrive in pixels from the top left, so y is flipped: on an 800 by 600 screen (0, 0)
// becomes (-1, 1) and (800, 600) becomes (1, -1).
const char* kUiVs = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColour;
void main() {
  vUv = aUv;
  vColour = aColour;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
})";
// The atlas scales only the alpha. Solid shapes sample a fully covered texel and keep their own
// colour, which lets them share one draw call with text.
const char* kUiFs = R"(#version 300 es
precision mediump float;
uniform sampler2D uAtlas;
in vec2 vUv;
in vec4 vColour;
out vec4 fragColour;
void main() { fragColour = vec4(vColour.rgb, vColour.a * texture(uAtlas, vUv).r); })";

// Returns 0 on failure, which is never a valid shader name; otherwise the caller owns the shader.
// `error` may be null.
GLuint Compile(GLenum kind, const char* src, std::string* error) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    if (error) *error = std::string("shader: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint Link(const char* vs, const char* fs, std::string* error) {
  const GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
  if (!v) return 0;
  const GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Attached shaders are only marked for deletion here and go away with the program, so the
  // program is all the caller has to delete.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    if (error) *error = std::string("shader link: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// Grows the buffer when needed (doubling, so a steady frame does not reallocate) and uploads.
void Upload(GLuint vbo, const void* data, std::size_t bytes, std::size_t& capacity) {
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  if (bytes > capacity) {
    // With 1000 bytes held, a need of 1200 allocates 2000, while a need of 5000 allocates exactly
    // 5000. The old contents are dropped, which is fine because the whole list is written next.
    capacity = std::max(bytes, capacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
  }
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace

GlRenderer::GlRenderer() : uiGeometry_(font_) {}

GlRenderer::~GlRenderer() { Release(); }

// Skips names that are still 0, so it also cleans up after an Init that stopped halfway; zeroing
// them makes a second call do nothing.
void GlRenderer::Release() {
  if (sceneProgram_) glDeleteProgram(sceneProgram_);
  if (uiProgram_) glDeleteProgram(uiProgram_);
  if (sceneVbo_) glDeleteBuffers(1, &sceneVbo_);
  if (uiVbo_) glDeleteBuffers(1, &uiVbo_);
  if (sceneVao_) glDeleteVertexArrays(1, &sceneVao_);
  if (uiVao_) glDeleteVertexArrays(1, &uiVao_);
  if (atlas_) glDeleteTextures(1, &atlas_);
  sceneProgram_ = uiProgram_ = sceneVbo_ = uiVbo_ = sceneVao_ = uiVao_ = atlas_ = 0;
}

bool GlRenderer::Init(const std::string& fontPath, std::string* error) {
  // Loading the font makes no GL objects, so a bad path fails before there is anything to release.
  if (!font_.Load(fontPath, error)) return false;
  sceneProgram_ = Link(kSceneVs, kSceneFs, error);
  uiProgram_ = Link(kUiVs, kUiFs, error);
  if (!sceneProgram_ || !uiProgram_) return false;
  sceneViewProj_ = glGetUniformLocation(sceneProgram_, "uViewProj");
  uiScreen_ = glGetUniformLocation(uiProgram_, "uScreen");
  uiAtlas_ = glGetUniformLocation(uiProgram_, "uAtlas");

  glGenVertexArrays(1, &sceneVao_);
  glGenBuffers(1, &sceneVbo_);
  // The vertex array remembers the buffer bound at each glVertexAttribPointer call, so both binds
  // must come first. Draw then needs only the vertex array.
  glBindVertexArray(sceneVao_);
  glBindBuffer(GL_ARRAY_BUFFER, sceneVbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SceneVertex),
                        reinterpret_cast<void*>(offsetof(SceneVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(SceneVertex),
                        reinterpret_cast<void*>(offsetof(SceneVertex, colour)));

  glGenVertexArrays(1, &uiVao_);
  glGenBuffers(1, &uiVbo_);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                        reinterpret_cast<void*>(offsetof(UiVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                        reinterpret_cast<void*>(offsetof(UiVertex, colour)));
  glBindVertexArray(0);

  glGenTextures(1, &atlas_);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  // Rows are tightly packed single bytes; an alignment of 1 keeps them right even if the atlas
  // width stops being a multiple of 4.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, Font::kAtlasSize, Font::kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
               font_.Pixels().data());
  // The minifying filter reads mipmaps; without them the texture would be incomplete and sample as
  // black, giving the interface zero alpha.
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // GL keeps an error until it is read, so one check covers all the calls above.
  if (glGetError() != GL_NO_ERROR) {
    if (error) *error = "the GL context refused the renderer's buffers or textures";
    return false;
  }
  return true;
}

void GlRenderer::Draw(zv::World& world, int width, int height, int left) {
  // An empty picture would make the interface shader divide by zero.
  if (width <= 0 || height <= 0) return;
  const zv::Vec2 screen{static_cast<float>(width), static_cast<float>(height)};
  glViewport(left, 0, width, height);
  // The lot's paving, which no car colour comes close to.
  const zv::Vec4 ground = palette::Ground();
  glClearColor(ground.x, ground.y, ground.z, 1.0f);
  // Clearing ignores the viewport, so the area beside the picture takes the ground colour too when
  // `left` is not 0.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // The camera's Z flip mirrors winding, so faces are not culled; depth sorts them. Shadows and
  // dust come last in the list, blended over what is already drawn.
  if (zv::Camera* cam = zv::Camera::Main(world)) {
    sceneGeometry_.Build(world, scene_);
    Upload(sceneVbo_, scene_.data(), scene_.size() * sizeof(SceneVertex), sceneCapacity_);
    const zv::Mat4 vp = cam->ViewProjection(screen);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque frame stays opaque: half-covering alpha 1 gives
    // 0.5 + 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(sceneProgram_);
    glUniformMatrix4fv(sceneViewProj_, 1, GL_FALSE, glm::value_ptr(vp));
    glBindVertexArray(sceneVao_);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(scene_.size()));
  } else {
    // Keeps SceneVertexCount from reporting an earlier frame's scene.
    scene_.clear();
  }

  uiGeometry_.Build(world, screen, ui_);
  Upload(uiVbo_, ui_.data(), ui_.size() * sizeof(UiVertex), uiCapacity_);
  // Interface vertices all sit at depth 0, so the scene's depths could hide them; with the test
  // off, later triangles simply cover earlier ones.
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(uiProgram_);
  glUniform2f(uiScreen_, screen.x, screen.y);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  glUniform1i(uiAtlas_, 0);
  glBindVertexArray(uiVao_);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(ui_.size()));
  glBindVertexArray(0);
}

// Builds in the same order as Draw, so state the builders keep between frames moves on alike. The
// vertex counts then describe this undrawn frame.
void GlRenderer::Follow(zv::World& world, int width, int height) {
  if (width <= 0 || height <= 0) return;
  if (zv::Camera::Main(world)) sceneGeometry_.Build(world, scene_);
  uiGeometry_.Build(world, {static_cast<float>(width), static_cast<float>(height)}, ui_);
}

std::vector<std::uint8_t> GlRenderer::ReadPixels(int width, int height) const {
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  // GL rows start at the bottom.
  std::vector<std::uint8_t> out(rows.size());
  // Rows are copied in reverse: at height 600, output row 0 comes from GL row 599.
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height; ++y)
    std::copy_n(rows.data() + static_cast<std::size_t>(height - 1 - y) * stride, stride,
                out.data() + static_cast<std::size_t>(y) * stride);
  return out;
}

}  // namespace zorvane::render
