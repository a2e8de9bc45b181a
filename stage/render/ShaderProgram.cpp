/*
 * Keeps shader programs as source text plus a table of attribute locations, without making a GL
 * call itself. Both factories end in createWithSources, which adds a precision statement to the
 * fragment text and seeds the three standard attributes; bindAttribLocation then adds to that
 * table or changes it. The handle stays at name 0 until a backend fills it in. The destructor
 * passes a filled handle to one releaser shared by all programs, which setHandleReleaser installs.
 */
#include "stage/render/ShaderProgram.h"

#include "stage/data/Assets.h"
#include "stage/util/Log.h"

#include <optional>

namespace stage {

namespace {

// Never destroyed: ShaderPrograms owned by other statics may die after it at exit.
ShaderProgram::HandleReleaser& releaserRef() {
    static auto* releaser = new ShaderProgram::HandleReleaser();
    return *releaser;
}

std::optional<std::string> readAssetText(const std::string& path, std::string& error) {
    return Assets::shared().readText(path, error);
}

std::string withPrecision(const std::string& source) {
    if (source.find("precision ") != std::string::npos)
        return source;
    // a #version line must stay first
    if (source.rfind("#version", 0) == 0) {
        // The statement goes right after the first newline: in "#version 100\nvoid main..." the
        // newline is at index 12, so the text is split at 13.
        auto end = source.find('\n');
        // With no newline to split at, one is added first, or the statement would run on into the
        // directive.
        if (end == std::string::npos)
            return source + "\nprecision mediump float;\n";
        return source.substr(0, end + 1) + "precision mediump float;\n" + source.substr(end + 1);
    }
    return "precision mediump float;\n" + source;
}

} // namespace

std::shared_ptr<ShaderProgram> ShaderProgram::createWithFilenames(const std::string& vertexPath,
                                                                  const std::string& fragmentPath) {
    // The vertex file is read first and a failure returns at once, so when both files are missing
    // only the vertex path is logged.
    std::string error;
    auto vertex = readAssetText(vertexPath, error);
    if (!vertex) {
        logError("shader: %s", error.c_str());
        return nullptr;
    }
    auto fragment = readAssetText(fragmentPath, error);
    if (!fragment) {
        logError("shader: %s", error.c_str());
        return nullptr;
    }
    return createWithSources(*vertex, *fragment, vertexPath + " + " + fragmentPath);
}

const char* ShaderProgram::standardVertexSource() {
    return R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_MVPMatrix;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";
}

std::shared_ptr<ShaderProgram> ShaderProgram::createWithSources(const std::string& vertexSource,
                                                                const std::string& fragmentSource,
                                                                const std::string& name) {
    // The constructor is private, so std::make_shared could not reach it.
    std::shared_ptr<ShaderProgram> program(new ShaderProgram());
    program->name_ = name;
    program->vertexSource_ = vertexSource;
    program->fragmentSource_ = withPrecision(fragmentSource);
    program->attribs_ = {{ATTRIBUTE_NAME_POSITION, VERTEX_ATTRIB_POSITION},
                         {ATTRIBUTE_NAME_COLOR, VERTEX_ATTRIB_COLOR},
                         {ATTRIBUTE_NAME_TEX_COORD, VERTEX_ATTRIB_TEX_COORD}};
    return program;
}

ShaderProgram::~ShaderProgram() {
    // An empty std::function throws when called, and a throw from a destructor ends the process,
    // so both the handle and the releaser are checked.
    if (handle_.name != 0 && releaserRef())
        releaserRef()(handle_);
}

void ShaderProgram::bindAttribLocation(const std::string& name, int location) {
    // Locations 0 to 15 are accepted. A refused call leaves an earlier binding of the same name as
    // it was.
    if (location < 0 || location > 15) {
        logError("shader %s: attribute %s: location %d out of range", name_.c_str(), name.c_str(), location);
        return;
    }
    attribs_[name] = location;
}

bool ShaderProgram::link() {
    if (vertexSource_.empty() || fragmentSource_.empty()) {
        logError("shader %s: nothing to link", name_.c_str());
        return false;
    }
    return true;
}

void ShaderProgram::setHandleReleaser(HandleReleaser releaser) {
    releaserRef() = std::move(releaser);
}

} // namespace stage
