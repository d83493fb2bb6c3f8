/*
 * GLSL text for five vertex and fragment pairs, gathered in one table so code can loop over them.
 * The mesh programs take the instance's model matrix as four consecutive attributes, while the
 * text and 2D programs reuse the low locations for other data and so need their own vertex array
 * setup. The sky program reads no attributes. The unlit and 2D programs each cover several looks,
 * chosen by a uniform and by a per-vertex mode respectively. Inputs and outputs are matched by
 * name and type between the two stages of a pair.
 */
#pragma once

// The renderer's GLSL sources, written to what GLSL 3.30 core and GLSL ES 3.00 share (no
// implicit int-to-float conversions, sized texture formats); each is a body that follows the
// version header of the build's GL (engine/platform/GlApi.h).
namespace engine::render::gl::shaders {

// Per-vertex attributes 0..3, per-instance 4..10 (model matrix columns, colour, colour 2,
// parameters): the layout of MeshVertex and InstanceData.
// Faces are flat (every triangle carries its own normal), so lighting per vertex gives the
// same picture as per pixel at a fraction of a software rasteriser's cost. The fog is per
// vertex too: the big ground pieces are cut into tiles small enough for it.
inline constexpr const char* kLitVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aColor;
layout(location = 3) in float aSway;
layout(location = 4) in mat4 iModel;
layout(location = 8) in vec4 iColor;
uniform mat4 uViewProjection;
uniform float uTime;
uniform vec3 uLightDirection;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec3 vColor;
void main() {
    vec3 p = aPosition;
    // Cloth in the wind: the free end moves most.
    p.z += sin(uTime * 5.0 + aPosition.x * 7.0) * 0.12 * aSway;
    p.y += sin(uTime * 3.0 + aPosition.x * 5.0) * 0.03 * aSway;
    vec4 world = iModel * vec4(p, 1.0);
    vec3 n = normalize(mat3(iModel) * aNormal);
    // Both sides of a face are lit as the side the camera sees.
    if (dot(n, uEye - world.xyz) < 0.0)
        n = -n;
    float sun = max(dot(n, -uLightDirection), 0.0);
    vec3 ambient = mix(vec3(0.36, 0.33, 0.30), vec3(0.60, 0.66, 0.76), 0.5 + 0.5 * n.y);
    vec3 lit = aColor * iColor.rgb * (ambient + sun * vec3(0.78, 0.74, 0.66));
    float fog = clamp((length(uEye - world.xyz) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    vColor = mix(lit, uFogColor, fog);
    gl_Position = uViewProjection * world;
}
)";

// Light and fog are already in the interpolated colour, so this only makes it opaque; the alpha of
// iColor has no effect here. GLSL ES gives fragment floats no default precision, so the precision
// line must precede the first float.
inline constexpr const char* kLitFragment = R"(precision highp float;
in vec3 vColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor, 1.0);
}
)";

// A billboard keeps only the position and the lengths of the first and third columns of iModel, so
// the object's own rotation is dropped. Spin comes from iParams.z instead, counterclockwise in
// radians, and only when iParams.x is above 0.5. vUv takes the unrotated corner, so the pattern
// turns with the quad.
inline constexpr const char* kUnlitVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec3 aColor;
layout(location = 4) in mat4 iModel;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iColor2;
layout(location = 10) in vec4 iParams;
uniform mat4 uViewProjection;
uniform int uBillboard;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vUv;
out vec4 vColor;
out vec4 vColor2;
out vec4 vParams;
void main() {
    vec4 world;
    if (uBillboard == 1) {
        // A quad in its XZ plane turned to face the camera, sized by the object's scale.
        vec2 q = aPosition.xz;
        if (iParams.x > 0.5) {
            float a = iParams.z;
            q = mat2(cos(a), sin(a), -sin(a), cos(a)) * q;
        }
        float sx = length(iModel[0].xyz);
        float sz = length(iModel[2].xyz);
        world = vec4(iModel[3].xyz + uRight * q.x * sx + uUp * q.y * sz, 1.0);
    } else {
        world = iModel * vec4(aPosition, 1.0);
    }
    vUv = aPosition.xz;
    vColor = vec4(aColor, 1.0) * iColor;
    vColor2 = iColor2;
    vParams = iParams;
    gl_Position = uViewProjection * world;
}
)";

// Mode 1 with vParams.x below 0.5 is a round glow: a * (2 - a) equals 1 - r * r, so halfway out (r
// = 0.5) the alpha is scaled by 0.75. In mode 2 vParams.x is the filled share and vParams.y the
// overall alpha; the rim takes 0.015 of the width and 0.12 of the height at each edge, equally
// thick on a bar eight times as wide as high. Mode 3 pulses the alpha factor between 0.3 and 0.9.
// Discarding nearly clear pixels also keeps them out of the depth buffer.
inline constexpr const char* kUnlitFragment = R"(precision highp float;
in vec2 vUv;
in vec4 vColor;
in vec4 vColor2;
in vec4 vParams;
uniform int uMode;
uniform float uTime;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
    if (uMode == 1) {
        if (vParams.x < 0.5) {
            float r = length(vUv) * 2.0;
            float a = clamp(1.0 - r, 0.0, 1.0);
            c.a *= a * (2.0 - a);
        }
    } else if (uMode == 2) {
        // The bar: filled part, empty part, a thin dark rim; all times "_Alpha".
        float x = vUv.x + 0.5;
        float y = vUv.y + 0.5;
        c = x <= vParams.x ? vColor : vColor2;
        float rim = min(min(x, 1.0 - x) * 8.0, min(y, 1.0 - y) * 1.0);
        if (rim < 0.12)
            c = vec4(c.rgb * 0.35, max(c.a, 0.9));
        c.a *= vParams.y;
    } else if (uMode == 3) {
        c.a *= 0.6 + 0.3 * sin(uTime * 6.0);
    }
    if (c.a < 0.004)
        discard;
    fragColor = c;
}
)";

// Needs a draw of three vertices and no vertex data: ids 0, 1 and 2 give (-1, -1), (3, -1) and
// (-1, 3), whose triangle covers the whole clip square. vHeight reaches 2 at the top corner but
// runs from 0 to 1 across the visible part.
inline constexpr const char* kSkyVertex = R"(out float vHeight;
void main() {
    // One triangle over the whole screen.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vHeight = p.y * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// The lowest fifth of the screen is pure horizon colour; at vHeight 0.6 the blend is exactly half.
// The alphas of both uniforms are ignored.
inline constexpr const char* kSkyFragment = R"(precision highp float;
in float vHeight;
uniform vec4 uTop;
uniform vec4 uHorizon;
out vec4 fragColor;
void main() {
    fragColor = vec4(mix(uHorizon.rgb, uTop.rgb, smoothstep(0.2, 1.0, vHeight)), 1.0);
}
)";

// Positions share the units of uViewport, with the origin at the bottom left: in an 800 by 600
// viewport (400, 300) lands on clip (0, 0).
inline constexpr const char* kTextVertex = R"(layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uViewport;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uViewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Distance-field glyphs with a dark outline, so coin texts read on any ground.
inline constexpr const char* kTextFragment = R"(precision highp float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
    float d = texture(uAtlas, vUv).r;
    float w = max(fwidth(d), 1e-4);
    float fill = smoothstep(0.5 - w, 0.5 + w, d);
    float outline = smoothstep(0.32 - w, 0.32 + w, d);
    vec3 rgb = mix(vec3(0.12, 0.08, 0.02), vColor.rgb, fill);
    float a = outline * vColor.a;
    if (a < 0.004)
        discard;
    fragColor = vec4(rgb, a);
}
)";

// The 2D pass: rounded boxes, distance-field glyphs and images in one program.
inline constexpr const char* k2DVertex = R"(layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
layout(location = 3) in vec4 aShape;
layout(location = 4) in float aMode;
uniform vec2 uViewport;
out vec2 vUv;
out vec4 vColour;
flat out vec4 vShape;
flat out int vMode;
void main() {
    vUv = aUv;
    vColour = aColour;
    vShape = aShape;
    vMode = int(aMode + 0.5);
    gl_Position = vec4(aPos / uViewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// In mode 2 vUv is the offset from the box centre, in the same units as the half size. For half
// size (50, 20), radius 8 and softness 1, the point (50, 0) gives q = (8, -12), distance 0 and
// half coverage, while the corner (50, 20) gives distance 3.3 and is discarded. Softness below 1
// counts as 1, which also avoids dividing by zero. Mode 3 multiplies the texel by the tint, and a
// mode outside 1 to 3 draws the plain colour.
inline constexpr const char* k2DFragment = R"(in vec2 vUv;
in vec4 vColour;
flat in vec4 vShape;
flat in int vMode;
uniform sampler2D uTexture;
out vec4 fragColour;
void main() {
    vec4 c = vColour;
    if (vMode == 1) {
        // Distance field: 0.5 on the outline; shape.x moves the edge out, shape.y softens.
        float d = texture(uTexture, vUv).r;
        float edge = 0.5 - vShape.x;
        float w = max(fwidth(d) * 0.7, 1e-4) + vShape.y;
        c.a *= smoothstep(edge - w, edge + w, d);
    } else if (vMode == 2) {
        // Rounded box from its half size and corner radius, antialiased (or blurred) by shape.w.
        vec2 q = abs(vUv) - vShape.xy + vec2(vShape.z);
        float dist = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
        c.a *= clamp(0.5 - dist / max(vShape.w, 1.0), 0.0, 1.0);
    } else if (vMode == 3) {
        c *= texture(uTexture, vUv);
    }
    if (c.a <= 0.0)
        discard;
    fragColour = c;
}
)";

// Points at string literals, so nothing is owned. The sources carry no version line and cannot be
// compiled until one is put in front.
struct ProgramSource {
    const char* name;
    const char* vertex;
    const char* fragment;
};

// Every program, for checks that compile them all.
inline constexpr ProgramSource kPrograms[] = {
    {"lit", kLitVertex, kLitFragment}, {"unlit", kUnlitVertex, kUnlitFragment},
    {"sky", kSkyVertex, kSkyFragment}, {"text", kTextVertex, kTextFragment},
    {"2D", k2DVertex, k2DFragment},
};

} // namespace engine::render::gl::shaders
