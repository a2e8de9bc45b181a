#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace stage {

/// A GLSL ES 1.00 program that sprites can be drawn through (`Sprite::setShaderProgram`).
///
/// The contract every program keeps:
/// - attributes "a_position" (location 0, vec4 — world x, y in design units; z 0, w 1),
///   "a_color" (location 1, vec4, premultiplied by its alpha, 0..1) and "a_texCoord" (location 2,
///   vec2);
/// - uniforms "u_MVPMatrix" (mat4, world to clip space) and "u_texture" (sampler2D, unit 0, pixels
///   premultiplied), both set by the renderer for every draw;
/// - the output stays premultiplied: texture * colour, or something that keeps rgb <= a.
/// A fragment source without a precision statement gets "precision mediump float;" in front.
///
/// The program is only text until a GL renderer draws with it: compiling and linking happen then,
/// once per context. A program that fails to compile logs its error once, naming its files, and the
/// renderer draws with its own program instead. Headless, everything but the drawing works.
class ShaderProgram {
  public:
    static constexpr const char* ATTRIBUTE_NAME_POSITION = "a_position";
    static constexpr const char* ATTRIBUTE_NAME_COLOR = "a_color";
    static constexpr const char* ATTRIBUTE_NAME_TEX_COORD = "a_texCoord";
    static constexpr int VERTEX_ATTRIB_POSITION = 0;
    static constexpr int VERTEX_ATTRIB_COLOR = 1;
    static constexpr int VERTEX_ATTRIB_TEX_COORD = 2;
    static constexpr const char* UNIFORM_NAME_MVP_MATRIX = "u_MVPMatrix";
    static constexpr const char* UNIFORM_NAME_SAMPLER = "u_texture";

    /// The vertex shader every sprite is drawn with: it passes "a_color" on as `v_fragmentColor` and
    /// "a_texCoord" as `v_texCoord`. A program that only changes colours pairs it with its own
    /// fragment shader.
    static const char* standardVertexSource();

    /// A program from vertex and fragment shader files (asset paths). Null (and one log line naming
    /// the file) when one cannot be read.
    static std::shared_ptr<ShaderProgram> createWithFilenames(const std::string& vertexPath,
                                                              const std::string& fragmentPath);
    /// A program from source text; `name` names it in log lines.
    static std::shared_ptr<ShaderProgram> createWithSources(const std::string& vertexSource,
                                                            const std::string& fragmentSource,
                                                            const std::string& name);

    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    /// Binds an attribute to a location before linking. The three standard attributes are bound to
    /// 0, 1, 2 whether or not this is called.
    void bindAttribLocation(const std::string& name, int location);
    /// Marks the program ready to link; the actual link waits for a GL context (see above). True
    /// when both sources are there.
    bool link();
    /// The standard uniforms are set by the renderer at every draw; kept for callers that ask for
    /// it after linking.
    void updateUniforms() {}

    const std::string& vertexSource() const { return vertexSource_; }
    /// The fragment source with a precision statement guaranteed.
    const std::string& fragmentSource() const { return fragmentSource_; }
    const std::map<std::string, int>& attribLocations() const { return attribs_; }
    const std::string& name() const { return name_; }

    // ---- for renderer backends only ----

    /// Backend-owned GL program name, the backend that made it, and whether building failed there.
    struct Handle {
        unsigned name = 0;
        unsigned owner = 0;
        bool failed = false;
        int mvpLocation = -1;
        int samplerLocation = -1;
    };
    Handle& handle() const { return handle_; }
    using HandleReleaser = std::function<void(const Handle&)>;
    static void setHandleReleaser(HandleReleaser releaser);

  private:
    ShaderProgram() = default;

    std::string name_;
    std::string vertexSource_;
    std::string fragmentSource_;
    std::map<std::string, int> attribs_;
    mutable Handle handle_;
};

} // namespace stage
