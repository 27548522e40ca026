// The level scene's particle effects: the render target and shader effects
// the fluids are drawn with, and the emitters that turn a carve into flying
// stones and flowing lava, and an explosion into a disc of lava.

#include "game/level/particle_effects.h"

#include "engine/core/error.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/physics/particle_source.h"
#include "engine/sfml/engine.h"
#include "game/behaviors/fluid_behavior.h"
#include "game/behaviors/kill_self.h"
#include "game/behaviors/rest.h"
#include "game/level/level_scene.h"
#include "game/level/mesh/carve_result.h"
#include "game/level/named_files.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <memory>

namespace vo {

namespace {

// Corner lava of a removed triangle from which on it releases lava; up to
// it, stones (a triangle of exactly this much releases both).
constexpr float kLavaThreshold = 1.5f;
// The smallest particle radius and disc spacing factor the emitters work
// with: below them the densities grow without bound.
constexpr float kSmallestSize = 0.01f;
// The full-precision turn, used for the angles of a disc's particles.
constexpr double kTwoPi = 6.283185307179586;
// The turn rounded to single precision. RingSize counts with it, so rings 1 to 3 hold 6, 12 and 18
// particles.
constexpr double kTwoPiSingle = 6.2831854820251465;

float LengthSquared(const vector3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

vector3 Minus(const vector3& a, const vector3& b) { return vector3(a.x - b.x, a.y - b.y, a.z - b.z); }

vector3 Scaled(const vector3& v, float s) { return vector3(v.x * s, v.y * s, v.z * s); }

// Half of base times height: q is the foot of c on the line through a and b, so the product is
// (base·height)². For a=(0,0,0), b=(2,0,0), c=(0,1,0): q=a, product 4·1=4, area 0.5·2=1.
float TriangleArea(const vector3& a, const vector3& b, const vector3& c) {
    vector3 q;
    ClosestPointOnLine(q, c, a, b);
    const float product = LengthSquared(Minus(a, b)) * LengthSquared(Minus(q, c));
    return static_cast<float>(0.5 * std::sqrt(static_cast<double>(product)));
}

// Inclusive at both ends, so a triangle whose lava equals a bound belongs to the range on that
// side. A NaN lava belongs to none.
bool Takes(float lava, float min_lava, float max_lava) { return lava >= min_lava && lava <= max_lava; }

// A fraction made by dividing Rand() by 32767. A draw equal to kRandMax is taken one lower, so
// that value is never returned.
double Draw() {
    int r = Rand();
    if (r == kRandMax) r = kRandMax - 1;
    return r / 32767.0;
}

// A life or delay in seconds as the entities use it: never negative.
double NotNegative(double seconds) { return seconds >= 0.0 ? seconds : 0.0; }

// Radii below kSmallestSize are raised to it, so the 1/r² density and the disc spacing stay
// bounded.
float ParticleRadius(const ParticleHandler::ParticleDesc& desc) {
    return desc.particleRadius >= kSmallestSize ? desc.particleRadius : kSmallestSize;
}

void WarnCapped(const char* what, unsigned wanted) {
    std::cout << "WARNING: " << what << " would have " << wanted << " particles; limited to "
              << kMaxParticlesPerBurst << std::endl;
}

// A fluid entity of one burst: the description, the texture scale and the
// particles (all made at once).
std::unique_ptr<FluidEntity> NewFluid(const ParticleHandler::ParticleDesc& desc, float uv_scale,
                                      const std::vector<ParticleSource::ParticleDesc>& particles) {
    std::unique_ptr<FluidEntity> entity(new FluidEntity());
    vo::Fluid& fluid = entity->fluid_behavior()->fluid();
    fluid.set_particle_desc(desc);
    fluid.set_uv_scale(vector2(uv_scale, uv_scale));
    fluid.create_particles(static_cast<unsigned>(particles.size()), particles.data());
    return entity;
}

// The ring k of a lava disc holds this many particles.
unsigned RingSize(unsigned k) { return static_cast<unsigned>(static_cast<double>(k) * kTwoPiSingle); }

}  // namespace

// Projects p onto the unbounded line through a and b and returns t, with out = a + t(b−a). A t
// outside 0..1 lies beyond the segment. When b−a has a squared length of at most 1e-6 there is no
// direction, so out is a and t is 0.
float ClosestPointOnLine(vector3& out, const vector3& p, const vector3& a, const vector3& b) {
    const vector3 d = Minus(b, a);
    const float length2 = LengthSquared(d);
    if (length2 > 1e-6f) {
        const vector3 ap = Minus(p, a);
        const float t = (ap.x * d.x + ap.y * d.y + ap.z * d.z) / length2;
        out = vector3(a.x + t * d.x, a.y + t * d.y, a.z + t * d.z);
        return t;
    }
    out = a;
    return 0.0f;
}

// Appends points inside the removed triangles whose summed corner lava lies in min_lava..max_lava,
// about density per unit of area, at most kMaxParticlesPerBurst in all; out is not cleared. A
// density that is not above 0, NaN included, adds nothing.
void ScatterOverRemovedTriangles(const CarveResult& carve, float density, float min_lava, float max_lava,
                                 std::vector<ParticleSource::ParticleDesc>& out) {
    if (!(density > 0.0f)) return;
    // Corners are read three at a time from both arrays. The shorter array sets the count, and the
    // corners of an incomplete trailing triangle are ignored.
    const std::size_t triangles = std::min(carve.removed_corners.size(), carve.removed_corner_lava.size()) / 3;
    auto lava_of = [&](std::size_t k) {
        return carve.removed_corner_lava[3 * k] + carve.removed_corner_lava[3 * k + 1] +
               carve.removed_corner_lava[3 * k + 2];
    };

    // A density that would give more than a burst's worth is lowered so
    // that the whole area holds at most that many.
    double area = 0.0;
    for (std::size_t k = 0; k < triangles; ++k) {
        if (!Takes(lava_of(k), min_lava, max_lava)) continue;
        const vector3* v = &carve.removed_corners[3 * k];
        area += TriangleArea(v[0], v[1], v[2]);
    }
    // Written so that a NaN product also counts as too many. Requiring area above 0 keeps the
    // division finite.
    if (!(area * density <= kMaxParticlesPerBurst) && area > 0.0) {
        WarnCapped("a carve's fluid", area * density < 4e9 ? static_cast<unsigned>(area * density) : 4000000000u);
        density = static_cast<float>(kMaxParticlesPerBurst / area);
    }

    const std::size_t first = out.size();
    for (std::size_t k = 0; k < triangles; ++k) {
        if (!Takes(lava_of(k), min_lava, max_lava)) continue;
        const vector3& a = carve.removed_corners[3 * k];
        const vector3& b = carve.removed_corners[3 * k + 1];
        const vector3& c = carve.removed_corners[3 * k + 2];
        const float wanted = TriangleArea(a, b, c) * density;
        // A triangle giving less than one particle adds none, and fractional counts are truncated:
        // area 2.7 at density 1 gives 2.
        if (!(wanted >= 1.0f)) continue;
        const std::size_t left = kMaxParticlesPerBurst - (out.size() - first);
        // The 1e9 bound keeps the float-to-integer conversion in range. Left stops the burst at
        // the cap even if rounding leaves the lowered density slightly over.
        const std::size_t n = std::min(static_cast<std::size_t>(std::min(wanted, 1e9f)), left);
        for (std::size_t i = 0; i < n; ++i) {
            // Barycentric weights: u lies in 0.005..0.98 and v in 0.005..0.99−u, so w = 1−u−v is
            // at least 0.01, and every point lies strictly inside its triangle.
            const double u = 0.975 * Draw() + 0.005;
            const double v = (0.99 - u - 0.005) * Draw() + 0.005;
            const double w = 1.0 - (u + v);
            ParticleSource::ParticleDesc p;
            p.position = vector3(static_cast<float>(u * a.x + v * b.x + w * c.x),
                                 static_cast<float>(u * a.y + v * b.y + w * c.y),
                                 static_cast<float>(u * a.z + v * b.z + w * c.z));
            out.push_back(p);
        }
    }
}

// Appends a disc in the xy plane at centre.z: one particle at the centre, then rings out to
// radius, where ring k holds RingSize(k) particles.
void FillLavaDisc(const vector3& centre, float radius, float spacing,
                  std::vector<ParticleSource::ParticleDesc>& out) {
    if (!std::isfinite(radius)) radius = 0.0f;
    // Rounds radius/spacing to the nearest count. Radius 3 and spacing 1 give 3.5, so 3 rings, 37
    // particles with the centre. A quotient under 1, negative or NaN keeps 3 rings.
    const double q = static_cast<double>(radius / spacing) + 0.5;
    unsigned rings = 3;
    if (q >= 1.0) rings = q < 1e6 ? static_cast<unsigned>(q) : 1000000u;
    // The rings that fit into a burst.
    unsigned total = 1;
    // Counts how many rings, from the inside out, fit under kMaxParticlesPerBurst together with
    // the centre.
    unsigned fit = 0;
    while (fit < rings && total + RingSize(fit + 1) <= kMaxParticlesPerBurst) total += RingSize(++fit);
    if (fit < rings) {
        // The reported count assumes every ring is as large as the outermost. From 100000 rings on
        // that product would overflow, so 4000000000 is reported instead.
        WarnCapped("a lava disc", rings < 100000 ? total + rings * RingSize(rings) : 4000000000u);
        // Fewer rings still reach the full radius, because step grows and the rings spread apart.
        // At least one ring is kept.
        rings = std::max(fit, 1u);
    }
    const float step = radius / static_cast<float>(rings);

    ParticleSource::ParticleDesc p;
    p.position = centre;
    out.push_back(p);
    for (unsigned k = 1; k <= rings; ++k) {
        const float rk = static_cast<float>(k) * step;
        const unsigned m = RingSize(k);
        for (unsigned j = 0; j < m; ++j) {
            // Sine on x and cosine on y put each ring's first particle at centre plus (0, rk).
            const double angle = static_cast<double>(static_cast<float>(j) / static_cast<float>(m)) * kTwoPi;
            p.position = vector3(centre.x + static_cast<float>(std::sin(angle) * rk),
                                 centre.y + static_cast<float>(std::cos(angle) * rk), centre.z);
            out.push_back(p);
        }
    }
}

// Builds the screen-sized "lava" render target, the preprocess effect, and one fluid_shader each
// for lava and stones. An effect already held is freed before it is replaced, so repeated calls do
// not hold two. Any failed creation throws.
void LevelScene::init_effects() {
    Engine& engine = Engine::instance();
    screen_size_ = vector2(static_cast<float>(engine.screen_width()), static_cast<float>(engine.screen_height()));
    // Must exist before the fluid effects, which take this target's texture as their second
    // texture.
    engine.create_render_target("lava", static_cast<int>(screen_size_.x), static_cast<int>(screen_size_.y), false);

    if (preprocess_effect_.valid) preprocess_effect_ = engine.free_effect(preprocess_effect_);
    EffectDesc preprocess;
    preprocess.name = "fluid_preprocess";
    preprocess_effect_ = engine.create_effect(preprocess);
    if (!preprocess_effect_.valid) throw Error("Couldn't create effect: 'fluid_preprocess'");

    const MatchConfig& config = settings();
    // The fluid's own texture is sampled at world coordinates and the
    // modulation at a changing scale: both repeat.
    auto texture = [](const std::string& name) {
        SmartPtr<Texture> t = GetTexture(name);
        t->set_repeated(true);
        t->set_smooth(true);
        return t;
    };
    auto fluid_effect = [&](EffectHandle& effect, const std::string& own_texture) {
        if (effect.valid) effect = engine.free_effect(effect);
        EffectDesc desc;
        desc.name = "fluid_shader";
        desc.textures.push_back(texture(own_texture));
        desc.textures.push_back(engine.render_target_texture("lava"));
        desc.textures.push_back(texture(media::kFluidModulationTexture));
        desc.parameters["modulator"] = Variant(vector2(1.0f, 1.0f));
        effect = engine.create_effect(desc);
        if (!effect.valid) throw Error("Couldn't create effect: 'fluid_shader'");
    };
    // Lava uses the area's lava texture, and stones use its second diffuse texture.
    fluid_effect(lava_effect_, config.area.lavaTexture);
    fluid_effect(stone_effect_, config.area.diffuseTexture2);
}

// Takes ownership, sets the lava or stone effect, a self-removal timer and wakefulness, then hands
// the entity to the scene. The pointer is taken before release and is owned by the scene.
Entity* LevelScene::finish_fluid(std::unique_ptr<FluidEntity> fluid, bool lava, double delay) {
    // Effects are built on first use; init_effects rebuilds all of them, not just the missing one.
    if (!(lava ? lava_effect_ : stone_effect_).valid) init_effects();
    fluid->fluid_behavior()->set_effect(lava ? lava_effect_ : stone_effect_);
    fluid->add_behavior<behaviors::KillSelf>("killSelf")->timer = NotNegative(delay);
    // Never at rest: the turn waits for the fluid, the camera follows it.
    fluid->add_behavior<behaviors::Rest>("rest")->keep_awake = true;
    FluidEntity* added = fluid.get();
    add_entity(fluid.release(), true);
    return added;
}

// Stones come from removed triangles with lava up to kLavaThreshold. A carve giving no particle
// makes no entity and returns null.
Entity* LevelScene::create_stone_fluid(const CarveResult& carve) {
    const MatchConfig& config = settings();
    // The member buffer is reused across calls; clearing it keeps only this carve's particles.
    new_stone_particles_.clear();
    ScatterOverRemovedTriangles(carve, config.stoneParticleDesc.numParticlesPerSquare,
                                -std::numeric_limits<float>::infinity(), kLavaThreshold, new_stone_particles_);
    if (new_stone_particles_.empty()) return nullptr;

    const float uv = static_cast<float>(static_cast<double>(config.area.uvScale) * 0.1);
    return finish_fluid(NewFluid(config.stoneParticleDesc, uv, new_stone_particles_), false,
                        config.stoneParticleDesc.maxLiveTime);
}

Entity* LevelScene::create_lava_fluid(const CarveResult& carve) {
    const MatchConfig& config = settings();
    const float radius = ParticleRadius(config.lavaDesc);
    // Radius 0.5 gives 1.5/0.25 = 6 particles per unit of area.
    const float density = static_cast<float>(1.5 / (static_cast<double>(radius) * radius));
    new_lava_particles_.clear();
    ScatterOverRemovedTriangles(carve, density, kLavaThreshold, std::numeric_limits<float>::infinity(),
                                new_lava_particles_);
    if (new_lava_particles_.empty()) return nullptr;

    std::unique_ptr<FluidEntity> entity =
        NewFluid(config.lavaDesc, config.area.lavaTextureScale * config.area.uvScale, new_lava_particles_);
    vo::Fluid& fluid = entity->fluid_behavior()->fluid();

    // Lava keeps running out of the rock that the hole exposed: emitters
    // along every new lava edge, each releasing one particle per base
    // interval for the emission time.
    double emission_time = 0.0;
    // Edges are point pairs with one normal each, and the shorter list sets the count.
    const std::size_t edges = std::min(carve.lava_edges.size() / 2, carve.lava_edge_normals.size());
    if (edges > 0) {
        const double duration = NotNegative(config.lavaEmissionDuration);
        SmartPtr<SimpleParticleSource> source(new SimpleParticleSource());
        source->set_deactivation_timer(static_cast<float>(duration));
        // Each edge gets m inner emitters, m being length/(1.5r) truncated and at least 1 while
        // room is left. Length 3 with r 0.5 gives spacing 0.75 and m 4, placed at 1/5 to 4/5 of
        // the edge, never at its ends.
        const float spacing = 1.5f * radius;
        const float speed = config.lavaEmissionVelocity;
        vector3 outflow(0.0f, 0.0f, 0.0f);
        for (std::size_t j = 0; j < edges; ++j) {
            const vector3& a = carve.lava_edges[2 * j];
            const vector3& b = carve.lava_edges[2 * j + 1];
            const vector3& normal = carve.lava_edge_normals[j];
            // The normal counts toward the drift even when its edge is then skipped for a
            // non-finite length.
            outflow += normal;
            const float length = std::sqrt(LengthSquared(Minus(b, a)));
            if (!std::isfinite(length)) continue;
            // Keeps the total emitter count at or below kMaxParticlesPerBurst; once it is full,
            // later edges add none.
            const unsigned room = kMaxParticlesPerBurst - source->num_emitters();
            unsigned m = std::min(static_cast<unsigned>(std::min(length / spacing, 1e9f)), room);
            if (m < 1 && room > 0) m = 1;
            const vector3 d = Minus(b, a);
            const float parts = static_cast<float>(m + 1);
            const vector3 step(d.x / parts, d.y / parts, d.z / parts);
            vector3 at = a;
            for (unsigned i = 0; i < m; ++i) {
                at += step;
                source->add_emitter(at, Scaled(normal, speed));
            }
        }
        // Every emitter releases one particle per base interval, the source
        // no more than a burst's worth over its life.
        double interval = config.lavaEmissionBaseInterval / std::max(1u, source->num_emitters());
        // Base 0.1 with 20 emitters gives 0.005. The floor limits releases over the duration to
        // kMaxParticlesPerBurst.
        interval = std::max(interval, duration / kMaxParticlesPerBurst);
        source->set_interval(interval);
        fluid.add_source(source);

        // The texture of newly emitted lava drifts against the outflow.
        const float l = std::sqrt(LengthSquared(outflow));
        // When the normals cancel out, the drift is zero.
        const float dx = l > 0.0f ? outflow.x / l : outflow.x;
        const float dy = l > 0.0f ? outflow.y / l : outflow.y;
        fluid.set_uv_velocity(vector2(-config.lavaEmissionUVSpeed * dx, -config.lavaEmissionUVSpeed * dy));
        emission_time = duration;
    }

    // The particles' life plus the emission time, so lava emitted last still gets its full life.
    return finish_fluid(std::move(entity), true, NotNegative(config.lavaDesc.maxLiveTime) + emission_time);
}

Entity* LevelScene::create_lava_explosion(const vector3& centre, float radius) {
    const MatchConfig& config = settings();
    const float density_inv = std::max(config.lavaDesc.explosionDensityInv, kSmallestSize);
    new_lava_particles_.clear();
    FillLavaDisc(centre, radius, density_inv * ParticleRadius(config.lavaDesc), new_lava_particles_);

    // The delay is not clamped here; finish_fluid raises a negative one to 0.
    return finish_fluid(
        NewFluid(config.lavaDesc, config.area.lavaTextureScale * config.area.uvScale, new_lava_particles_),
        true, static_cast<float>(config.lavaDesc.maxLiveTime));
}

}  // namespace vo
