/*
 * Draws batches of indexed triangles through OpenGL ES 2. A frame goes from `onBeginFrame`, which
 * binds the target and clears it, through `submit` and `onStencil` calls to `onEndFrame`;
 * `blitToScreen` works only between frames. `submit` turns a batch's texture and shader into GL
 * names, uploading or compiling on first use, and keeps those names in handles stored on the
 * Texture and ShaderProgram themselves. Each handle carries the id of the renderer that filled it,
 * so names from another context are not reused. Impl mirrors part of the GL state to skip
 * redundant calls, so code that changes that state must update the mirror too.
 */
#include "stage/render/GLRenderer.h"

#include "stage/render/ShaderProgram.h"
#include "stage/render/Texture.h"
#include "stage/util/Log.h"

#include <GLES2/gl2.h>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace stage {

namespace {

const char* kFragmentSource = R"(
precision mediump float;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_fragmentColor;
}
)";

// Stencil masks drawn with an alpha threshold: texels at or under it mark nothing.
const char* kAlphaTestFragmentSource = R"(
precision mediump float;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float u_alphaThreshold;
void main() {
    vec4 color = texture2D(u_texture, v_texCoord) * v_fragmentColor;
    if (color.a <= u_alphaThreshold) discard;
    gl_FragColor = color;
}
)";

// A location of -1 means the program has no such uniform; `useProgram` then skips it.
struct BuiltProgram {
    GLuint name = 0;
    GLint mvp = -1;
    GLint sampler = -1;
    GLint threshold = -1;
};

// Returns 0 on failure, with `error` naming the stage and the shader. The driver's log is cut to
// fit the buffer, and the failed shader object is deleted here, so the caller has nothing to free.
GLuint compileShader(GLenum type, const std::string& source, const std::string& name, std::string& error) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetShaderInfoLog(shader, sizeof info, nullptr, info);
        error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader of " + name + ": " +
                info;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Builds a program with the standard attribute locations; 0 and `error` set on failure.
GLuint buildProgram(const std::string& vertex, const std::string& fragment,
                    const std::vector<std::pair<std::string, int>>& attribs, const std::string& name,
                    std::string& error) {
    GLuint vs = compileShader(GL_VERTEX_SHADER, vertex, name, error);
    if (!vs)
        return 0;
    GLuint fs = compileShader(GL_FRAGMENT_SHADER, fragment, name, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Attribute locations take effect only at link time, so they are bound before glLinkProgram.
    // `drawArrays` feeds fixed locations and relies on this.
    for (const auto& [attrib, location] : attribs)
        glBindAttribLocation(program, static_cast<GLuint>(location), attrib.c_str());
    glLinkProgram(program);
    // Shaders attached to a program are only marked for deletion here; GL frees them together with
    // the program, so this serves the failed link as well.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetProgramInfoLog(program, sizeof info, nullptr, info);
        error = "link of " + name + ": " + info;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

std::vector<std::pair<std::string, int>> standardAttribs() {
    return {{ShaderProgram::ATTRIBUTE_NAME_POSITION, ShaderProgram::VERTEX_ATTRIB_POSITION},
            {ShaderProgram::ATTRIBUTE_NAME_COLOR, ShaderProgram::VERTEX_ATTRIB_COLOR},
            {ShaderProgram::ATTRIBUTE_NAME_TEX_COORD, ShaderProgram::VERTEX_ATTRIB_TEX_COORD}};
}

// Ids start at 1, so a handle whose owner is 0 does not match the first renderers. Each new
// renderer gets a different id, which makes handles filled by an earlier one stale.
unsigned nextOwnerId() {
    static unsigned counter = 0;
    return ++counter;
}

} // namespace

// The GL objects the renderer owns, the target it draws into and the mirror of the bound state.
// The helpers expect the renderer's context to be current.
struct GLRenderer::Impl {
    unsigned owner = nextOwnerId();
    BuiltProgram textured;
    BuiltProgram alphaTest;
    GLuint white = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
    GLuint target = 0;
    int targetWidth = 0;
    int targetHeight = 0;
    GLint maxTextureSize = 0;

    // what is bound, to skip redundant calls
    GLuint boundProgram = 0;
    GLuint boundTexture = 0;
    // ZERO/ZERO equals none of the BlendFunc presets, so the first preset asked for really reaches
    // GL.
    BlendFunc blend{0, 0};
    bool blending = true;
    StencilState stencil;

    bool build(BuiltProgram& out, const char* fragment, const char* name) {
        std::string error;
        out.name =
            buildProgram(ShaderProgram::standardVertexSource(), fragment, standardAttribs(), name, error);
        if (!out.name) {
            log("renderer: %s", error.c_str());
            return false;
        }
        out.mvp = glGetUniformLocation(out.name, ShaderProgram::UNIFORM_NAME_MVP_MATRIX);
        out.sampler = glGetUniformLocation(out.name, ShaderProgram::UNIFORM_NAME_SAMPLER);
        out.threshold = glGetUniformLocation(out.name, "u_alphaThreshold");
        return true;
    }

    // The GL texture for a draw: the white texel for none, null when the texture cannot be had.
    bool textureFor(Texture* texture, GLuint& name, RenderStats& stats) {
        if (!texture) {
            name = white;
            return true;
        }
        Texture::Handle& handle = texture->handle();
        // The fast path needs all three: the same renderer, an existing GL name and an unchanged
        // picture. A new version of the texture falls through and is uploaded again.
        if (handle.owner == owner && handle.name != 0 && handle.version == texture->version()) {
            name = handle.name;
            return true;
        }
        if (handle.owner != owner)
            handle = {}; // a name from an earlier context means nothing here
        // A version that could not be uploaded is remembered, so it is neither tried nor logged
        // again on each draw. Changing the texture's version gives it another try, and so does a
        // new renderer, since the reset above also drops this mark.
        if (handle.failedVersion == texture->version())
            return false;
        const Image* pixels = texture->pixelsForUpload();
        bool tooLarge = pixels && (pixels->width > maxTextureSize || pixels->height > maxTextureSize);
        if (tooLarge)
            log("texture %s: %dx%d is larger than this GPU's %d", texture->name().c_str(), pixels->width,
                pixels->height, int(maxTextureSize));
        if (!pixels || pixels->empty() || tooLarge) {
            handle.owner = owner;
            handle.failedVersion = texture->version();
            return false;
        }
        // A changed picture goes into the GL texture it already has; a new name is made only the
        // first time.
        if (handle.name == 0)
            glGenTextures(1, &handle.name);
        handle.owner = owner;
        glBindTexture(GL_TEXTURE_2D, handle.name);
        // The upload binds the texture behind `submit`'s back. Without this line `submit` could
        // take an older texture for the bound one and skip a bind it needs.
        boundTexture = handle.name;
        GLint filter = texture->isAntiAlias() ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        // Kept so that `submit` can tell whether the filter must change for a given batch.
        handle.filter = filter;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pixels->width, pixels->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels->rgba.data());
        handle.version = texture->version();
        texture->pixelsUploaded();
        stats.textureUploads += 1;
        name = handle.name;
        return true;
    }

    // The GL program for a custom shader, built on first use; null to fall back to the built-in one.
    bool programFor(ShaderProgram& program, BuiltProgram& out) {
        ShaderProgram::Handle& handle = program.handle();
        if (handle.owner != owner)
            handle = {};
        if (handle.failed)
            return false;
        // The owner is set before the build, so a failure sticks to this renderer: later draws
        // return false at once and `submit` keeps the built-in program, with a single log line.
        if (handle.name == 0) {
            std::vector<std::pair<std::string, int>> attribs(program.attribLocations().begin(),
                                                             program.attribLocations().end());
            std::string error;
            handle.owner = owner;
            handle.name = buildProgram(program.vertexSource(), program.fragmentSource(), attribs,
                                       program.name(), error);
            if (!handle.name) {
                log("shader %s", error.c_str());
                handle.failed = true;
                return false;
            }
            handle.mvpLocation = glGetUniformLocation(handle.name, ShaderProgram::UNIFORM_NAME_MVP_MATRIX);
            handle.samplerLocation = glGetUniformLocation(handle.name, ShaderProgram::UNIFORM_NAME_SAMPLER);
        }
        // `threshold` stays at -1, as custom programs get no alpha threshold.
        out.name = handle.name;
        out.mvp = handle.mvpLocation;
        out.sampler = handle.samplerLocation;
        return true;
    }

    // Uniforms belong to the program in use, so glUseProgram comes first. The matrix and threshold
    // are sent on every call, even when the program stays the same, because they may differ from
    // the last draw.
    void useProgram(const BuiltProgram& program, const float* mvp, float threshold) {
        if (boundProgram != program.name) {
            glUseProgram(program.name);
            boundProgram = program.name;
        }
        if (program.mvp >= 0)
            glUniformMatrix4fv(program.mvp, 1, GL_FALSE, mvp);
        if (program.sampler >= 0)
            glUniform1i(program.sampler, 0);
        if (program.threshold >= 0)
            glUniform1f(program.threshold, threshold);
    }

    void setBlending(bool on) {
        if (blending == on)
            return;
        if (on)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        blending = on;
    }

    void setBlend(const BlendFunc& wanted) {
        if (blend == wanted)
            return;
        glBlendFunc(wanted.src, wanted.dst);
        blend = wanted;
    }

    // Sends the vertices and indices anew for each draw. Replacing the whole buffer store lets the
    // driver hand out fresh memory instead of waiting for an earlier draw that still reads the old
    // one. Indices are 16 bits wide, so one call can address at most 65536 vertices.
    void drawArrays(const Vertex* vertices, std::size_t vertexCount, const std::uint16_t* indices,
                    std::size_t indexCount) {
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount * sizeof(Vertex)), vertices,
                     GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount * sizeof(std::uint16_t)),
                     indices, GL_STREAM_DRAW);
        glEnableVertexAttribArray(ShaderProgram::VERTEX_ATTRIB_POSITION);
        glEnableVertexAttribArray(ShaderProgram::VERTEX_ATTRIB_COLOR);
        glEnableVertexAttribArray(ShaderProgram::VERTEX_ATTRIB_TEX_COORD);
        // With a buffer bound, the last argument is a byte offset into it, and GL notes the buffer
        // bound at this moment; `vbo` must therefore be bound before these calls.
        glVertexAttribPointer(ShaderProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, x)));
        // Four bytes starting at `r`, scaled by GL_TRUE to 0..1: 255 arrives in the shader as 1.0.
        glVertexAttribPointer(ShaderProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE,
                              sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, r)));
        glVertexAttribPointer(ShaderProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, u)));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT, nullptr);
    }
};

namespace {
// The renderer whose handles the release callbacks may delete: the one constructed last, or null
// once it is gone. The callbacks capture nothing and look here instead, so they hold no pointer to
// a dead renderer.
GLRenderer::Impl* gLive = nullptr;
}

// Needs a current GL context. If a built-in program fails to build, `ok_` stays false and `submit`
// and `blitToScreen` draw nothing, though the other GL objects are still made.
GLRenderer::GLRenderer() : impl_(std::make_unique<Impl>()) {
    Impl& gl = *impl_;
    ok_ = gl.build(gl.textured, kFragmentSource, "the built-in textured program") &&
          gl.build(gl.alphaTest, kAlphaTestFragmentSource, "the built-in alpha-test program");
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &gl.maxTextureSize);
    // One white texel leaves the vertex colour unchanged when multiplied, so untextured batches
    // can use the textured program.
    const std::uint8_t whitePixel[4] = {255, 255, 255, 255};
    glGenTextures(1, &gl.white);
    glBindTexture(GL_TEXTURE_2D, gl.white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenBuffers(1, &gl.vbo);
    glGenBuffers(1, &gl.ibo);

    gLive = impl_.get();
    Texture::setHandleReleaser([](const Texture::Handle& handle) {
        // Handles filled by another renderer are ignored: the same number could name an unrelated
        // object in this context.
        if (gLive && handle.owner == gLive->owner && handle.name != 0) {
            // GL may give a deleted name to the next texture. If the mirror kept it, that new
            // texture would look bound already and `submit` would skip the bind.
            if (gLive->boundTexture == handle.name)
                gLive->boundTexture = 0;
            glDeleteTextures(1, &handle.name);
        }
    });
    ShaderProgram::setHandleReleaser([](const ShaderProgram::Handle& handle) {
        if (gLive && handle.owner == gLive->owner && handle.name != 0) {
            if (gLive->boundProgram == handle.name)
                gLive->boundProgram = 0;
            glDeleteProgram(handle.name);
        }
    });
}

GLRenderer::~GLRenderer() {
    if (inFrame())
        endFrame();
    Impl& gl = *impl_;
    // If a newer renderer has taken over, `gLive` and the callbacks are its own and stay as they
    // are.
    if (gLive == impl_.get()) {
        gLive = nullptr;
        Texture::setHandleReleaser({});
        ShaderProgram::setHandleReleaser({});
    }
    if (gl.textured.name)
        glDeleteProgram(gl.textured.name);
    if (gl.alphaTest.name)
        glDeleteProgram(gl.alphaTest.name);
    if (gl.white)
        glDeleteTextures(1, &gl.white);
    if (gl.vbo)
        glDeleteBuffers(1, &gl.vbo);
    if (gl.ibo)
        glDeleteBuffers(1, &gl.ibo);
}

void GLRenderer::finish() {
    glFinish();
}

std::string GLRenderer::describeContext() {
    auto text = [](GLenum what) {
        const auto* s = glGetString(what);
        // glGetString gives null when it fails, for instance without a current context; that part
        // then reads "?".
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return text(GL_VERSION) + " on " + text(GL_RENDERER);
}

// Only stores the target. The framebuffer is bound at the next `onBeginFrame`, while
// `pixelsPerUnit` uses the new size at once.
void GLRenderer::setTarget(unsigned framebuffer, int width, int height) {
    impl_->target = framebuffer;
    impl_->targetWidth = width;
    impl_->targetHeight = height;
}

// Target pixels covered by one unit of the frame. An area half as wide as an 800-pixel target,
// showing 200 units, gives 0.5 * 800 / 200 = 2. A frame of zero size gives 1 instead of dividing
// by zero.
void GLRenderer::pixelsPerUnit(const FrameSetup& frame, float& x, float& y) const {
    const Impl& gl = *impl_;
    x = frame.width != 0 ? frame.areaWidth * static_cast<float>(gl.targetWidth) / frame.width : 1;
    y = frame.height != 0 ? frame.areaHeight * static_cast<float>(gl.targetHeight) / frame.height : 1;
}

void GLRenderer::onBeginFrame(const FrameSetup& frame) {
    Impl& gl = *impl_;
    glBindFramebuffer(GL_FRAMEBUFFER, gl.target);
    // the clear below covers the whole surface; the viewport keeps every draw inside the area
    const auto edge = [](float fraction, int pixels) {
        return static_cast<GLint>(std::lround(static_cast<double>(fraction) * pixels));
    };
    // Both edges are rounded, not the width, so areas that share an edge meet without gap or
    // overlap. An area at 0.25 with width 0.5 on 101 pixels runs from 25 to 76, which is 51
    // pixels.
    const GLint x0 = edge(frame.areaX, gl.targetWidth), x1 = edge(frame.areaX + frame.areaWidth, gl.targetWidth);
    const GLint y0 = edge(frame.areaY, gl.targetHeight), y1 = edge(frame.areaY + frame.areaHeight, gl.targetHeight);
    glViewport(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // Other code may have changed GL state between frames, so the mirror is reset to values that
    // make the first bind of the frame go through.
    gl.blending = true;
    gl.blend = {0, 0};
    gl.boundProgram = 0;
    gl.boundTexture = 0;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Clearing obeys the write masks, and `onStencil` can leave the stencil mask at 0; without
    // these two lines parts of the old frame would survive the clear.
    glStencilMask(0xFF);
    float a = frame.clear[3];
    // The target holds premultiplied colours, so the clear colour is multiplied too: (1, 0.5, 0)
    // at alpha 0.5 is cleared as (0.5, 0.25, 0, 0.5).
    glClearColor(frame.clear[0] * a, frame.clear[1] * a, frame.clear[2] * a, a);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Textures are bound to unit 0, the unit `useProgram` gives to the sampler.
    glActiveTexture(GL_TEXTURE0);
}

void GLRenderer::onEndFrame() {
    // Leaves stencil test and write masks in a neutral state, whatever the last `onStencil` call
    // set.
    glDisable(GL_STENCIL_TEST);
    glStencilMask(0xFF);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (finishEachFrame_)
        glFinish();
}

void GLRenderer::submit(const Batch& batch) {
    Impl& gl = *impl_;
    if (!ok_)
        return;
    GLuint texture = 0;
    // A batch whose texture cannot be had is dropped whole. This runs first because an upload
    // changes the bound texture.
    if (!gl.textureFor(batch.texture, texture, stats_))
        return;

    bool masking = gl.stencil.mode == StencilState::Mode::WriteMask;
    BuiltProgram program = gl.textured;
    float threshold = 1;
    // a mask marks where its texels are above the threshold: where they are all opaque, every
    // pixel marks, and the white texel serves without the alpha test's discard
    const bool solidMask = masking && batch.opaqueColours &&
                           (!batch.texture || batch.texture->isOpaque() || batch.state.opaqueTexels);
    if (solidMask) {
        texture = gl.white;
    } else if (masking && gl.stencil.alphaThreshold < 1) {
        // Only texels whose alpha, times the vertex alpha, lies above the threshold mark the
        // stencil: at 0.5, an alpha of 0.5 is discarded and 0.6 marks. A threshold of 1 or more
        // skips this program, and the batch's whole shape marks.
        program = gl.alphaTest;
        threshold = gl.stencil.alphaThreshold;
    } else if (batch.state.program) {
        BuiltProgram custom;
        if (gl.programFor(*batch.state.program, custom))
            program = custom;
    }
    gl.useProgram(program, projection(), threshold);
    if (gl.boundTexture != texture) {
        glBindTexture(GL_TEXTURE_2D, texture);
        gl.boundTexture = texture;
    }
    // texels shown one to one on whole pixels are sampled at their centres: nearest reads one texel
    // where linear reads four for the same colour
    if (batch.texture && !solidMask) {
        // GL keeps the filter per texture and changes it on the bound one, so this follows the
        // bind. A smooth texture drawn pixel-exact switches to nearest, and the next scaled batch
        // switches it back to linear. With a solid mask the white texel is bound instead, so the
        // filter is left alone.
        Texture::Handle& handle = batch.texture->handle();
        const int filter = (!batch.texture->isAntiAlias() || batch.pixelExact) ? GL_NEAREST : GL_LINEAR;
        if (handle.filter != filter) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            handle.filter = filter;
        }
    }
    // an opaque batch drawn "over" replaces what is below: skipping the blend saves a read per pixel
    bool opaque = batch.opaqueColours && !batch.state.program &&
                  batch.state.blend == BlendFunc::alphaPremultiplied() &&
                  (!batch.texture || batch.texture->isOpaque() || batch.state.opaqueTexels);
    gl.setBlending(!opaque);
    gl.setBlend(batch.state.blend);
    gl.drawArrays(batch.vertices, batch.vertexCount, batch.indices, batch.indexCount);
}

// A mask is used in two steps: WriteMask draws shapes into one stencil bit with colour output off,
// then Test lets later batches through only where the tested bits match. `submit` reads the stored
// mode to pick the program for mask batches.
void GLRenderer::onStencil(const StencilState& state) {
    Impl& gl = *impl_;
    gl.stencil = state;
    switch (state.mode) {
    case StencilState::Mode::Off:
        glDisable(GL_STENCIL_TEST);
        glStencilMask(0);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        break;
    case StencilState::Mode::WriteMask:
        glEnable(GL_STENCIL_TEST);
        glStencilMask(state.writeBit);
        glClearStencil(0);
        // The clear obeys the stencil mask just set, so only this mask's bit is wiped: with
        // writeBit 2, a stored 3 becomes 1 and an outer mask in bit 1 survives.
        if (state.writeBit && state.clearFirst)
            glClear(GL_STENCIL_BUFFER_BIT);
        glStencilFunc(GL_ALWAYS, static_cast<GLint>(state.writeBit), state.writeBit);
        // With the depth test off, each fragment that is not discarded counts as passing, and the
        // reference replaces the stored value in the writable bit, which sets it.
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        break;
    case StencilState::Mode::Test:
        glEnable(GL_STENCIL_TEST);
        glStencilMask(0);
        // Only bits in `testMask` are compared. With reference and mask both 3, a stored 7 passes
        // and a stored 1 does not.
        glStencilFunc(GL_EQUAL, static_cast<GLint>(state.testRef), state.testMask);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        break;
    }
}

// Shows a texture as large as fits without distortion, centred on black. It binds no framebuffer,
// so the caller must have bound the one to draw into, and it does nothing during a frame.
void GLRenderer::blitToScreen(unsigned texture, int textureWidth, int textureHeight, int screenWidth,
                              int screenHeight) {
    Impl& gl = *impl_;
    if (!ok_ || inFrame() || textureWidth <= 0 || textureHeight <= 0 || screenWidth <= 0 || screenHeight <= 0)
        return;
    glViewport(0, 0, screenWidth, screenHeight);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The smaller ratio fits both sides. For 852 x 1136 on 1920 x 1080 the scale is 1080 / 1136,
    // the picture is 810 pixels wide, and so w = 810 / 1920, about 0.42, and h = 1. Clip space
    // spans -1 to 1, so these are half extents around the centre.
    float scale =
        std::min(float(screenWidth) / float(textureWidth), float(screenHeight) / float(textureHeight));
    float w = float(textureWidth) * scale / float(screenWidth);
    float h = float(textureHeight) * scale / float(screenHeight);
    Vertex v[4];
    // v = 0 lies at the bottom, matching the bottom-up rows of a texture GL has drawn into, so the
    // picture comes out upright.
    v[0].x = -w, v[0].y = -h, v[0].u = 0, v[0].v = 0;
    v[1].x = w, v[1].y = -h, v[1].u = 1, v[1].v = 0;
    v[2].x = -w, v[2].y = h, v[2].u = 0, v[2].v = 1;
    v[3].x = w, v[3].y = h, v[3].u = 1, v[3].v = 1;
    const std::uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    static const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    gl.useProgram(gl.textured, identity, 1);
    glBindTexture(GL_TEXTURE_2D, texture);
    gl.boundTexture = texture;
    // The picture replaces the black beneath it, so its alpha must not blend; blending goes back
    // on afterwards.
    gl.setBlending(false);
    gl.drawArrays(v, 4, indices, 6);
    gl.setBlending(true);
}

} // namespace stage
