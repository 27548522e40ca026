#include "engine/physics/soft_body_circle.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "engine/core/error.h"
#include "engine/physics/soft_body.h"
#include "engine/physics/soft_body_desc.h"
#include "engine/physics/spring.h"

namespace vo {

namespace {

// Records key as the fault when value is not finite.
bool NotFinite(SoftBodyCircleFault& fault, float value, const char* key) {
    if (std::isfinite(value)) return false;
    fault = SoftBodyCircleFault{key, "is not a finite number"};
    return true;
}

int ClampRadius(int radius, int n) { return radius < 0 ? 0 : (radius > n ? n : radius); }

// Springs that the opposing radius o makes on a ring of n points: the
// points beyond the opposite one, and the diameters once per pair (even n)
// or the nearest-to-opposite point (odd n).
long long OpposingSprings(int o, int n) {
    if (o <= 0) return 0;
    return static_cast<long long>(o - 1) * n + (n % 2 == 0 ? n / 2 : n);
}

void WarnBudget(const char* key, int asked, int used, int n) {
    std::cout << "WARNING: CreateSoftBody_Circle: \"" << key << "\" " << asked << " would give a ring of " << n
              << " points more than " << kMaxCircleSprings << " springs, using " << used << std::endl;
}

// Lowers the radii (already within 0 .. n) so that the springs stay within
// kMaxCircleSprings: the neighbour springs hold the ring together and come
// first, the opposing ones get what is left. A lowered radius is reported
// when warn is set.
void FitSpringBudget(int& nbr, int& opp, int n, bool warn) {
    const int max_nbr = kMaxCircleSprings / n;
    if (nbr > max_nbr) {
        if (warn) WarnBudget("nbrConnectionRadius", nbr, max_nbr, n);
        nbr = max_nbr;
    }
    const long long left = kMaxCircleSprings - static_cast<long long>(nbr) * n;
    int max_opp = 0;
    if (OpposingSprings(1, n) <= left) max_opp = 1 + static_cast<int>((left - OpposingSprings(1, n)) / n);
    if (opp > max_opp) {
        if (warn) WarnBudget("opposingConnectionRadius", opp, max_opp, n);
        opp = max_opp;
    }
}

float Distance(const vector3& a, const vector3& b) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float dz = b.z - a.z;
    const float d2 = ((dx * dx + 0.0f) + dy * dy) + dz * dz;
    return static_cast<float>(std::sqrt(static_cast<double>(d2)));
}

}  // namespace

SoftBodyCircleFault FindSoftBodyCircleFault(const SoftBodyDesc& desc) {
    const int n = desc.num_boundary_points;
    if (n < 3 || n > kMaxCircleBoundaryPoints) {
        return SoftBodyCircleFault{"numBoundaryPoints", "is " + std::to_string(n) + ", it must lie in 3 .. " +
                                                            std::to_string(kMaxCircleBoundaryPoints)};
    }
    const float r = desc.radius;
    const float diameter = r * 2.0f;
    if (!(r > 0.0f) || !std::isfinite(diameter * diameter)) {
        return SoftBodyCircleFault{"radius", "must be a finite number above 0"};
    }
    SoftBodyCircleFault fault;
    const bool not_finite =
        NotFinite(fault, desc.uv_scale, "uvScale") || NotFinite(fault, desc.tex_x1, "texX1") ||
        NotFinite(fault, desc.tex_y1, "texY1") || NotFinite(fault, desc.tex_x2, "texX2") ||
        NotFinite(fault, desc.tex_y2, "texY2") || NotFinite(fault, desc.friction, "friction") ||
        NotFinite(fault, desc.no_friction_vel, "noFrictionVel") ||
        NotFinite(fault, desc.particle_damping, "particleDamping") ||
        NotFinite(fault, desc.sticky_velocity, "stickyVelocity") ||
        NotFinite(fault, desc.sticky_force, "stickyForce") || NotFinite(fault, desc.mass_inv, "mass") ||
        NotFinite(fault, desc.rigidity, "rigidity") || NotFinite(fault, desc.inertia, "inertia") ||
        NotFinite(fault, desc.spring_short_constant, "springShortConstant") ||
        NotFinite(fault, desc.spring_long_constant, "springLongConstant") ||
        NotFinite(fault, desc.spring_damping, "springDamping");
    return not_finite ? fault : SoftBodyCircleFault();
}

namespace {

// The body of a description that FindSoftBodyCircleFault accepts, with the
// spring budget's warnings printed or not.
void BuildCircle(SoftBody& body, const SoftBodyDesc& desc, bool warn) {
    const int n = desc.num_boundary_points;
    const float r = desc.radius;
    int nbr = ClampRadius(desc.nbr_connection_radius, n);
    int opp = ClampRadius(desc.opposing_connection_radius, n);
    FitSpringBudget(nbr, opp, n, warn);

    body.clear();
    body.set_num_points(n, 0, 1);

    ApplySoftBodyMaterial(body, desc);

    const float x1 = desc.tex_x1, y1 = desc.tex_y1, x2 = desc.tex_x2, y2 = desc.tex_y2;
    const float cu = (x2 + x1) * 0.5f;
    const float cv = (y2 + y1) * 0.5f;

    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n);
        const float a = (1.0f - t) * 0.0f + t * 6.2831855f;
        const float s = static_cast<float>(std::sin(static_cast<double>(a)));
        const float c = static_cast<float>(std::cos(static_cast<double>(a)));
        body.point_set_coords(i, vector3(r * s, r * c, r * 0.0f));
        const float hs = static_cast<float>((static_cast<double>(s) + 1.0) * 0.5);
        const float hc = static_cast<float>((1.0 - static_cast<double>(c)) * 0.5);
        const float u = x1 + (x2 - x1) * (desc.uv_scale * (hs - 0.5f) + 0.5f);
        const float v = y1 + (y2 - y1) * (desc.uv_scale * (hc - 0.5f) + 0.5f);
        body.point_set_uv_coords(i, u, v);
    }
    body.point_set_coords(n, vector3(0.0f, 0.0f, 0.0f));
    body.point_set_uv_coords(n, cu, cv);

    const float d0 = Distance(body.point_get_coords(0), body.point_get_coords(1));
    const float diameter = r * 2.0f;
    const float k_short = desc.spring_short_constant;
    const float k_long = desc.spring_long_constant;
    auto stiffness = [&](float len) {
        const float q = (len - d0) / (diameter - d0);
        return (1.0f - q) * k_short + q * k_long;
    };

    const bool even = n % 2 == 0;
    const int half = n / 2;
    const int n_nbr = nbr >= 1 ? nbr * n : 0;
    const int n_opp = static_cast<int>(OpposingSprings(opp, n));
    body.create_springs(n_nbr + n_opp);

    int index = 0;
    auto add_spring = [&](int a, int b) {
        const float len = Distance(body.point_get_coords(a), body.point_get_coords(b));
        body.set_spring(index++, a, b, len, stiffness(len), desc.spring_damping);
    };
    for (int i = 0; i < n; ++i) {
        for (int m = 1; m <= nbr; ++m) add_spring(i, (i + m) % n);
    }
    const int m0 = even ? 1 : 0;
    for (int i = 0; i < n; ++i) {
        for (int m = m0; m <= opp - 1; ++m) add_spring(i, (half + m + i) % n);
    }
    if (opp > 0 && even) {
        for (int i = 0; i < half; ++i) add_spring(i, i + half);
    }

    for (int i = 0; i < n; ++i) body.create_null_connection(i, n);
    for (int i = 0; i < n; ++i) body.create_triangle((i + 1) % n, i, n);
}

}  // namespace

void CreateSoftBody_Circle(SoftBody& body, const SoftBodyDesc& desc) {
    const SoftBodyCircleFault fault = FindSoftBodyCircleFault(desc);
    if (!fault.empty()) throw Error("CreateSoftBody_Circle: \"" + fault.key + "\" " + fault.what);
    BuildCircle(body, desc, true);
}

// --- what the physics step can integrate ------------------------------------
//
// A body's particle collection steps a frame as two half steps h = step / 2.
// Each chains three stages (of q = h / 2, q and h): forces from the state as
// the previous stage left it, then the velocities damped by the particle
// damping, then an explicit step; a fourth derivative is taken where the
// third stage ended, and the half step combines the four with the weights
// 1, 2, 2, 1. Without particle damping, a linear mode x' = lambda x grows by
//     R(z) = 1 + z + 5/6 z^2 + 7/24 z^3 + 1/24 z^4,    z = lambda h,
// per half step, and |R(z)| <= 1 holds for an undamped oscillation
// (z = +-i omega h) while (omega h)^2 <= 2.68 and for a decay (z = -gamma h)
// while gamma h <= 3. Particle damping moves both bounds: a damping of 1
// raises the first to 12 and lowers the second to 1.3. Past them a mode
// grows at every half step until the clamps on outlying velocities and
// accelerations hold it at absurd speeds or it overflows. HalfStepGrowth
// works the stages through for a mode x'' = -k x - c x' as they are.
//
// A spring's force is divided by the summed inverse masses of its ends, so
// the masses drop out: a spring of constant k makes its length oscillate at
// omega^2 = k, and its damping constant c damps that at gamma = c. No mode of
// a body is faster than the largest sum over the springs of one particle (a
// row sum bounds the largest eigenvalue): omega^2 <= sum k, gamma <= sum c.
//
// A contact is not linear. The force law stiffens with the strain (the force
// is k x (1 + 10 |x| / L) for a change x of the rest length L, spring.h), so
// a spring squeezed by x is as stiff as k (1 + 20 x / L): the short springs
// of a dense ring get far stiffer than their constant says. And a particle
// that meets the rock bounces back with the friction's share of its speed,
// squeezing the springs to its neighbours the harder the higher the
// friction. Each spring therefore counts with k (1 + 20 s / L), where
// s = kContactSqueeze (1 + friction), and the sums are taken kContactMargin
// times over: the body steps when no mode up to that stiffness and up to its
// damping sum grows.
//
// Both numbers are fitted to measurements: some 600 descriptions around the
// shipped bodies (stiffer springs, denser rings, more connections, friction
// 0 and 1) thrown onto a flat edge at 3 to 100 units per second (throws and
// falls in the shipped game reach about 65) and onto a resting body, then
// pushed by the strongest shipped blast. Each one that blew up lies above
// 1.2 times the stiffness so allowed; the shipped bodies use at most two
// thirds of it. Of 1500 random descriptions, thrown the same way and also at
// up to 1000 units per second, none that the check accepts blew up.

namespace {

constexpr double kHalfStep = kSoftBodyStabilityStep * 0.5;
// The stiffening of the force law per unit of strain, the squeeze of a
// contact within a step at friction 0, and the margin a contact needs.
constexpr double kStiffeningPerStrain = 20.0;
constexpr double kContactSqueeze = 0.05;
constexpr double kContactMargin = 2.0;
// Floats resolve the positions on a body this large to about 1/100 unit.
// Far larger bodies meeting others went wrong: NaN from a radius of 3e6,
// speeds a thousand times the contact's at 1e7.
constexpr float kMaxSteppableRadius = 1e5f;

struct Mode {
    double x;
    double v;
};

// How much one half step of the collection's integrator can grow the mode
// x'' = -k x - c x' when the particle damping keeps the share `keep` of the
// velocities: the spectral radius of the half step's matrix.
double HalfStepGrowth(double k, double c, double keep) {
    const double lengths[3] = {kHalfStep * 0.5, kHalfStep * 0.5, kHalfStep};
    auto half_step = [&](const Mode start) {
        Mode s = start;
        double dx = 0.0;
        double dv = 0.0;
        const double weights[3] = {1.0, 2.0, 2.0};
        for (int i = 0; i < 3; ++i) {
            const double force = -k * s.x - c * s.v;
            const double v = s.v * keep;
            dx += weights[i] * v;
            dv += weights[i] * force;
            s = Mode{s.x + lengths[i] * v, v + lengths[i] * force};
        }
        dx += s.v;
        dv += -k * s.x - c * s.v;
        return Mode{start.x + kHalfStep / 6.0 * dx, start.v + kHalfStep / 6.0 * dv};
    };
    const Mode a = half_step(Mode{1.0, 0.0});
    const Mode b = half_step(Mode{0.0, 1.0});
    const double trace = a.x + b.v;
    const double det = a.x * b.v - b.x * a.v;
    const double disc = trace * trace * 0.25 - det;
    if (disc < 0.0) return std::sqrt(det);
    const double root = std::sqrt(disc);
    return std::max(std::fabs(trace * 0.5 + root), std::fabs(trace * 0.5 - root));
}

// The stiffest and the most damped mode a body built from desc can have
// (omega^2 and gamma, by the particle with the largest sum), and the share
// of the velocities its particle damping keeps.
struct StepLoad {
    double stiffness = 0.0;
    double damping = 0.0;
    double keep = 1.0;

    // Whether no mode damped up to `damping` and, when `stiff`, as stiff as
    // kContactMargin times `stiffness` grows, checked on a grid of the box
    // of such modes: with the body's particle damping, and without, since
    // the room that damping gives stiff springs was not measured to hold at
    // contacts.
    bool steps(bool stiff) const {
        constexpr int kCells = 8;
        for (const double kept : {keep, 1.0}) {
            for (int i = 0; i <= (stiff ? kCells : 0); ++i) {
                for (int j = 0; j <= kCells; ++j) {
                    const double k = kContactMargin * stiffness * i / kCells;
                    const double c = damping * j / kCells;
                    if (!(HalfStepGrowth(k, c, kept) <= 1.0 + 1e-9)) return false;
                }
            }
        }
        return true;
    }
    bool decays() const { return steps(false); }
    bool oscillates() const { return steps(true); }
};

StepLoad LoadOf(const SoftBodyDesc& desc) {
    SoftBody body;
    BuildCircle(body, desc, false);
    // The friction and the damping as the body keeps them.
    const double squeeze = kContactSqueeze * (1.0 + body.get_friction());
    const std::size_t n = static_cast<std::size_t>(body.num_particles());
    std::vector<double> stiffness(n, 0.0);
    std::vector<double> damping(n, 0.0);
    for (int s = 0; s < body.num_springs(); ++s) {
        const CSpring& spring = *body.spring(s);
        // The force law leaves out springs this short.
        if (spring.get_default_length() < 1e-6f) continue;
        const double rest = spring.get_default_length();
        const double k = std::fabs(static_cast<double>(spring.get_spring_constant())) *
                         (1.0 + kStiffeningPerStrain * squeeze / rest);
        const double c = std::fabs(static_cast<double>(spring.get_damping_constant()));
        const auto& ends = *body.spring_particle_index_tupel(s);
        for (const int end : {ends.first, ends.second}) {
            stiffness[static_cast<std::size_t>(end)] += k;
            damping[static_cast<std::size_t>(end)] += c;
        }
    }
    StepLoad load;
    load.stiffness = n > 0 ? *std::max_element(stiffness.begin(), stiffness.end()) : 0.0;
    load.damping = n > 0 ? *std::max_element(damping.begin(), damping.end()) : 0.0;
    load.keep = 1.0 - static_cast<double>(body.get_particle_damping());
    return load;
}

// A description key the check can name, read and written as a double, and
// the check it is named for.
struct Knob {
    const char* key;
    const char* what;
    double (*get)(const SoftBodyDesc&);
    void (*set)(SoftBodyDesc&, double);
    bool whole;
    bool (StepLoad::*passes)() const;
};

// Whether the body built from desc passes the knob's check.
bool Passes(const SoftBodyDesc& desc, const Knob& knob) {
    return FindSoftBodyCircleFault(desc).empty() && (LoadOf(desc).*knob.passes)();
}

const char* const kTooStiff = "is too stiff for the physics step";
const char* const kTooDamped = "damps too hard for the physics step";
const char* const kTooTied = "ties each point to too many others for the physics step";

double GetSpringDamping(const SoftBodyDesc& d) { return d.spring_damping; }
void SetSpringDamping(SoftBodyDesc& d, double v) { d.spring_damping = static_cast<float>(v); }

const Knob kDecayKnob = {"springDamping", kTooDamped, GetSpringDamping, SetSpringDamping, false, &StepLoad::decays};

// In the order they are blamed for a body whose modes grow.
const Knob kOscillationKnobs[] = {
    {"springShortConstant", kTooStiff, [](const SoftBodyDesc& d) { return double(d.spring_short_constant); },
     [](SoftBodyDesc& d, double v) { d.spring_short_constant = static_cast<float>(v); }, false,
     &StepLoad::oscillates},
    {"springLongConstant", kTooStiff, [](const SoftBodyDesc& d) { return double(d.spring_long_constant); },
     [](SoftBodyDesc& d, double v) { d.spring_long_constant = static_cast<float>(v); }, false,
     &StepLoad::oscillates},
    {"numBoundaryPoints", "sets the points too close together for the physics step",
     [](const SoftBodyDesc& d) { return double(d.num_boundary_points); },
     [](SoftBodyDesc& d, double v) { d.num_boundary_points = static_cast<int>(v); }, true, &StepLoad::oscillates},
    {"nbrConnectionRadius", kTooTied, [](const SoftBodyDesc& d) { return double(d.nbr_connection_radius); },
     [](SoftBodyDesc& d, double v) { d.nbr_connection_radius = static_cast<int>(v); }, true, &StepLoad::oscillates},
    {"opposingConnectionRadius", kTooTied,
     [](const SoftBodyDesc& d) { return double(d.opposing_connection_radius); },
     [](SoftBodyDesc& d, double v) { d.opposing_connection_radius = static_cast<int>(v); }, true,
     &StepLoad::oscillates},
    {"radius", "is too small for the physics step", [](const SoftBodyDesc& d) { return double(d.radius); },
     [](SoftBodyDesc& d, double v) { d.radius = static_cast<float>(v); }, false, &StepLoad::oscillates},
    {"springDamping", kTooDamped, GetSpringDamping, SetSpringDamping, false, &StepLoad::oscillates},
};

// desc with the knob's key set to value.
SoftBodyDesc With(const SoftBodyDesc& desc, const Knob& knob, double value) {
    SoftBodyDesc changed = desc;
    knob.set(changed, value);
    return changed;
}

// The value nearest to bad that still passes, searched between good, which
// passes, and bad, which does not.
double Limit(const SoftBodyDesc& desc, const Knob& knob, double good, double bad) {
    if (knob.whole) {
        long long ok = static_cast<long long>(good);
        long long fails = static_cast<long long>(bad);
        while (fails - ok > 1 || ok - fails > 1) {
            const long long mid = ok + (fails - ok) / 2;
            (Passes(With(desc, knob, static_cast<double>(mid)), knob) ? ok : fails) = mid;
        }
        return static_cast<double>(ok);
    }
    // Halved in ratio while both are above 0: the values span many orders.
    for (int i = 0; i < 200 && std::fabs(bad - good) > 1e-3 * std::fabs(good); ++i) {
        const double mid = good > 0.0 && bad > 0.0 ? std::sqrt(good * bad) : (good + bad) * 0.5;
        (Passes(With(desc, knob, mid), knob) ? good : bad) = mid;
    }
    return good;
}

// value rounded to two significant digits, down or up.
std::string Rounded(double value, bool whole, bool down) {
    if (whole) return std::to_string(static_cast<long long>(value));
    if (!(value > 0.0)) return "0";
    const double unit = std::pow(10.0, std::floor(std::log10(value)) - 1.0);
    const double steps = value / unit;
    const double kept = (down ? std::floor(steps + 1e-9) : std::ceil(steps - 1e-9)) * unit;
    char text[32];
    std::snprintf(text, sizeof text, "%g", kept);
    return text;
}

// The knob's fault, with the value that would just pass, when its value in
// the default description makes the body pass.
bool Blame(const SoftBodyDesc& desc, const Knob& knob, SoftBodyCircleFault& fault) {
    const double bad = knob.get(desc);
    const double good = knob.get(SoftBodyDesc());
    if (!Passes(With(desc, knob, good), knob)) return false;
    const bool at_most = good < bad;
    const double limit = Limit(desc, knob, good, bad);
    fault = SoftBodyCircleFault{knob.key, std::string(knob.what) + " (" + (at_most ? "at most " : "at least ") +
                                              Rounded(limit, knob.whole, at_most) + " for this body)"};
    return true;
}

}  // namespace

SoftBodyCircleFault FindSoftBodyStabilityFault(const SoftBodyDesc& desc) {
    SoftBodyCircleFault fault = FindSoftBodyCircleFault(desc);
    if (!fault.empty()) return fault;
    if (desc.radius > kMaxSteppableRadius) {
        return SoftBodyCircleFault{"radius", "is too large for the physics (at most " +
                                                 Rounded(kMaxSteppableRadius, false, true) + ")"};
    }
    const char* const pushes = "is below 0: springs that push their ends apart blow the body up";
    if (desc.spring_short_constant < 0.0f) return SoftBodyCircleFault{"springShortConstant", pushes};
    if (desc.spring_long_constant < 0.0f) return SoftBodyCircleFault{"springLongConstant", pushes};
    if (desc.spring_damping < 0.0f) {
        return SoftBodyCircleFault{"springDamping", "is below 0: it feeds the body's shaking until it flies apart"};
    }
    const StepLoad load = LoadOf(desc);
    if (!load.decays()) {
        if (!Blame(desc, kDecayKnob, fault)) fault = SoftBodyCircleFault{kDecayKnob.key, kDecayKnob.what};
        return fault;
    }
    if (load.oscillates()) return SoftBodyCircleFault();
    for (const Knob& knob : kOscillationKnobs) {
        if (Blame(desc, knob, fault)) return fault;
    }
    // No one value of the default description would do: the key whose
    // default value helps most, without a value to go by.
    const Knob* best = &kOscillationKnobs[0];
    double lowest = load.stiffness;
    for (const Knob& knob : kOscillationKnobs) {
        const SoftBodyDesc changed = With(desc, knob, knob.get(SoftBodyDesc()));
        if (!FindSoftBodyCircleFault(changed).empty()) continue;
        const double stiffness = LoadOf(changed).stiffness;
        if (stiffness < lowest) {
            lowest = stiffness;
            best = &knob;
        }
    }
    return SoftBodyCircleFault{best->key, best->what};
}

}  // namespace vo
