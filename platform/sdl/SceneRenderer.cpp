// Sections: shaders (GLSL sources); set-up (programs and fixed buffers); meshes (upload on a
// version change, materials, sprites); particles (one quad each, shaped by preset); the frame (per
// camera: clear, sort, draw, debug lines on top).
#include "platform/sdl/SceneRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/engine/Camera.h"
#include "platform/engine/DebugLines.h"
#include "platform/engine/Material.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Visibility.h"
#include "platform/engine/World.h"
#include "platform/sdl/TextureCache.h"

namespace sdl {

namespace {

// Interleaved mesh vertex: position 3, normal 3, colour 4, uv 2 floats.
constexpr std::initializer_list<int> kMeshVertexLayout = {3, 3, 4, 2};

// --- Shaders -----------------------------------------------------------------------------

// The mesh programs are built per combination of the MeshProgram bits (a software rasteriser
// runs every path of a uniform branch for every pixel): LIT, TEX, VERTEX_ALPHA, FACE_NORMALS.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
out vec3 vWorld;
out vec3 vLocal;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
void main() {
  vec4 world = uModel * vec4(aPos, 1.0);
  vWorld = world.xyz;
  vLocal = aPos;
  vNormal = uNormalMat * aNormal;
  vColor = aColor;
  vUv = aUv;
  gl_Position = uViewProj * world;
}
)";

// SURFACE picks what the material is made of: 0 paint, 1 glazed porcelain (a highlight and a
// sheen), 2 food grime (stains, crusts and specks, with foam where it is being washed off), 3 the
// belt's rubber (ridges and rails).
const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vLocal;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform vec3 uLight;  // normalised
uniform float uAmbient;
uniform float uDiffuse;
uniform vec3 uEye;
uniform float uGround;  // the belt's top: surfaces darken as they near it (contact occlusion)
uniform float uSeed;
uniform sampler2D uGrimeNoise;  // tiling noise: r blots, g crusts, b crumbs, a foam bubbles
uniform vec4 uMap;  // the full-window layers over the scene: rgb × a + offset (ColorMap)
out vec4 fragColor;

void main() {
#if VERTEX_ALPHA
  vec4 c = uColor * vColor;
#else
  vec4 c = uColor * vec4(vColor.rgb, 1.0);
#endif
#if TEX
  c *= texture(uTex, vec2(vUv.x, 1.0 - vUv.y));  // images load top row first
#endif
#if SURFACE == 2
  // Food: a sauce stain, darker crusts where it dried, light specks of crumbs. Its edge is broken
  // up by the noise, and a band of foam stands where the washer is taking it off.
  // One look-up of a tiling noise picture (a software rasteriser pays dearly for noise worked
  // out per pixel), placed anew on each plate.
  vec4 grime = texture(uGrimeNoise, vLocal.xz * 0.9 + vec2(uSeed * 0.37, uSeed * 0.61));
  float blot = grime.r;
  float crust = smoothstep(0.55, 0.75, grime.g);
  float speck = smoothstep(0.8, 0.9, grime.b) * (1.0 - crust);
  vec3 food = mix(uColor.rgb * 1.12, uColor.rgb * 0.55, crust);
  food = mix(food, vec3(0.93, 0.86, 0.62), speck * 0.7);
  food *= 0.9 + 0.2 * blot;
  float dirt = vColor.a;
  float edge = smoothstep(0.25 + 0.35 * blot, 0.55 + 0.35 * blot, dirt);
  float foam = (1.0 - smoothstep(0.0, 0.5, abs(dirt - 0.45))) * step(0.02, dirt) * step(dirt, 0.98);
  float bubbles = smoothstep(0.45, 0.6, grime.a);
  c.rgb = mix(food, vec3(0.97, 0.98, 1.0), foam * (0.55 + 0.45 * bubbles));
  c.a = max(edge, foam * 0.9) * uColor.a;
#endif
#if SURFACE == 3
  // Rubber ridges across the run of the belt and a darker rail along each edge.
  float ridge = abs(fract(vLocal.x * 8.0) - 0.5);
  c.rgb *= 0.88 + 0.12 * smoothstep(0.1, 0.2, ridge);
  c.rgb *= 1.0 - 0.35 * smoothstep(0.42, 0.47, abs(vLocal.z));
#endif
#if TEX || VERTEX_ALPHA
  if (c.a < 0.004) discard;   // an invisible fragment must not hide what lies behind it
#endif
#if LIT
#if FACE_NORMALS
  vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));  // lit by its faces
#else
  vec3 n = normalize(vNormal);
#endif
  // Two-sided: the inside of a dish is lit like its outside.
  vec3 toEye = normalize(uEye - vWorld);
  if (dot(n, toEye) < 0.0) n = -n;
  float lambert = max(dot(n, uLight), 0.0) * 0.8 + abs(dot(n, uLight)) * 0.2;
  // Sky light from above, a warm bounce from below.
  float hemi = 0.85 + 0.15 * n.y;
  float h = vWorld.y - uGround;
  // Faces that look up (a plate's well) see the sky even low down.
  float occlusion = h < 0.003 ? 1.0 : mix(mix(0.7, 0.92, abs(n.y)), 1.0, smoothstep(0.0, 0.25, h));
  c.rgb *= min(1.15, (uAmbient * hemi + uDiffuse * lambert) * occlusion);
#if SURFACE == 1
  vec3 halfway = normalize(uLight + toEye);
  float glint = pow(max(dot(n, halfway), 0.0), 60.0);
  float sheen = pow(1.0 - max(dot(n, toEye), 0.0), 3.0);
  c.rgb += vec3(glint * 0.85 + sheen * 0.18) * c.a;
#endif
#endif
  fragColor = vec4(c.rgb * uMap.a + uMap.rgb, c.a);
}
)";

// Vertices 0, 1 and 2 land at (-1,-1), (3,-1) and (-1,3): one triangle that covers the whole
// viewport without a vertex buffer. Its depth is 1, the far plane, so it passes a less-or-equal
// test where the depth is still at its cleared value of 1 and fails where something nearer, or a
// depth of 0, was written.
const char* kSkyVertex = R"(#version 330 core
out float vHeight;
void main() {
  vec2 p = vec2((gl_VertexID & 1) * 4 - 1, (gl_VertexID & 2) * 2 - 1);
  vHeight = p.y * 0.5 + 0.5;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The height runs from 0 at the bottom of the viewport to 1 at its top and mixes the two colours.
// The layers' map is applied to the result here because the sky is drawn opaque, straight into the
// frame.
const char* kSkyFragment = R"(#version 330 core
in float vHeight;
uniform vec4 uTop;
uniform vec4 uBottom;
uniform vec4 uMap;
out vec4 fragColor;
void main() { fragColor = vec4(mix(uBottom.rgb, uTop.rgb, clamp(vHeight, 0.0, 1.0)) * uMap.a + uMap.rgb, 1.0); }
)";

// The kitchen round the belt, shaded per pixel where no surface is: each pixel's view ray meets
// the tiled wall (z = room.x), the counter top (y = room.y) or the cupboard fronts below its
// edge (z = room.z). A window in the wall shows the sky's two colours and throws its light on the
// wall and counter. Corners darken (occlusion), and the belt's shadow lies on the counter.
const char* kKitchenVertex = R"(#version 330 core
uniform mat4 uInvViewProj;
out vec4 vFar;
void main() {
  vec2 p = vec2((gl_VertexID & 1) * 4 - 1, (gl_VertexID & 2) * 2 - 1);
  vFar = uInvViewProj * vec4(p, 1.0, 1.0);
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Each surface is a plane, and its distance along the ray is (plane - eye) / ray. With the eye at
// height 3, the counter at 1 and a ray.y of -4, the counter is met at 0.5. A ray that cannot meet
// the wall or the counter gets 1e9, so the nearer one wins the comparison; one that cannot meet
// the fronts gets -1 and fails the test for them. The fronts are chosen when the counter's plane
// would be met before its front edge.
const char* kKitchenFragment = R"(#version 330 core
in vec4 vFar;
uniform vec3 uEye;
uniform vec4 uRoom;     // wall z, counter top y, cupboard front z, tile size
uniform vec4 uWindow;   // left, bottom, right, top on the wall
uniform vec4 uBelt;     // the belt's near z, far z, bottom y: its shadow on the counter
uniform vec4 uWall;
uniform vec4 uGrout;
uniform vec4 uCounter;
uniform vec4 uCabinet;
uniform vec4 uMap;
out vec4 fragColor;
float Hash(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }
void main() {
  vec3 ray = vFar.xyz / vFar.w - uEye;
  float tWall = ray.z > 0.0 ? (uRoom.x - uEye.z) / ray.z : 1e9;
  float tTop = ray.y < 0.0 ? (uRoom.y - uEye.y) / ray.y : 1e9;
  float tFront = ray.z > 0.0 ? (uRoom.z - uEye.z) / ray.z : -1.0;
  vec3 rgb;
  // The window's light: a soft pool round it and a shaft thrown down and towards the viewer.
  vec2 wc = vec2(0.5 * (uWindow.x + uWindow.z), 0.5 * (uWindow.y + uWindow.w));
  vec2 wh = vec2(0.5 * (uWindow.z - uWindow.x), 0.5 * (uWindow.w - uWindow.y));
  vec3 light = vec3(1.0, 0.97, 0.9);
  if (tWall < tTop) {
    vec3 p = uEye + ray * tWall;
    vec2 w = p.xy;
    vec2 inWin = abs(w - wc) - wh;
    if (max(inWin.x, inWin.y) < 0.0) {
      // Glass: the sky, a frame and a cross bar; a little sill shadow at the bottom.
      float bar = min(abs(w.x - wc.x), abs(w.y - wc.y - wh.y * 0.2));
      float frame = -max(inWin.x, inWin.y);
      // The glass is drawn over the copy every frame, in the sky's colours of the moment.
      rgb = min(bar * 2.0, frame) > 0.05 ? vec3(0.8, 0.86, 0.92) : vec3(0.96, 0.95, 0.92);
    } else {
      float tile = uRoom.w;
      vec2 g = w / tile;
      vec2 f = abs(fract(g) - 0.5);
      float grout = smoothstep(0.465, 0.48, max(f.x, f.y));
      float shade = 0.94 + 0.08 * Hash(floor(g));
      // Glaze: each tile a little brighter towards its top left.
      float glaze = 0.05 * (fract(g.y) - fract(g.x));
      rgb = mix(uWall.rgb * (shade + glaze), uGrout.rgb, grout);
      float d = length(max(inWin, 0.0));
      rgb += light * 0.22 * exp(-d * 1.4);
      rgb *= 1.0 - 0.35 * exp(-d * 14.0) * step(0.0, -inWin.x);  // the frame's shadow below
      // Occlusion where the wall meets the counter.
      rgb *= mix(0.62, 1.0, smoothstep(0.0, 0.5, p.y - uRoom.y));
    }
  } else if (tFront > 0.0 && uEye.z + ray.z * tTop < uRoom.z) {
    // Cupboard doors: panels with a lighter frame and a handle, under a dark shadow line.
    vec3 p = uEye + ray * tFront;
    float door = 1.2;
    float u = fract(p.x / door), v = uRoom.y - p.y;
    float panel = step(0.06, u) * step(u, 0.94) * step(0.18, v);
    rgb = uCabinet.rgb * mix(0.82, 1.0, panel);
    vec2 handle = vec2(abs(u - 0.5) * door, v - 0.34);
    rgb = mix(rgb, vec3(0.85, 0.86, 0.88), step(length(max(abs(handle) - vec2(0.14, 0.0), 0.0)), 0.025));
    rgb *= mix(0.45, 1.0, smoothstep(0.0, 0.16, v));
  } else {
    vec3 p = uEye + ray * tTop;
    // Stone top: a soft mottle, the belt's shadow and the window's pool of light.
    float mottle = 0.95 + 0.04 * sin(p.x * 2.1 + sin(p.z * 7.0) * 0.8) + 0.025 * sin(p.z * 23.0 + p.x * 1.3);
    rgb = uCounter.rgb * mottle;
    float under = smoothstep(uBelt.x - 0.25, uBelt.x + 0.05, p.z) * (1.0 - smoothstep(uBelt.y, uBelt.y + 0.6, p.z));
    rgb *= 1.0 - 0.45 * under;
    rgb *= mix(0.6, 1.0, smoothstep(0.0, 0.6, uRoom.x - p.z));  // the corner at the wall
    float pool = exp(-abs(p.x - wc.x) / max(wh.x * 1.5, 0.1)) * smoothstep(uRoom.x - 3.0, uRoom.x, p.z);
    rgb += light * 0.18 * pool;
    rgb = mix(rgb, rgb * 0.7, smoothstep(uRoom.z + 0.06, uRoom.z, p.z));  // the rounded front edge
  }
  fragColor = vec4(rgb, 1.0);
}
)";

// The kitchen from its kept copy, sampled at the pixels' centres (the copy is as large as the
// viewport, its edges clamped), through the layers' colour map; or, through no map, copied
// plainly: a software rasteriser copies a texture straight onto the pixels by a path of its own,
// at a fraction of what any arithmetic on the texel (or a texel fetch) costs.
const char* kKitchenCopyVertex = R"(#version 330 core
uniform vec2 uShake;  // the view's shake in texture coordinates: the copy is shaded still
out vec2 vUv;
void main() {
  vec2 p = vec2((gl_VertexID & 1) * 4 - 1, (gl_VertexID & 2) * 2 - 1);
  vUv = p * 0.5 + 0.5 - uShake;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Used when the layers over the scene change the colours. The texel's alpha is ignored and 1 is
// written, as the room is opaque everywhere.
const char* kKitchenCopyFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uRoomCopy;
uniform vec4 uMap;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uRoomCopy, vUv).rgb * uMap.a + uMap.rgb, 1.0); }
)";

// Has no uMap, so CopyRoom must not set one for it. It gives the same colours as the mapped
// program does with a scale of 1 and an offset of 0, the one case it is chosen for.
const char* kKitchenPlainCopyFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uRoomCopy;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uRoomCopy, vUv).rgb, 1.0); }
)";

// The window's glass over the kept copy: the sky's colours now, with a glint, between the bars.
const char* kGlassVertex = R"(#version 330 core
uniform mat4 uViewProj;
uniform vec4 uWindow;  // left, bottom, right, top
uniform float uWallZ;
out vec2 vWall;
void main() {
  vWall = vec2((gl_VertexID & 1) == 0 ? uWindow.x : uWindow.z, (gl_VertexID & 2) == 0 ? uWindow.y : uWindow.w);
  gl_Position = uViewProj * vec4(vWall, uWallZ, 1.0);
}
)";

// The test for bars and frame repeats the one in kKitchenFragment, and the two must change
// together, or the glass would spill over the frame in the copy or leave gaps beside it. A point
// 0.03 from a bar's middle line gives 0.06, above 0.05, and is glass; one at 0.02 gives 0.04 and
// is left to the copy.
const char* kGlassFragment = R"(#version 330 core
in vec2 vWall;
uniform vec4 uWindow;
uniform vec4 uTop;
uniform vec4 uBottom;
uniform vec4 uMap;
out vec4 fragColor;
void main() {
  vec2 wc = vec2(0.5 * (uWindow.x + uWindow.z), 0.5 * (uWindow.y + uWindow.w));
  vec2 wh = vec2(0.5 * (uWindow.z - uWindow.x), 0.5 * (uWindow.w - uWindow.y));
  vec2 inWin = abs(vWall - wc) - wh;
  float bar = min(abs(vWall.x - wc.x), abs(vWall.y - wc.y - wh.y * 0.2));
  float frame = -max(inWin.x, inWin.y);
  if (min(bar * 2.0, frame) <= 0.05) discard;  // the frame and bars are in the copy
  float k = clamp((vWall.y - uWindow.y) / (uWindow.w - uWindow.y), 0.0, 1.0);
  float glint = smoothstep(0.3, 0.0, abs((vWall.x - wc.x) + (vWall.y - wc.y) * 0.7 - 0.2 * wh.x));
  vec3 rgb = mix(uBottom.rgb, uTop.rgb, k) + 0.12 * glint;
  fragColor = vec4(rgb * uMap.a + uMap.rgb, 1.0);
}
)";

// A soft shadow on the belt's top under what stands over it: a quad over the footprint, moved
// along the light by its height, darkest in the middle. Drawn only where it falls, so the belt's
// own pixels pay nothing for it.
const char* kShadowVertex = R"(#version 330 core
uniform mat4 uViewProj;
uniform vec4 uFootprint;  // centre x, z, half extents x, z (softness included)
uniform vec2 uSpan;       // the belt's near and far z: the quad is cut to them
uniform float uHeight;
out vec2 vAt;
void main() {
  vec2 corner = vec2((gl_VertexID & 1) == 0 ? -1.0 : 1.0, (gl_VertexID & 2) == 0 ? -1.0 : 1.0);
  vec2 p = uFootprint.xy + corner * uFootprint.zw;
  p.y = clamp(p.y, uSpan.x, uSpan.y);
  vAt = (p - uFootprint.xy) / uFootprint.zw;
  gl_Position = uViewProj * vec4(p.x, uHeight, p.y, 1.0);
}
)";

// vAt has length 1 on the ellipse that touches the quad's edges, so the shadow has faded to
// nothing before the quad ends and no straight edge shows. Black times the map's scale is zero,
// which leaves the offset alone as the colour.
const char* kShadowFragment = R"(#version 330 core
in vec2 vAt;
uniform vec2 uShape;  // where the fall-off starts (0..1), darkness
uniform vec4 uMap;
out vec4 fragColor;
void main() {
  float a = (1.0 - smoothstep(uShape.x, 1.0, length(vAt))) * uShape.y;
  if (a < 0.004) discard;
  fragColor = vec4(uMap.rgb, a);  // black, through the layers' map
}
)";

// Particles: one quad each, shaped in the fragment shader by the effect's kind.
const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vLocal;
out vec4 vColor;
void main() {
  vLocal = aLocal;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Built once per KIND: 0 bubbles, 1 sparkle, 2 burst, 3 speed lines, 4 lather, 5 crumbs of food.
const char* kParticleFragment = R"(
in vec2 vLocal;   // -1..1 across the quad
in vec4 vColor;
uniform vec4 uMap;
out vec4 fragColor;
#if KIND == 4
// One bubble of lather centred at c with radius s: a small sphere lit from the upper left, with a
// blue-grey edge so it reads on white glaze, and a glint. Popping (pop 0 to 1) it swells, hollows
// to a ring and is gone.
vec4 Bubble(vec2 p, vec2 c, float s, float pop, vec3 soap) {
  vec2 q = (p - c) / (s * (1.0 + 0.45 * pop));
  float r = length(q);
  vec3 n = vec3(q, sqrt(max(0.0, 1.0 - r * r)));
  float lit = clamp(dot(n, vec3(-0.45, 0.55, 0.7)), 0.0, 1.0);
  vec3 rgb = mix(soap * mix(0.86, 1.02, lit), soap * vec3(0.6, 0.7, 0.82), smoothstep(0.62, 0.97, r) * 0.8);
  rgb = mix(rgb, vec3(1.0), 1.0 - smoothstep(0.04, 0.16, length(q - vec2(-0.36, 0.38))));
  float ring = smoothstep(0.45 + 0.4 * pop, 0.7 + 0.22 * pop, r);
  return vec4(rgb, (1.0 - smoothstep(0.86, 1.0, r)) * mix(0.94, ring, pop) * (1.0 - pop));
}
// front over back, both with straight alpha
vec4 Over(vec4 front, vec4 back) {
  float a = front.a + back.a * (1.0 - front.a);
  return vec4((front.rgb * front.a + back.rgb * back.a * (1.0 - front.a)) / max(a, 1e-4), a);
}
#endif
void main() {
  vec2 p = vLocal;
  float r = length(p);
  float a = 0.0;
  vec3 rgb = vColor.rgb;
#if KIND == 0
    // A soap bubble: a bright rim, a faint body and a highlight.
    float rim = smoothstep(0.62, 0.86, r) * (1.0 - smoothstep(0.9, 1.0, r));
    float body = 0.22 * (1.0 - smoothstep(0.85, 1.0, r));
    float spot = 1.0 - smoothstep(0.0, 0.22, length(p - vec2(-0.35, 0.35)));
    a = max(max(rim, body), spot);
    rgb = mix(rgb, vec3(1.0), spot);
#elif KIND == 1
    // A four-pointed twinkle: golden arms round a white core, so it shows on white porcelain.
    vec2 q = abs(p);
    float star = sqrt(q.x) + sqrt(q.y);
    a = 1.0 - smoothstep(0.75, 1.0, star);
    rgb = mix(rgb * vec3(1.0, 0.8, 0.3), vec3(1.0), 1.0 - smoothstep(0.0, 0.3, r));
#elif KIND == 2
    // A five-pointed star.
    float ang = atan(p.x, p.y);
    float k = 6.2831853 / 5.0;
    float m = mod(ang + k * 0.5, k) - k * 0.5;
    float edge = mix(0.45, 1.0, pow(abs(cos(m * 2.5)), 6.0));
    a = 1.0 - smoothstep(edge - 0.08, edge, r);
#elif KIND == 3
    // A streak, brightest at its head (+x), thin across.
    float along = p.x * 0.5 + 0.5;
    a = along * (1.0 - smoothstep(0.3, 1.0, abs(p.y)));
#elif KIND == 4
    // Lather: a clump of three bubbles. As alpha falls from 1 to 0 they pop one after another.
    float t = (1.0 - vColor.a) * 2.5;
    vec3 soap = mix(vec3(1.0), rgb, 0.35);
    vec4 c = Bubble(p, vec2(0.02, 0.3), 0.24, clamp(t - 1.5, 0.0, 1.0), soap);
    c = Over(Bubble(p, vec2(0.3, -0.12), 0.3, clamp(t - 0.75, 0.0, 1.0), soap), c);
    c = Over(Bubble(p, vec2(-0.22, -0.2), 0.42, clamp(t, 0.0, 1.0), soap), c);
    rgb = c.rgb;
    a = c.a;
#else
    // A crumb of food: a lumpy flake, wet and lit on its upper left, dark round its edge, so it
    // reads over the belt as well as over the glaze.
    float ang = atan(p.y, p.x);
    float edge = 0.78 + 0.14 * sin(3.0 * ang + 1.3) + 0.08 * sin(5.0 * ang + 0.4);
    a = 1.0 - smoothstep(edge - 0.1, edge, r);
    float lit = dot(p, vec2(-0.6, 0.6));
    rgb = min(rgb * 1.35 + 0.06, vec3(1.0)) * (0.85 + 0.45 * lit) * mix(1.0, 0.45, smoothstep(edge - 0.3, edge, r));
    rgb = mix(rgb, vec3(1.0), 0.5 * smoothstep(0.15, 0.55, lit) * (1.0 - smoothstep(edge - 0.35, edge - 0.15, r)));
#endif
#if KIND != 4
  a *= vColor.a;
#endif
  if (a < 0.004) discard;
  fragColor = vec4(rgb * uMap.a + uMap.rgb, a);
}
)";

// glm stores matrices column by column, as GL reads them, hence no transposing.
void SetMat4(GLint loc, const glm::mat4& m) { glUniformMatrix4fv(loc, 1, GL_FALSE, &m[0][0]); }

}  // namespace

// The picture is worked out once on the CPU and uploaded. Its values come from an integer hash of
// the lattice position and channel, with no random state, so each run gives the same picture.
void SceneRenderer::MakeGrimeNoise() {
  // Four channels of tiling value noise, each at its own scale: large blots, mid crusts, fine
  // crumbs and foam bubbles.
  constexpr int kSize = 128;
  // Lattice cells along one side of the picture, per channel. With 128 texels a side, 6 cells give
  // blots about 21 texels wide and 40 cells give crumbs about 3 texels wide.
  constexpr std::array<int, 4> kCells{6, 10, 40, 28};
  std::vector<std::uint8_t> texels(static_cast<std::size_t>(kSize * kSize * 4));
  // Hashes a lattice point to a value from 0 to 1. The arithmetic is on unsigned 32-bit numbers,
  // where overflow wraps around by definition; the low 16 bits of the result are divided by 65535.
  const auto lattice = [](int x, int y, int channel) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(channel) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
  };
  for (int c = 0; c < 4; ++c) {
    const int cells = kCells[static_cast<std::size_t>(c)];
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        // The texel's place in lattice units: the whole part picks the cell, the fraction the
        // place within it. For 6 cells, texel 127 is at 5.95, so cell 5 and fraction 0.95.
        const float u = static_cast<float>(x) * cells / kSize, v = static_cast<float>(y) * cells / kSize;
        const int i = static_cast<int>(u), j = static_cast<int>(v);
        float fu = u - static_cast<float>(i), fv = v - static_cast<float>(j);
        // Eases the fraction so that its slope is zero at both ends of a cell. Plain linear
        // blending would show the lattice as creases.
        fu = fu * fu * (3 - 2 * fu);
        fv = fv * fv * (3 - 2 * fv);
        // The neighbour past the last cell is the first one: with 6 cells, cell 5 blends towards
        // cell 0. This is what lets the picture repeat without a seam.
        const int i1 = (i + 1) % cells, j1 = (j + 1) % cells;
        const float a = lattice(i, j, c) + (lattice(i1, j, c) - lattice(i, j, c)) * fu;
        const float b = lattice(i, j1, c) + (lattice(i1, j1, c) - lattice(i, j1, c)) * fu;
        texels[(static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)) * 4 + static_cast<std::size_t>(c)] =
            static_cast<std::uint8_t>(std::lround((a + (b - a) * fv) * 255.0f));
      }
  }
  // No smaller levels are made, so the minifying filter has to be set: GL's default reads mipmaps,
  // and the texture would count as incomplete. Repeating on both axes is needed because the
  // shader's coordinates run past 1.
  glGenTextures(1, &grimeNoise_);
  glBindTexture(GL_TEXTURE_2D, grimeNoise_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glBindTexture(GL_TEXTURE_2D, 0);
}

// The material's kind is read from marker properties, whose presence alone counts, not their
// value. The first match wins, so a material with both _Gloss and _Grime is porcelain. No
// material, or none of the markers, means paint.
SceneRenderer::Surface SceneRenderer::SurfaceOf(const engine::Material* m) {
  if (!m) return Surface::Paint;
  if (m->HasProperty("_Gloss")) return Surface::Porcelain;
  if (m->HasProperty("_Grime")) return Surface::Grime;
  if (m->HasProperty("_Ridges")) return Surface::Belt;
  return Surface::Paint;
}

// Lays one soft quad on the belt's top for each entry FindShadows left in casters_. Draw calls
// this after the opaque surfaces and the sky and before the blended surfaces, so a shadow darkens
// the belt but not the dishes blended in later. Depth is tested, so nearer opaque surfaces cover
// the shadow, but not written.
void SceneRenderer::DrawShadows(const ColorMap& map) {
  if (casters_.empty()) return;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  // The second pair of factors keeps the framebuffer's own alpha as it is; the shadow changes
  // colour alone.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  shadowProgram_.Use();
  SetMat4(shadowProgram_.Uniform("uViewProj"), pass_.viewProj);
  map.SetUniform(shadowProgram_.Uniform("uMap"));
  glUniform2f(shadowProgram_.Uniform("uSpan"), belt_.x, belt_.y);
  // Raised slightly above the belt's top. At the same height the two surfaces' depths would be
  // nearly equal and the shadow would flicker through in patches.
  glUniform1f(shadowProgram_.Uniform("uHeight"), pass_.ground + 0.002f);
  const GLint footprint = shadowProgram_.Uniform("uFootprint"), shape = shadowProgram_.Uniform("uShape");
  const engine::Vector3 light = glm::normalize(lightDirection);
  // How far the shadow moves over the ground per unit of height, away from the light. The light's
  // height is held at 0.2 or more, so a light near the horizon moves a shadow by at most 5 units
  // per unit of height instead of without limit. lightDirection must not be zero, as it is
  // normalised.
  const engine::Vector2 along{-light.x / std::max(light.y, 0.2f), -light.z / std::max(light.y, 0.2f)};
  glBindVertexArray(emptyVao_);
  for (const Caster& c : casters_) {
    // Higher up, the shadow falls further along the light, wider, softer and fainter.
    const float lift = c.lift + 0.12f;
    // For a caster 0.38 above the belt, lift is 0.5: the half extents grow by 0.06 + 0.1 = 0.16,
    // the fall-off starts at 0.4 of the radius and the darkness is 0.6 / 1.5 = 0.4. One resting on
    // the belt has a lift of 0.12 and a darkness of about 0.54.
    const engine::Vector2 centre = c.centre + along * lift;
    const engine::Vector2 extent = c.extent + engine::Vector2{0.06f + 0.2f * lift};
    glUniform4f(footprint, centre.x, centre.y, extent.x, extent.y);
    glUniform2f(shape, 0.5f - 0.2f * std::min(lift, 1.0f), 0.6f / (1.0f + lift));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  }
  // Depth writes go back on, since a depth clear obeys the mask too. The shadow program has
  // replaced whatever mesh program was in use, so boundMesh_ is reset and the next UseMesh binds
  // its own again.
  glDepthMask(GL_TRUE);
  boundMesh_ = nullptr;
}

// --- Set-up ------------------------------------------------------------------------------

SceneRenderer::SceneRenderer(TextureCache& textures)
    : textures_(textures),
      skyProgram_("sky", kSkyVertex, kSkyFragment),
      kitchenProgram_("kitchen", kKitchenVertex, kKitchenFragment),
      kitchenCopyProgram_("kitchen copy", kKitchenCopyVertex, kKitchenCopyFragment),
      kitchenPlainCopyProgram_("kitchen plain copy", kKitchenCopyVertex, kKitchenPlainCopyFragment),
      glassProgram_("glass", kGlassVertex, kGlassFragment),
      shadowProgram_("shadow", kShadowVertex, kShadowFragment) {
  // The core profile refuses to draw without a vertex array bound, even when a shader builds its
  // vertices from gl_VertexID alone. This one has no attributes and serves the sky, room, glass
  // and shadow draws.
  glGenVertexArrays(1, &emptyVao_);
  // A unit quad in the XY plane (position, normal, colour, uv) for sprites.
  const float quad[] = {
      0, 0, 0, 0, 0, -1, 1, 1, 1, 1, 0, 0, 1, 0, 0, 0, 0, -1, 1, 1, 1, 1, 1, 0,
      0, 1, 0, 0, 0, -1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 0, 0, -1, 1, 1, 1, 1, 1, 1,
  };
  glGenVertexArrays(1, &quadVao_);
  glGenBuffers(1, &quadVbo_);
  glBindVertexArray(quadVao_);
  glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  SetFloatAttributes(kMeshVertexLayout);

  glGenVertexArrays(1, &particleVao_);
  glGenBuffers(1, &particleVbo_);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  // Nine floats a vertex, in the order DrawParticles writes them and at the locations
  // kParticleVertex declares. The three places must change together.
  SetFloatAttributes({3, 2, 4});  // position, corner, colour
  glBindVertexArray(0);
  MakeGrimeNoise();
  // The common surface and a particle program stand for the rest: if they build, all do.
  ok_ = UseMesh(kLit) && UseParticles(0) && skyProgram_.valid() && kitchenProgram_.valid() &&
        kitchenCopyProgram_.valid() && kitchenPlainCopyProgram_.valid() && glassProgram_.valid() &&
        shadowProgram_.valid();
  // Checking the programs left one of them in use. The uniforms they were given here do not matter
  // later: Draw raises the pass serial before it draws, which makes each program load them again.
  glUseProgram(0);
  boundMesh_ = nullptr;
}

// Returns the program for this mix of features and surface, in use and with the pass's uniforms
// loaded, building it on first request. The result is null when the program did not build; its
// slot stays filled, so a failed build is not tried again on each draw.
const SceneRenderer::MeshProgram* SceneRenderer::UseMesh(unsigned features, Surface surface) {
  std::unique_ptr<MeshProgram>& slot =
      meshPrograms_[(features % kMeshFeatures) + kMeshFeatures * (static_cast<unsigned>(surface) % kSurfaces)];
  if (!slot) {
    // The #version line has to come first in a GLSL source, so it opens the defines and the shared
    // sources carry none. The same defines go before both stages.
    const std::string defines = std::string("#version 330 core\n#define LIT ") + (features & kLit ? "1" : "0") +
                                "\n#define TEX " + (features & kTextured ? "1" : "0") + "\n#define VERTEX_ALPHA " +
                                (features & kVertexAlpha ? "1" : "0") + "\n#define FACE_NORMALS " +
                                (features & kFaceNormals ? "1" : "0") + "\n#define SURFACE " +
                                std::to_string(static_cast<int>(surface)) + "\n";
    slot = std::make_unique<MeshProgram>();
    MeshProgram& p = *slot;
    p.program = GlProgram("mesh", (defines + kMeshVertex).c_str(), (defines + kMeshFragment).c_str());
    p.color = p.program.Uniform("uColor");
    p.model = p.program.Uniform("uModel");
    p.normalmat = p.program.Uniform("uNormalMat");
    p.viewproj = p.program.Uniform("uViewProj");
    p.map = p.program.Uniform("uMap");
    p.light = p.program.Uniform("uLight");
    p.ambient = p.program.Uniform("uAmbient");
    p.diffuse = p.program.Uniform("uDiffuse");
    p.tex = p.program.Uniform("uTex");
    p.eye = p.program.Uniform("uEye");
    p.ground = p.program.Uniform("uGround");
    p.seed = p.program.Uniform("uSeed");
    p.grimeNoise = p.program.Uniform("uGrimeNoise");
  }
  MeshProgram& p = *slot;
  if (!p.program.valid()) return nullptr;
  // Switching programs is skipped when the wanted one is in use already. That holds as long as
  // whoever uses another program resets boundMesh_ to null; otherwise the uniforms below would go
  // to the wrong program.
  if (boundMesh_ != &p) {
    p.program.Use();
    boundMesh_ = &p;
  }
  // Uniform values stay with their program, so what is the same for a whole pass is loaded once
  // per program and pass. This must follow the Use above, as glUniform writes to the program in
  // use. pass_ has to be complete before a pass's first mesh is drawn, for later changes to it
  // would not arrive.
  if (p.pass != pass_.serial) {
    p.pass = pass_.serial;
    SetMat4(p.viewproj, pass_.viewProj);
    pass_.map.SetUniform(p.map);
    const engine::Vector3 light = glm::normalize(lightDirection);
    glUniform3f(p.light, light.x, light.y, light.z);
    glUniform1f(p.ambient, ambient);
    glUniform1f(p.diffuse, diffuse);
    glUniform1i(p.tex, 0);
    glUniform3f(p.eye, pass_.eye.x, pass_.eye.y, pass_.eye.z);
    glUniform1f(p.ground, pass_.ground);
  }
  return &p;
}

// Like UseMesh, but for one kind of particle. It binds its program on every call and so resets
// boundMesh_: the next mesh must bind its own program again.
const SceneRenderer::ParticleProgram* SceneRenderer::UseParticles(int kind) {
  std::unique_ptr<ParticleProgram>& slot = particlePrograms_[static_cast<std::size_t>(kind) % particlePrograms_.size()];
  if (!slot) {
    // The number becomes the shader's KIND. DrawParticles passes the preset's enum value here, so
    // the order of the presets and the KIND branches must agree.
    const std::string fragment = "#version 330 core\n#define KIND " + std::to_string(kind) + "\n" + kParticleFragment;
    slot = std::make_unique<ParticleProgram>();
    slot->program = GlProgram("particles", kParticleVertex, fragment.c_str());
    slot->viewproj = slot->program.Uniform("uViewProj");
    slot->map = slot->program.Uniform("uMap");
  }
  ParticleProgram& p = *slot;
  if (!p.program.valid()) return nullptr;
  p.program.Use();
  boundMesh_ = nullptr;
  if (p.pass != pass_.serial) {
    p.pass = pass_.serial;
    SetMat4(p.viewproj, pass_.viewProj);
    pass_.map.SetUniform(p.map);
  }
  return &p;
}

// The GL context must still be current here. GL ignores the name 0, so deleting an object that was
// not made does no harm.
SceneRenderer::~SceneRenderer() {
  for (auto& [id, m] : meshes_) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.cbo);
    glDeleteBuffers(1, &m.ebo);
    glDeleteVertexArrays(1, &m.vao);
  }
  glDeleteBuffers(1, &quadVbo_);
  glDeleteVertexArrays(1, &quadVao_);
  glDeleteBuffers(1, &particleVbo_);
  glDeleteVertexArrays(1, &particleVao_);
  glDeleteVertexArrays(1, &emptyVao_);
  if (grimeNoise_) glDeleteTextures(1, &grimeNoise_);
  for (const Copy* c : {&room_, &shown_}) {
    if (c->framebuffer) glDeleteFramebuffers(1, &c->framebuffer);
    if (c->texture) glDeleteTextures(1, &c->texture);
  }
}

// --- Meshes ------------------------------------------------------------------------------

SceneRenderer::GpuMesh& SceneRenderer::Upload(const engine::Mesh& mesh) {
  // Creates an empty entry the first time a mesh is seen. The frame is stamped even when nothing
  // has to be uploaded, because EvictUnused goes by it.
  GpuMesh& g = meshes_[mesh.id()];
  g.lastUsed = frame_;
  // Shape and colours have versions of their own, so a mesh whose colours alone change does not
  // send its vertices again. A new entry uploads both whatever its versions say, as they could
  // match the mesh's by chance.
  const bool shape = !g.vao || g.shapeVersion != mesh.shapeVersion();
  const bool colors = !g.vao || g.colorsVersion != mesh.colorsVersion();
  if (!shape && !colors) return g;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.cbo);
    glGenBuffers(1, &g.ebo);
    // The element buffer's binding is recorded in the vertex array, so the array has to be bound
    // first. The later index upload relies on this: it names no buffer and reaches the one
    // belonging to the bound array.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    // Attribute locations as in kMeshVertex: 0 position, 1 normal, 3 uv from the shape buffer,
    // 2 colour from the colour buffer.
    constexpr GLsizei stride = 8 * sizeof(float);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    for (const auto [index, size, offset] : {std::array{0, 3, 0}, std::array{1, 3, 3}, std::array{3, 2, 6}}) {
      glEnableVertexAttribArray(static_cast<GLuint>(index));
      glVertexAttribPointer(static_cast<GLuint>(index), size, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(static_cast<std::size_t>(offset) * sizeof(float)));
    }
    // An attribute remembers the array buffer bound when its pointer is set, hence the switch of
    // buffer between the shape's three attributes and the colour.
    glBindBuffer(GL_ARRAY_BUFFER, g.cbo);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
  } else {
    // Also brings back this mesh's element buffer for the index upload below.
    glBindVertexArray(g.vao);
  }
  const auto& v = mesh.vertices();
  if (shape) {
    const auto& n = mesh.normals();
    const auto& uv = mesh.uv();
    // Eight floats a vertex: position, normal, uv. Normals or coordinates missing at the end of
    // their arrays become zeros.
    staging_.resize(v.size() * 8);
    g.faceNormals = false;
    for (std::size_t i = 0; i < v.size(); ++i) {
      float* d = &staging_[i * 8];
      d[0] = v[i].x, d[1] = v[i].y, d[2] = v[i].z;
      const engine::Vector3 nn = i < n.size() ? n[i] : engine::Vector3{0};
      // One vertex with a zero or missing normal is enough to light the whole mesh by its faces,
      // since normalising a zero vector in the shader has no defined result.
      g.faceNormals |= glm::dot(nn, nn) < 1e-8f;
      d[3] = nn.x, d[4] = nn.y, d[5] = nn.z;
      const engine::Vector2 tt = i < uv.size() ? uv[i] : engine::Vector2{0};
      d[6] = tt.x, d[7] = tt.y;
    }
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging_.size() * sizeof(float)), staging_.data(),
                 GL_STATIC_DRAW);
    const auto& tri = mesh.triangles();
    // The indices go up as the ints they are and are later read as unsigned, so they must not be
    // negative.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(tri.size() * sizeof(int)), tri.data(),
                 GL_STATIC_DRAW);
    g.indexCount = static_cast<GLsizei>(tri.size());
    g.shapeVersion = mesh.shapeVersion();
  }
  // A new shape sends the colours too, even when their version is unchanged: the vertex count may
  // differ, and the colour buffer must have one entry per vertex.
  if (colors || shape) {
    const auto& c = mesh.colors();
    // When there is one colour per vertex the mesh's own array is uploaded directly, which needs
    // engine::Color to be four floats without padding. Otherwise data is pointed at a padded array
    // below.
    const float* data = reinterpret_cast<const float*>(c.data());
    if (c.size() != v.size()) {  // missing colours draw white
      staging_.assign(v.size() * 4, 1.0f);
      for (std::size_t i = 0; i < std::min(c.size(), v.size()); ++i)
        for (int k = 0; k < 4; ++k) staging_[i * 4 + k] = c[i][k];
      data = staging_.data();
    }
    // The greatest alpha of any vertex, which SetSurface uses to skip a mesh that is wholly
    // transparent. It starts at 1 when colours are missing, because those vertices draw as opaque
    // white: 3 colours for 4 vertices give 1 whatever the 3 are.
    g.maxAlpha = c.size() < v.size() ? 1.0f : 0.0f;
    for (std::size_t i = 0; i < std::min(c.size(), v.size()); ++i) g.maxAlpha = std::max(g.maxAlpha, c[i].a);
    const std::size_t bytes = v.size() * sizeof(engine::Color);
    glBindBuffer(GL_ARRAY_BUFFER, g.cbo);
    // Colours of the same size overwrite the storage in place; another size needs new storage, as
    // glBufferSubData cannot enlarge it.
    if (bytes == g.colorBytes) {
      glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
    } else {
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_DYNAMIC_DRAW);
      g.colorBytes = bytes;
    }
    g.colorsVersion = mesh.colorsVersion();
  }
  return g;
}

// Prepares the program, colour and texture for one draw. On true, boundMesh_ is the program in
// use, and the caller may set its remaining uniforms through it. On false the caller must not
// draw: the surface is invisible or its program did not build.
bool SceneRenderer::SetSurface(const engine::Material* m, unsigned texture, engine::Color tint, unsigned features,
                               float vertexAlpha, Surface surface) {
  engine::Color c = tint;
  if (m && m->HasProperty("_Color")) c *= m->GetColor("_Color");
  // The textured program is picked by whether there is a texture, so plain surfaces do not pay for
  // a lookup.
  if (texture) features |= kTextured;
  // Every pixel of a surface whose colour, times its vertices' greatest alpha where they count,
  // is transparent would be discarded (a texture only lowers it further).
  if (c.a * (features & kVertexAlpha ? vertexAlpha : 1.0f) < 0.004f) return false;
  // The check above uses the same 0.004 as the shader's discard. With a colour alpha of 0.5 and
  // vertices of at most 0.006, the product is 0.003 and nothing is drawn.
  const MeshProgram* p = UseMesh(features, surface);
  if (!p) return false;
  glUniform4f(p->color, c.r, c.g, c.b, c.a);
  if (texture) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
  }
  return true;
}

// Draws one mesh: Upload brings its buffers up to date, the material chooses the program, and the
// uniforms that differ per object are set last. Blending and depth state are the caller's. The
// upload has to come first, as it finds faceNormals and maxAlpha, which the choice of program and
// the visibility check need.
void SceneRenderer::DrawMesh(const engine::MeshRenderer& r) {
  const engine::MeshFilter* f = r.filter();
  if (!f || f->mesh().vertexCount() == 0 || f->mesh().triangles().empty()) return;
  GpuMesh& g = Upload(f->mesh());
  const engine::Material* m = r.material();
  // A mesh without a material is drawn lit and white.
  const engine::ShaderKind kind = m ? m->shader : engine::ShaderKind::Lit;
  const bool lit = kind == engine::ShaderKind::Lit || kind == engine::ShaderKind::VertexAlphaLit;
  // Face normals matter only inside the shader's lit part. Asking for them on an unlit mesh would
  // build a second program that draws the same.
  const unsigned features = (lit ? kLit : 0u) | (kind == engine::ShaderKind::VertexAlphaLit ? kVertexAlpha : 0u) |
                            (lit && g.faceNormals ? kFaceNormals : 0u);
  const Surface surface = SurfaceOf(m);
  if (!SetSurface(m, m ? textures_.Get(m->texturePath).id : 0, engine::colors::white, features, g.maxAlpha, surface))
    return;
  const glm::mat4 model = r.transform().localToWorldMatrix();
  SetMat4(boundMesh_->model, model);
  if (surface == Surface::Grime) {
    // Shifts the stains so that plates do not all look alike. Mesh 100 gives 3 × 1.37 = 4.11,
    // which the shader turns into a shift of about 1.52 along one axis and 2.51 along the other.
    // The remainder keeps the number small, so the coordinates stay precise; ids 97 apart share a
    // pattern.
    glUniform1f(boundMesh_->seed, static_cast<float>(f->mesh().id() % 97) * 1.37f);
    // The noise uses unit 1 because unit 0 holds the surface's own texture. Unit 0 is made active
    // again afterwards, since BindCopy binds textures without choosing a unit.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, grimeNoise_);
    glUniform1i(boundMesh_->grimeNoise, 1);
    glActiveTexture(GL_TEXTURE0);
  }
  if (lit) {
    // The inverse transpose keeps normals perpendicular under uneven scaling. A mesh stretched to
    // twice its width needs the x of its normals halved, not doubled; the shader normalises the
    // length afterwards.
    const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix3fv(boundMesh_->normalmat, 1, GL_FALSE, &normalMat[0][0]);
  }
  glBindVertexArray(g.vao);
  glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
}

// Sprites are drawn unlit, from one shared unit quad that the local matrix sizes and places before
// the object's own transform.
void SceneRenderer::DrawSprite(const engine::SpriteRenderer& r) {
  if (!r.sprite) return;
  const auto& s = *r.sprite;
  glm::mat4 local(1);
  // The unit quad spans the sprite's size about its pivot; flips mirror it in place.
  local = glm::translate(local, engine::Vector3{-s.pivot.x * s.size.x, -s.pivot.y * s.size.y, 0});
  // The scale acts on the quad before the shift above does. A sprite of size 2 × 1 with its pivot
  // at (0.5, 0.5) spans -1 to 1 across and -0.5 to 0.5 upwards, which puts the pivot at the
  // object's origin.
  local = glm::scale(local, engine::Vector3{s.size.x, s.size.y, 1});
  // Read from the right: a corner at x moves to x - 1 and is then negated to 1 - x, so 0 and 1
  // change places and the quad stays within its bounds. The winding turns round too, which is
  // harmless because Draw turns face culling off.
  if (r.flipX) local = glm::translate(glm::scale(local, {-1, 1, 1}), {-1, 0, 0});
  if (r.flipY) local = glm::translate(glm::scale(local, {1, -1, 1}), {0, -1, 0});
  const engine::Material* m = r.sharedMaterial.get();
  unsigned tex = textures_.Get(s.texturePath).id;
  // The sprite's own texture comes first; the material's stands in when that gives none.
  if (!tex && m) tex = textures_.Get(m->texturePath).id;
  if (!SetSurface(m, tex, r.color, 0)) return;
  SetMat4(boundMesh_->model, r.transform().localToWorldMatrix() * local);
  glBindVertexArray(quadVao_);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// Does one step per call, so that the cost can be spread, and returns true as long as there was
// one to do. Call it until it returns false. The steps draw into the framebuffer that is bound,
// and the kitchen's covers up to 200 × 200 pixels of it, so the frame has to be cleared or painted
// over afterwards.
bool SceneRenderer::WarmUpOne() {
  // The depth cleared under an opaque card (a scissored clear is drawn as a quad, whose program
  // is made on first use: 7 ms in the first frame that shows the scene under a card, the
  // menu's); the sky and the kitchen; the game's surfaces, opaque and lit (paint, the belt), then
  // blended by their vertices' alpha (paint, porcelain, grime); each kind of particle.
  struct SurfaceStep {
    unsigned features;
    Surface surface;
    bool blended;
  };
  constexpr std::array<SurfaceStep, 5> kSurfaceSteps{{{kLit, Surface::Paint, false},
                                                      {kLit, Surface::Belt, false},
                                                      {kLit | kVertexAlpha, Surface::Paint, true},
                                                      {kLit | kVertexAlpha, Surface::Porcelain, true},
                                                      {kLit | kVertexAlpha, Surface::Grime, true}}};
  constexpr int kSkies = 2, kSurfaceCount = static_cast<int>(kSurfaceSteps.size());
  constexpr int kSteps = 1 + kSkies + kSurfaceCount + kParticleKinds;
  if (!ok() || warmed_ >= kSteps) return false;
  glViewport(0, 0, 1, 1);
  // Step -1 is the depth card, 0 the sky, 1 the kitchen, 2 to 6 the five surfaces, and the
  // particle kinds start at 7.
  const int step = warmed_++ - 1;
  // A new serial makes each program load its uniforms for this step.
  ++pass_.serial;
  if (step < 0) {
    // 64 × 64 is 4096 pixels, above the least area ClearDepth bothers with, so the scissored clear
    // really happens. A card under 2048 pixels would warm up nothing.
    const PixelRect card{0, 0, 64, 64};
    glDepthMask(GL_TRUE);  // a masked clear clears nothing
    ClearDepth(std::span(&card, 1));
  } else if (step < kSkies) {
    static const engine::Material sky("Sky", engine::ShaderKind::Sky);
    static const engine::Material kitchen = [] {
      engine::Material m("Kitchen", engine::ShaderKind::Sky);
      // The presence of _Room is what sends DrawSky down the kitchen's path.
      m.SetColor("_Room", {1, 0, 0, 1});
      return m;
    }();
    if (step == 1) {
      // The room shaded, and copied plain, through a fade and through a held shade. The
      // rasteriser builds its programs for a texture of a power-of-two side apart from the
      // others, and copies whole tiles by a path of its own: the copies are of a window's kind.
      constexpr int kSide = 200;
      const ColorMap shade = ColorMap{}.Under({0, 0, 0, 0.5f});
      UpdateRoom(kitchen, ColorMap{}, kSide, kSide);
      DrawSky(kitchen, ColorMap{});
      // The first call with the shade differs from the map before it, so the room is drawn through
      // the mapped program. The repeated call below finds the same map again and fills the second
      // copy, shown_. Both of UpdateRoom's paths are run this way, and the order of the calls
      // matters.
      UpdateRoom(kitchen, shade, kSide, kSide);
      DrawSky(kitchen, shade);
      UpdateRoom(kitchen, shade, kSide, kSide);
    }
    DrawSky(step == 0 ? sky : kitchen, ColorMap{});
  } else if (step < kSkies + kSurfaceCount) {  // as Draw draws surfaces
    // Three vertices at one point: a triangle without area colours no pixel but still goes through
    // a draw call. Real normals are given so that the mesh does not count as lit by its faces, and
    // being static it keeps one id and is uploaded once.
    static const engine::Mesh point = [] {
      engine::Mesh m;
      const engine::Vector3 v[3] = {};
      const engine::Vector3 n[3] = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
      const int tri[3] = {0, 1, 2};
      m.SetVertices(v);
      m.SetNormals(n);
      m.SetTriangles(tri);
      return m;
    }();
    const SurfaceStep& s = kSurfaceSteps[static_cast<std::size_t>(step - kSkies)];
    GpuMesh& g = Upload(point);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    if (!s.blended) {
      glDisable(GL_BLEND);
    } else {
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    // The state set above copies what Draw uses, because a rasteriser may build its code for a
    // program together with the blend and depth state. A change to either place belongs in the
    // other.
    UseMesh(s.features, s.surface);
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
  } else {  // as DrawParticles draws them
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    UseParticles(step - kSkies - kSurfaceCount);
    // Three vertices of nine zeros, again a triangle without area.
    const float none[3 * 9] = {};
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof none, none, GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }
  // Depth writes must be on again for the next depth clear to work.
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(0);
  glUseProgram(0);
  boundMesh_ = nullptr;
  return true;
}

// --- Particles ---------------------------------------------------------------------------

namespace {
// How a particle of a kind looks at its age: lather swells in, wobbles, and over the last part of
// its life its alpha runs down for the shader to pop its bubbles; crumbs tumble and fade out. A
// particle's lifetime, jittered when it was made, stands for which one it is.
struct ParticleLook {
  float scale = 1, alpha = 1, angle = 0;
};
// Works out size, alpha and angle from the particle's age and lifetime alone, so nothing has to be
// stored between frames. Kinds other than Foam and Flakes keep the defaults.
ParticleLook LookOf(engine::ParticlePreset kind, const engine::Particle& q) {
  ParticleLook look;
  // A number from 0 to 1 that stays the same for the particle's whole life: a lifetime of 0.5
  // gives 48.655, so 0.655.
  const float id = q.lifetime * 97.31f - std::floor(q.lifetime * 97.31f);
  if (kind == engine::ParticlePreset::Foam) {
    constexpr float kSwell = 0.12f;   // seconds to grow in
    constexpr float kPopping = 0.4f;  // the last part of the life, in which its bubbles pop
    // Foam starts at 0.45 of its size, is at 0.725 after 0.06 s and full at 0.12 s, with a wobble
    // of 4 percent on top. The id shifts the wobble so that neighbours do not pulse together.
    look.scale = (0.45f + 0.55f * std::min(1.0f, q.age / kSwell)) * (1 + 0.04f * std::sin(q.age * 11 + id * 6.28f));
    // Alpha stays at 1 until 60 percent of the life is over. With a lifetime of 2 s it is 0.5 at
    // 1.6 s and 0 at the end. A lifetime of zero counts as finished, which avoids dividing by it.
    const float t = q.lifetime > 0 ? q.age / q.lifetime : 1;
    look.alpha = std::clamp((1 - t) / kPopping, 0.0f, 1.0f);
  } else if (kind == engine::ParticlePreset::Flakes) {
    // The id sets both the starting angle and the spin, from -12 to 12 radians a second. An id of
    // 0.655 turns at about 3.7, and one below 0.5 turns the other way.
    look.angle = id * 6.2831853f + q.age * (id - 0.5f) * 24;
    // Fades over the last 35 percent of the life: with a lifetime of 1 s, alpha is still 1 at 0.65
    // s and is 0.5 at 0.825 s.
    look.alpha = q.lifetime > 0 ? std::clamp((q.lifetime - q.age) / (0.35f * q.lifetime), 0.0f, 1.0f) : 0;
  }
  return look;
}
}  // namespace

// Builds the whole system's quads in world space on the CPU and draws them with a single call. The
// caller sets blending and depth. The particles are not sorted, so they blend in the order of
// their list.
void SceneRenderer::DrawParticles(const engine::ParticleSystem& p, const glm::mat4& view) {
  const auto particles = p.particles();
  if (particles.empty()) return;
  const glm::mat4 model = p.transform().localToWorldMatrix();
  // The rows of the view's rotation are the camera's axes in world space. glm takes the column
  // first, so view[0][0], view[1][0], view[2][0] is the first row. Quads spanned by the first two
  // face the camera.
  const engine::Vector3 right{view[0][0], view[1][0], view[2][0]};
  const engine::Vector3 up{view[0][1], view[1][1], view[2][1]};
  const engine::Vector3 toCamera{view[0][2], view[1][2], view[2][2]};
  const bool lines = p.kind == engine::ParticlePreset::SpeedLines;
  const bool aged = p.kind == engine::ParticlePreset::Foam || p.kind == engine::ParticlePreset::Flakes;
  // Six vertices of nine floats per particle. staging_ is shared with Upload, which works because
  // each user fills it and hands it to GL before the other runs.
  staging_.resize(particles.size() * 6 * 9);
  std::size_t n = 0;
  for (const engine::Particle& q : particles) {
    const engine::Vector3 c = engine::Vector3(model * glm::vec4(q.position, 1));
    // These reach from the centre to the edge, so a quad is twice q.size wide. The size is in
    // world units; the system's own scale moves the centres but does not enlarge the quads.
    engine::Vector3 ax = right * q.size, ay = up * q.size;
    float alpha = q.color.a;
    if (aged) {
      const ParticleLook look = LookOf(p.kind, q);
      // Turns both axes by the angle and scales them in one step. The old ax is kept in x because
      // the new ay needs it too.
      const float cs = std::cos(look.angle) * look.scale, sn = std::sin(look.angle) * look.scale;
      const engine::Vector3 x = ax;
      ax = x * cs + ay * sn;
      ay = ay * cs - x * sn;
      alpha *= look.alpha;
    }
    if (lines) {
      engine::Vector3 dir = glm::mat3(model) * q.velocity;
      const float len = glm::length(dir);
      // A particle that hardly moves has no direction to stretch along and keeps its camera-facing
      // square.
      if (len > 1e-6f) {
        dir /= len;
        engine::Vector3 side = glm::cross(dir, toCamera);
        // Flying straight at or away from the camera makes the cross product nearly zero, and
        // normalising that would divide by zero. The camera's up axis serves instead.
        if (glm::dot(side, side) < 1e-8f) side = up;
        // The streak is 16 times as long as it is wide. The x axis follows the motion, which puts
        // the shader's bright end (+x) in front.
        ax = dir * (q.size * 4.0f);
        ay = glm::normalize(side) * (q.size * 0.25f);
      }
    }
    // Two triangles per particle. The same numbers go along as the local coordinates from which
    // the shader cuts the shape.
    const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    for (const auto& k : corners) {
      const engine::Vector3 pos = c + ax * k[0] + ay * k[1];
      float* d = &staging_[n * 9];
      d[0] = pos.x, d[1] = pos.y, d[2] = pos.z, d[3] = k[0], d[4] = k[1];
      d[5] = q.color.r, d[6] = q.color.g, d[7] = q.color.b, d[8] = alpha;
      ++n;
    }
  }
  if (!UseParticles(static_cast<int>(p.kind))) return;
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  // New storage on each call lets the driver keep the old contents for draws still waiting, so
  // several systems can share this buffer within a frame.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * 9 * sizeof(float)), staging_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(n));
}

// --- Frame -------------------------------------------------------------------------------

void SceneRenderer::FindShadows() {
  // The belt's top is the ground; what stands over it casts a shadow.
  pass_.ground = -1e9f;
  // Both start values lie far outside a scene's heights, so the first belt found replaces them.
  float beltBottom = 1e9f;
  for (const Item& it : items_)
    if (const auto* mr = dynamic_cast<const engine::MeshRenderer*>(it.renderer);
        mr && SurfaceOf(mr->material()) == Surface::Belt) {
      // With several belts the highest top and the lowest bottom count, while belt_ keeps the
      // extents of the last one. The shadows are cut to its two z values, and the kitchen's shader
      // uses all three for the shadow on the counter.
      const engine::Bounds b = it.renderer->bounds();
      pass_.ground = std::max(pass_.ground, b.max.y);
      beltBottom = std::min(beltBottom, b.min.y);
      belt_ = {b.min.z, b.max.z, b.min.y};
    }
  casters_.clear();
  // Without a belt there is nothing to cast on, and the emptied list makes DrawShadows return at
  // once. The ground then stays at -1e9, which puts every surface far above it, so the mesh shader
  // darkens none for contact.
  if (pass_.ground < -1e8f) return;
  for (const Item& it : items_) {
    const auto* mr = dynamic_cast<const engine::MeshRenderer*>(it.renderer);
    if (!mr || SurfaceOf(mr->material()) == Surface::Belt) continue;
    const engine::Bounds b = it.renderer->bounds();
    const float lift = b.min.y - pass_.ground;
    // With the belt's top at 1.0, a dish whose underside is at 0.97 still casts, its lift raised
    // from -0.03 to 0. One that reaches more than 0.05 below the top, or stands more than 4 above
    // it, does not.
    if (lift < -0.05f || lift > 4.0f || b.min.y < beltBottom) continue;
    casters_.push_back({{b.center().x, b.center().z}, {b.extents().x, b.extents().z}, std::max(lift, 0.0f)});
  }
  // Parts of one thing (a washer's, a plate's two surfaces) stand over one another: one
  // footprint for each pile, as wide as its widest part, as low as its lowest.
  for (std::size_t i = 0; i < casters_.size(); ++i)
    for (std::size_t j = casters_.size() - 1; j > i; --j) {
      // j runs downwards so that erasing an entry moves only ones already compared with i. As j is
      // greater than i, the erase leaves the reference a valid.
      Caster& a = casters_[i];
      const Caster& b = casters_[j];
      // Things count as one pile by how close their centres are along x. Half extents of 0.5 at x
      // = 0 and 0.2 at x = 0.1 merge into -0.5 to 0.5, so the wider footprint is kept as it is.
      if (std::abs(a.centre.x - b.centre.x) > 0.15f) continue;
      const engine::Vector2 lo = glm::min(a.centre - a.extent, b.centre - b.extent);
      const engine::Vector2 hi = glm::max(a.centre + a.extent, b.centre + b.extent);
      a = {(lo + hi) * 0.5f, (hi - lo) * 0.5f, std::min(a.lift, b.lift)};
      casters_.erase(casters_.begin() + static_cast<std::ptrdiff_t>(j));
    }
}

// Sets the depth to 1 everywhere and then to 0 inside the hidden rectangles. Under the
// less-or-equal test, what is drawn there later lies behind 0 and fails, so those pixels are not
// shaded. Depth writes must be on and the scissor test off when this is called, or the first clear
// would miss part or all of the buffer.
void SceneRenderer::ClearDepth(std::span<const PixelRect> hidden) {
  glClear(GL_DEPTH_BUFFER_BIT);
  // Small rectangles save less than their clear costs.
  constexpr int kWorthArea = 2048;
  bool any = false;
  for (const PixelRect& r : hidden) {
    // A rectangle of 64 × 32 is just large enough; one of 40 × 50 is passed over. An empty one has
    // no positive side or area to pass with and is skipped as well.
    if ((r.x1 - r.x0) * (r.y1 - r.y0) < kWorthArea) continue;
    if (!any) {
      glEnable(GL_SCISSOR_TEST);
      glClearDepth(0);
      any = true;
    }
    glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  // A clear depth left at 0 would make the next full clear hide the whole scene.
  if (any) {
    glDisable(GL_SCISSOR_TEST);
    glClearDepth(1);
  }
}

// Fills what the opaque surfaces left free, with a gradient or with the kitchen. For a kitchen,
// UpdateRoom must have run earlier in the pass, as it sets the source and map that are copied
// here. Depth writes and blending are left off, so the caller sets both again before its next
// draw.
void SceneRenderer::DrawSky(const engine::Material& sky, const ColorMap& map) {
  const engine::Color top = sky.GetColor("_Color1");
  const engine::Color bottom = sky.HasProperty("_Color2") ? sky.GetColor("_Color2") : top;
  // At the far plane, after the opaque surfaces: only the pixels they and the hidden ones leave.
  glEnable(GL_DEPTH_TEST);
  // The sky's depth is exactly the cleared value of 1, so a plain less-than test would reject all
  // of it.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);  // every sky pixel is opaque: blending would only read the buffer back
  const bool kitchen = sky.HasProperty("_Room");
  const GlProgram& program = kitchen ? glassProgram_ : skyProgram_;
  program.Use();
  glUniform4f(program.Uniform("uTop"), top.r, top.g, top.b, 1);
  glUniform4f(program.Uniform("uBottom"), bottom.r, bottom.g, bottom.b, 1);
  map.SetUniform(program.Uniform("uMap"));
  glBindVertexArray(emptyVao_);
  if (kitchen) {
    // The room from its kept copy where no surface is, then the glass over it.
    CopyRoom(roomSource_, roomMap_, pass_.shake);
    // CopyRoom has switched programs. The colours and map set above are still there, because
    // uniforms stay with their program.
    program.Use();
    const engine::Color window = sky.GetColor("_Window");
    glUniform4f(program.Uniform("uWindow"), window.r, window.g, window.b, window.a);
    glUniform1f(program.Uniform("uWallZ"), sky.GetColor("_Room").r);
    // The matrix that includes the shake, so that the glass moves by the same pixels as the copied
    // room beneath it.
    SetMat4(program.Uniform("uViewProj"), pass_.viewProj);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  } else {
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 3);
  }
}

// Draws the source over the whole viewport. It serves twice: DrawSky puts the room into the frame
// with it, and UpdateRoom makes the mapped copy with it. Framebuffer, viewport, depth and blending
// are the caller's.
void SceneRenderer::CopyRoom(GLuint source, const ColorMap& map, engine::Vector2 shake) {
  const bool plain = map.scale == 1 && map.offset == engine::Vector3{0};
  const GlProgram& program = plain ? kitchenPlainCopyProgram_ : kitchenCopyProgram_;
  program.Use();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, source);
  glUniform1i(program.Uniform("uRoomCopy"), 0);
  // Pixels become texture coordinates: a shake of 10 in a copy 200 wide is 0.05. The vertex shader
  // subtracts it, which moves the picture by +10 pixels. The lower limit of 1 avoids dividing by
  // zero while no copy has a size yet.
  glUniform2f(program.Uniform("uShake"), shake.x / static_cast<float>(std::max(room_.width, 1)),
              shake.y / static_cast<float>(std::max(room_.height, 1)));
  if (!plain) map.SetUniform(program.Uniform("uMap"));
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 3);
}

// Makes the copy the framebuffer to draw into, with storage of the given size. Storage is remade
// when the size changes, which loses the old contents, so the caller must shade the copy again.
// The framebuffer and viewport are left changed; UpdateRoom restores them.
void SceneRenderer::BindCopy(Copy& copy, int width, int height) {
  if (!copy.texture) glGenTextures(1, &copy.texture);
  if (!copy.framebuffer) glGenFramebuffers(1, &copy.framebuffer);
  if (copy.width != width || copy.height != height) {
    glBindTexture(GL_TEXTURE_2D, copy.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);  // a shaken view repeats the edges
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    copy.width = width;
    copy.height = height;
  }
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, copy.framebuffer);
  glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, copy.texture, 0);
  glViewport(0, 0, width, height);
}

void SceneRenderer::UpdateRoom(const engine::Material& sky, const ColorMap& map, int width, int height) {
  // The room depends on the view, the viewport and its palette only: shaded again when one of
  // them changes (a resize, a new kitchen), kept otherwise. A shake moves the copy, not the view.
  // What the copy shows through the layers' map is kept too (a dialogue's shade stays the same
  // for many frames). Made before the frame's own drawing: a software rasteriser flushes the
  // frame's work when another framebuffer is bound.
  constexpr std::array<std::array<const char*, 2>, 6> kPalette{{{"_Room", "uRoom"},
                                                                {"_Window", "uWindow"},
                                                                {"_Wall", "uWall"},
                                                                {"_Grout", "uGrout"},
                                                                {"_Counter", "uCounter"},
                                                                {"_Cabinet", "uCabinet"}}};
  RoomKey key;
  // The matrix without the shake. With it, each frame of a shake would have another key and shade
  // the room again.
  key.viewProj = pass_.stillViewProj;
  key.belt = belt_;
  key.width = width;
  key.height = height;
  for (std::size_t i = 0; i < kPalette.size(); ++i) key.palette[i] = sky.GetColor(kPalette[i][0]);
  // The frame may be drawn into a framebuffer other than 0, so the present one is remembered and
  // bound again at the end.
  GLint drawing = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawing);
  const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  // A scissor left on would cut the copies short, and both draws below must fill them completely.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(emptyVao_);
  if (!(room_.texture && key == roomKey_)) {
    roomKey_ = key;
    // The serial tells the mapped copy that the room beneath it has changed; shownFor_ no longer
    // matches and that copy is made again too.
    ++roomSerial_;
    BindCopy(room_, width, height);
    kitchenProgram_.Use();
    for (std::size_t i = 0; i < kPalette.size(); ++i) {
      const engine::Color c = key.palette[i];
      glUniform4f(kitchenProgram_.Uniform(kPalette[i][1]), c.r, c.g, c.b, c.a);
    }
    glUniform4f(kitchenProgram_.Uniform("uBelt"), belt_.x, belt_.y, belt_.z, 0);
    glUniform3f(kitchenProgram_.Uniform("uEye"), pass_.eye.x, pass_.eye.y, pass_.eye.z);
    // Takes the corners of the screen back to points on the far plane, from which the shader finds
    // each pixel's ray.
    SetMat4(kitchenProgram_.Uniform("uInvViewProj"), glm::inverse(pass_.stillViewProj));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 3);
  }
  const bool plain = map.scale == 1 && map.offset == engine::Vector3{0};
  // A map that changes every frame (a fade) is drawn through at once: keeping its copy would
  // shade every pixel twice. One held since the last frame (a dialogue's) is kept.
  const auto same = [](const ColorMap& a, const ColorMap& b) { return a.scale == b.scale && a.offset == b.offset; };
  // In a fade each map differs from the last, so the room is drawn through it directly. When a
  // shade appears and stays, its first frame does the same, the second makes shown_, and from the
  // third shown_ is reused without new shading.
  const bool steady = same(map, lastMap_);
  lastMap_ = map;
  const Copy* source = &room_;
  if (!plain && steady) {
    if (!(shown_.texture && shownFor_ == roomSerial_ && same(shownMap_, map) && shown_.width == width &&
          shown_.height == height)) {
      BindCopy(shown_, width, height);
      // Copied without the shake, which is added when the copy is drawn into the frame. Adding it
      // here as well would shift the room twice and tie the copy to one moment of the shake.
      CopyRoom(room_.texture, map, {0, 0});
      shownFor_ = roomSerial_;
      shownMap_ = map;
    }
    source = &shown_;
  }
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawing));
  glViewport(0, 0, width, height);
  // Copied under the opaque surfaces, from the copy kept through this map where there is one.
  roomSource_ = source->texture;
  // The colours in shown_ have been through the map already, so it is drawn with the identity map;
  // using the map again would darken the room twice.
  roomMap_ = source == &shown_ ? ColorMap{} : map;
  if (scissor) glEnable(GL_SCISSOR_TEST);
  glUseProgram(0);
  boundMesh_ = nullptr;
}

// Draws the world once for each enabled camera and returns how many were drawn. In each pass the
// items are gathered first, then the belt and casters found, the room's copies updated, and opaque
// surfaces, sky, shadows, blended surfaces, particles and debug lines drawn in that order. If the
// programs did not build, the frame is still cleared to the fallback colour and 0 is returned.
int SceneRenderer::Draw(engine::World& world, int width, int height, engine::Vector2 shake,
                        engine::Color fallbackBackground, const ColorMap& map, std::span<const PixelRect> hidden) {
  ++frame_;
  glViewport(0, 0, width, height);
  // Clears obey the depth mask, so it has to be on before the first one.
  glDepthMask(GL_TRUE);
  const engine::Color fallback = map(fallbackBackground);
  glClearColor(fallback.r, fallback.g, fallback.b, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  ClearDepth(hidden);
  if (!ok()) return 0;

  engine::VisibilitySystem& vis = world.visibility();
  cameras_.clear();
  for (engine::Camera* c : vis.cameras())
    if (c->isActiveAndEnabled()) cameras_.push_back(c);
  // Lower depths are drawn first and later cameras over them. The stable sort keeps cameras of
  // equal depth in their list order, so they do not swap from frame to frame.
  std::stable_sort(cameras_.begin(), cameras_.end(),
                   [](const engine::Camera* a, const engine::Camera* b) { return a->depth < b->depth; });
  // The viewport is 2 units wide in clip space, so a shake of 10 pixels in a width of 200 is a
  // shift of 0.1. Applied after the projection, it moves near and far things by the same number of
  // pixels.
  const glm::mat4 shift = glm::translate(glm::mat4(1), engine::Vector3{2 * shake.x / width, 2 * shake.y / height, 0});
  int drawn = 0;
  for (engine::Camera* cam : cameras_) {
    // Clear as the camera asks: the sky (drawn after the opaque surfaces), its colour, depth
    // only, or nothing.
    const engine::Material* sky = nullptr;
    switch (cam->clearFlags) {
      case engine::CameraClearFlags::Skybox:
        if (vis.skybox && vis.skybox->shader == engine::ShaderKind::Sky) {
          sky = vis.skybox.get();  // a kitchen's copies are brought up to date below, once the pass is known
        } else {
          const engine::Color bg = map(engine::RenderSettings::BackgroundColor(*cam));
          glClearColor(bg.r, bg.g, bg.b, 1);
          glClear(GL_COLOR_BUFFER_BIT);
        }
        ClearDepth(hidden);
        break;
      case engine::CameraClearFlags::SolidColor: {
        const engine::Color bg = map(cam->backgroundColor);
        glClearColor(bg.r, bg.g, bg.b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ClearDepth(hidden);
        break;
      }
      case engine::CameraClearFlags::Depth: ClearDepth(hidden); break;
      case engine::CameraClearFlags::Nothing: break;
    }
    ++drawn;
    const glm::mat4 view = cam->worldToCameraMatrix();
    const glm::mat4 viewProj = shift * cam->projectionMatrix() * view;
    // Makes each program load its uniforms again for this camera.
    ++pass_.serial;
    pass_.viewProj = viewProj;
    pass_.stillViewProj = cam->projectionMatrix() * view;
    pass_.shake = shake;
    pass_.map = map;
    const engine::Vector3 eye = cam->transform().position();
    pass_.eye = eye;
    items_.clear();
    for (const engine::Renderer* r : vis.renderers()) {
      const engine::Bounds b = r->bounds();
      if (!cam->Sees(b, r->gameObject().layer)) continue;
      // What is not a mesh counts as blended, sprites included. A mesh is blended when its shader
      // uses alpha or its _Color is below 0.999; one without a material is opaque.
      bool blended = true;
      if (const auto* mr = dynamic_cast<const engine::MeshRenderer*>(r)) {
        const engine::Material* m = mr->material();
        blended = m && (m->shader == engine::ShaderKind::VertexAlphaLit || m->shader == engine::ShaderKind::Sprite ||
                        (m->HasProperty("_Color") && m->GetColor("_Color").a < 0.999f));
      }
      // Distance is measured from the eye to the middle of the bounds, so one value orders the
      // whole object.
      items_.push_back({r, glm::length(b.center() - eye), r->sortingOrder, blended});
    }
    // Must come before the first mesh is drawn: it sets pass_.ground, which UseMesh hands to each
    // program once per pass.
    FindShadows();
    // The room's copy is shaded for this pass's belt, which FindShadows has just found.
    if (sky && sky->HasProperty("_Room")) UpdateRoom(*sky, map, width, height);
    // Opaque in any order; blended by sorting order, then far to near (ties keep creation order).
    std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
      // Opaque items have to come first, as the loop below takes the first blended item as the
      // sign that the opaque ones are done.
      if (a.blended != b.blended) return !a.blended;
      if (!a.blended) return false;
      if (a.order != b.order) return a.order < b.order;
      return a.distance > b.distance + 1e-4f;
    });

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);  // a clean surface drawn over its coincident dirty one still shows
    glDisable(GL_CULL_FACE);
    boundMesh_ = nullptr;
    bool opaqueDone = false;
    for (const Item& it : items_) {
      // The sky and shadows go between the two groups. Any earlier, pixels later covered by opaque
      // surfaces would be shaded for nothing; any later, the blended surfaces would have nothing
      // behind them to blend with.
      if (it.blended && !opaqueDone) {
        if (sky) DrawSky(*sky, map);
        DrawShadows(map);
        opaqueDone = true;
        boundMesh_ = nullptr;
        // A deferred software rasteriser starts on the sky and the opaque surfaces (most of the
        // frame's pixels) while the blended surfaces' vertices are worked out here.
        glFlush();
      }
      if (it.blended) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      } else {
        glDisable(GL_BLEND);
      }
      // Set for each item because DrawSky turns depth writes off. Blended surfaces write depth
      // too, so particles behind them are hidden.
      glDepthMask(GL_TRUE);
      if (const auto* mr = dynamic_cast<const engine::MeshRenderer*>(it.renderer))
        DrawMesh(*mr);
      else if (const auto* sr = dynamic_cast<const engine::SpriteRenderer*>(it.renderer))
        DrawSprite(*sr);
    }

    // With no blended item the loop did not reach the sky, so it and the shadows are drawn here,
    // still before the particles.
    if (!opaqueDone) {
      if (sky) DrawSky(*sky, map);
      DrawShadows(map);
    }
    boundMesh_ = nullptr;
    // Particles over the surfaces, tested against them but not hiding one another.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const engine::ParticleSystem* p : world.particles().systems()) {
      const int layer = p->gameObject().layer;
      // The camera's mask has one bit per layer: layer 5 is drawn when bit 5 is set. A layer
      // outside 0 to 31 has no bit and is drawn regardless, which also avoids an undefined shift.
      if (layer >= 0 && layer < 32 && !((static_cast<unsigned>(cam->cullingMask) >> layer) & 1u)) continue;
      DrawParticles(*p, view);
    }
    // On again for the next camera's depth clear.
    glDepthMask(GL_TRUE);
    debugLines_.Draw(world.debugLines().ForFrame(world.frameCount()), viewProj, map);
  }
  glBindVertexArray(0);
  glUseProgram(0);
  boundMesh_ = nullptr;
  glDisable(GL_DEPTH_TEST);
  // Runs after the drawing, when the meshes in use carry this frame's number.
  EvictUnused();
  return drawn;
}

// Looks through the meshes every 120 frames and frees those not drawn for more than 600. As the
// check is periodic, a mesh goes between 601 and 720 frames after its last use. One drawn again
// later gets a new entry, and Upload sends it in full.
void SceneRenderer::EvictUnused() {
  if (frame_ % 120 != 0) return;
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (frame_ - it->second.lastUsed > 600) {
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.cbo);
      glDeleteBuffers(1, &it->second.ebo);
      glDeleteVertexArrays(1, &it->second.vao);
      // erase returns the next entry; stepping the erased iterator would be invalid, which is why
      // the loop's header has no increment.
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace sdl
