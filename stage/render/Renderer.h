#pragma once

#include "stage/base/Color.h"
#include "stage/render/BlendFunc.h"
#include "stage/render/Vertex.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace stage {

class Texture;
class ShaderProgram;

/// How a batch is drawn besides its texture.
struct DrawState {
    BlendFunc blend = BlendFunc::alphaPremultiplied();
    /// Null: the built-in textured program. The program must outlive the frame.
    ShaderProgram* program = nullptr;
    /// Every texel these draws sample is opaque, though the texture as a whole is not (the opaque
    /// strips of a picture): with opaque vertex colours the backend may skip blending.
    bool opaqueTexels = false;
    bool operator==(const DrawState&) const = default;
};

/// What the renderer did in a frame. Draw calls are the batches handed to the backend.
struct RenderStats {
    int drawCalls = 0;
    int quads = 0;
    int vertices = 0;
    int indices = 0;
    int stencilLevels = 0; // clipping levels opened
    int stencilClears = 0; // full-surface stencil clears a clipping level needed
    int textureUploads = 0;
    /// Area rasterised, in screens (the shown rectangle is 1), when fill counting is on: every
    /// triangle inside the shown rectangle, whether or not the stencil lets it through.
    double filledScreens = 0;
    /// The part of `filledScreens` drawn into stencil masks.
    double maskScreens = 0;
};

/// What nodes draw through. The director brackets a frame with `beginFrame` / `endFrame` and hands
/// the renderer to `Node::visit`; a node's `draw` receives it with its node-to-world transform.
/// Backends (the GL renderer, the null one) derive from it.
///
/// Premultiplied alpha is the rule everywhere: texture pixels are stored with colour multiplied by
/// alpha (Texture does it on load), vertex colours are premultiplied too — a node with colour c and
/// displayed opacity o sends (c.r*o, c.g*o, c.b*o, o) — and the default blend is
/// ONE / ONE_MINUS_SRC_ALPHA. The built-in program outputs texture * vertex colour. Custom shader
/// programs must keep that contract (see ShaderProgram.h).
///
/// Geometry arrives in world coordinates (design units, y up); consecutive draws with the same
/// texture and DrawState join one batch, so the sprites of one sheet cost one draw call. The
/// batching lives here, so the null backend counts exactly the draw calls the GL one makes.
///
/// Callers must not keep pointers into the renderer, and draws outside a frame are ignored.
class Renderer {
  public:
    Renderer();
    virtual ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// What a frame shows and where.
    struct FrameSetup {
        /// The world rectangle shown (design units).
        float left = 0, bottom = 0, width = 0, height = 0;
        /// The part of the surface that rectangle fills, in fractions of the surface's width and
        /// height from its bottom-left corner. Nothing is drawn outside it: the rest of the surface
        /// keeps the clear colour (the bars of a screen taller than the game).
        float areaX = 0, areaY = 0, areaWidth = 1, areaHeight = 1;
        /// The colour the whole surface is cleared to (straight alpha, 0..1).
        float clear[4] = {0, 0, 0, 1};
    };

    /// Starts a frame.
    void beginFrame(const FrameSetup& frame);
    /// Starts a frame that shows the world rectangle across the whole surface.
    void beginFrame(float left, float bottom, float width, float height, float clearR = 0, float clearG = 0,
                    float clearB = 0, float clearA = 1);
    /// The set-up of the frame being drawn, or of the last one drawn.
    const FrameSetup& frameSetup() const { return frame_; }
    /// Sends what is queued and ends the frame; `lastFrameStats` then tells what it cost.
    void endFrame();
    bool inFrame() const { return inFrame_; }

    /// Queues textured rectangles. A null texture draws the vertex colour alone.
    void drawQuads(Texture* texture, const Quad* quads, std::size_t count, const DrawState& state = {});
    void drawQuad(Texture* texture, const Quad& quad, const DrawState& state = {}) {
        drawQuads(texture, &quad, 1, state);
    }
    /// Queues indexed triangles; indices count from the first of these vertices.
    void drawTriangles(Texture* texture, const Vertex* vertices, std::size_t vertexCount,
                       const std::uint16_t* indices, std::size_t indexCount, const DrawState& state = {});
    /// Covers the whole shown rectangle with a colour at an opacity (fades through a colour).
    void fillScreen(const Color3B& color, std::uint8_t opacity);
    /// Closes the batch being gathered (state changes do it by themselves). The frame's batches
    /// reach the backend at `endFrame`: draws that later opaque ones cover are left out first.
    void flush();

    /// Clipping, as a stack of levels (at most 8; deeper levels log once and do not clip).
    /// Between `beginStencilMask` and `endStencilMask` draws only mark the mask. With
    /// `alphaThreshold` < 1 a texel marks only where its alpha (texture times vertex colour) is
    /// above the threshold; at 1 or more every drawn pixel marks. After `endStencilMask` draws show
    /// only inside the mask (outside it when `inverted`) and inside every enclosing level, until
    /// `popStencil`.
    void beginStencilMask(float alphaThreshold, bool inverted);
    void endStencilMask();
    void popStencil();
    int stencilDepth() const { return static_cast<int>(levels_.size()); }

    /// The world-to-clip projection in use, a column-major 4x4 matrix ("u_MVPMatrix").
    const float* projection() const { return projection_; }
    /// Draws what follows through another projection until `popProjection` (pairs must match).
    void pushProjection(const float* matrix);
    void popProjection();
    /// Shows what follows in perspective as a flat picture turned `rotationYDegrees` about the
    /// vertical line x = pivotX (world units), seen from `eyeDistance` in front of the screen: the side
    /// turning away shrinks, the side turning near grows. Geometry must already be squashed by
    /// cos(angle) (as a node's rotation about the vertical axis does); this adds the depth. Used by the
    /// flip transition; pair with `popProjection`.
    void pushRotationYPerspective(float rotationYDegrees, float pivotX, float pivotY, float eyeDistance);

    /// Texture calls this as it dies: a batch still waiting for it is drawn first, so nothing
    /// draws from a freed texture.
    static void textureGoing(const Texture* texture);

    /// Counts the area each batch covers (`RenderStats::filledScreens`). Off by default: it costs a
    /// pass over every triangle, which only the statistics and the benchmarks want.
    void setCountFill(bool on) { countFill_ = on; }
    bool countsFill() const { return countFill_; }

    const RenderStats& frameStats() const { return stats_; }
    const RenderStats& lastFrameStats() const { return lastStats_; }

    /// The stencil setting the following batches are drawn with (backends and tests read it).
    struct StencilState {
        enum class Mode { Off, WriteMask, Test };
        Mode mode = Mode::Off;
        unsigned writeBit = 0; // WriteMask: the bit being marked
        bool clearFirst = false; // WriteMask: the bit holds an earlier mask of this frame; clear it
        float alphaThreshold = 1;
        unsigned testMask = 0; // Test: bits compared ...
        unsigned testRef = 0;  // ... against these values
    };

  protected:
    /// One draw call's worth: the backend draws `indices` (triangles) over `vertices`.
    struct Batch {
        Texture* texture = nullptr;
        DrawState state;
        const Vertex* vertices = nullptr;
        std::size_t vertexCount = 0;
        const std::uint16_t* indices = nullptr;
        std::size_t indexCount = 0;
        /// Every vertex colour is fully opaque (with an opaque texture, blending can be skipped).
        bool opaqueColours = false;
        /// Every quad shows its texels one to one on whole pixels, upright: each pixel centre falls
        /// on a texel centre, so nearest filtering gives what linear would, for less work.
        bool pixelExact = false;
    };

    /// The surface's pixels per world unit across and up, for the frame being drawn (backends that
    /// know their surface say; the base takes one pixel per unit).
    virtual void pixelsPerUnit(const FrameSetup& frame, float& x, float& y) const;

    virtual void onBeginFrame(const FrameSetup& frame) = 0;
    virtual void onEndFrame() = 0;
    virtual void submit(const Batch& batch) = 0;
    virtual void onStencil(const StencilState& state) = 0;

    RenderStats stats_;

  private:
    struct Box {
        float x0, y0, x1, y1;
    };
    struct Level {
        unsigned bit;
        bool inverted;
        bool active; // false past the hardware's levels: nothing is clipped
        // where the mask may have marked (world boxes of what was drawn into it); unknown when a
        // mask draw was not a set of quads in the frame's own projection
        std::vector<Box> holes;
        bool holesKnown = true;
    };

    // A frame is recorded and handed to the backend at its end (or when a texture it uses dies), so
    // that what later opaque draws cover can be left out of earlier ones.
    struct Command {
        bool isStencil = false;
        StencilState stencil; // isStencil: the state to set
        Texture* texture = nullptr;
        DrawState state;
        std::size_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
        bool opaqueColours = false;
        bool pixelExact = false;
        bool quadsOnly = true;   // four vertices and six indices per upright-or-not rectangle
        bool ownProjection = true; // drawn through the frame's projection, not a pushed one
        StencilState::Mode mode = StencilState::Mode::Off;
        std::array<float, 16> projection{};
    };
    void stencil(const StencilState& state);
    void play();
    void leaveOutCovered(std::size_t from);
    bool records(const Texture* texture) const;

    void appendQuads(const Quad* quads, std::size_t count);
    // inside inverted clipping, draws the parts of upright quads away from every mask without the
    // stencil test; true when it took the quads
    bool drawAroundHoles(Texture* texture, const Quad* quads, std::size_t count, const DrawState& state);
    bool quadPixelExact(const Quad& q) const;

    bool accepts(Texture* texture, const DrawState& state, std::size_t vertexCount);
    double screensCovered(const Vertex* vertices, const std::uint16_t* indices, std::size_t indexCount) const;
    void applyTestState();

    bool inFrame_ = false;
    FrameSetup frame_;
    float projection_[16] = {};
    Texture* batchTexture_ = nullptr;
    DrawState batchState_;
    std::vector<Vertex> vertices_;
    std::vector<std::uint16_t> indices_;
    std::vector<Level> levels_;
    std::vector<std::array<float, 16>> projections_;
    bool warnedDepth_ = false;
    std::vector<Command> commands_;
    std::vector<Vertex> frameVertices_;
    std::vector<std::uint16_t> frameIndices_;
    std::vector<Vertex> playVertices_;
    std::vector<std::uint16_t> playIndices_;
    bool batchQuadsOnly_ = true;
    StencilState::Mode mode_ = StencilState::Mode::Off;
    unsigned dirtyBits_ = 0; // stencil bits marked since the frame began
    StencilState testState_;
    bool batchPixelExact_ = true;
    float pixelsX_ = 1, pixelsY_ = 1;
    bool countFill_ = false;
    bool masking_ = false;
    RenderStats lastStats_;
};

} // namespace stage
