#include "logic/arm/ArmGeometry.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

namespace {

constexpr double kJawOpeningAt180Deg = 45.0;

// Multiplied by rather than divided by, which takes the processor several times longer.
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

double radians(double degrees)
{
    return degrees * kRadiansPerDegree;
}

double degrees(double radians)
{
    return radians * kDegreesPerRadian;
}

double joint_angle(const ArmModel& model, const ArmAngles& angles, std::size_t joint)
{
    const ArmModel::Joint& turn = model.joints.at(joint);
    return turn.sign * angles.at(joint) + turn.offset_deg;
}

ArmPlanePoint along(const ArmPlanePoint& from, double length, double degrees)
{
    return {from.reach + length * std::cos(radians(degrees)), from.height + length * std::sin(radians(degrees))};
}

double length_in_range(double length, double fallback)
{
    // Tested before the clamp, which would let NaN through; an infinite length takes the fallback
    // too, not the nearest limit.
    if (!std::isfinite(length))
        return fallback;
    return std::clamp(length, ArmModel::kMinLengthMm, ArmModel::kMaxLengthMm);
}

} // namespace

ArmTopPoint ArmPoints::top(const ArmPlanePoint& point) const
{
    return {point.reach * std::cos(radians(column_deg)), point.reach * std::sin(radians(column_deg))};
}

bool ArmModel::shoulders_allow(double difference_deg) const
{
    // What the subtraction of two angles leaves over at a limit still counts as on it.
    constexpr double kSlackDeg = 1e-9;
    return difference_deg >= shoulders_min_deg - kSlackDeg && difference_deg <= shoulders_max_deg + kSlackDeg;
}

ArmModel sane_model(ArmModel model)
{
    const ArmModel defaults;
    model.base_mm = length_in_range(model.base_mm, defaults.base_mm);
    model.lower_mm = length_in_range(model.lower_mm, defaults.lower_mm);
    model.upper_mm = length_in_range(model.upper_mm, defaults.upper_mm);
    model.grip_mm = length_in_range(model.grip_mm, defaults.grip_mm);
    for (ArmModel::Joint& joint : model.joints) {
        joint.sign = joint.sign < 0 ? -1 : 1;
        if (!std::isfinite(joint.offset_deg))
            joint.offset_deg = 0.0;
    }
    constexpr int kLimit = ArmModel::kShoulderDifferenceLimitDeg;
    model.shoulders_min_deg = std::clamp(model.shoulders_min_deg, -kLimit, kLimit);
    model.shoulders_max_deg = std::clamp(model.shoulders_max_deg, -kLimit, kLimit);
    if (model.shoulders_min_deg > model.shoulders_max_deg) {
        model.shoulders_min_deg = -kLimit;
        model.shoulders_max_deg = kLimit;
    }
    return model;
}

ArmPoints arm_points(const ArmAngles& angles, const ArmModel& built)
{
    const ArmModel model = sane_model(built);
    ArmPoints points;
    points.column_deg = joint_angle(model, angles, 0);
    const double lower_deg = joint_angle(model, angles, 1);
    const double upper_deg = joint_angle(model, angles, 2) - 90.0;
    const double grip_deg = std::clamp(joint_angle(model, angles, 3), 0.0, 180.0);
    points.jaw_opening_deg = grip_deg / 180.0 * kJawOpeningAt180Deg;
    points.shoulders_deg = angles[1] - angles[2];

    points.shoulder = {0.0, model.base_mm};
    points.elbow = along(points.shoulder, model.lower_mm, lower_deg);
    points.wrist = along(points.elbow, model.upper_mm, upper_deg);
    points.grip_tip = along(points.wrist, model.grip_mm, upper_deg);
    points.upper_jaw_tip = along(points.wrist, model.grip_mm, upper_deg + points.jaw_opening_deg);
    points.lower_jaw_tip = along(points.wrist, model.grip_mm, upper_deg - points.jaw_opening_deg);

    // The shoulder stands on the base, so only what hangs from it can reach the table.
    if (points.elbow.height < 0.0)
        points.below_floor << QCoreApplication::translate("arm_geometry", "локоть");
    const bool grip_below = std::min({points.wrist.height, points.grip_tip.height, points.upper_jaw_tip.height,
                                      points.lower_jaw_tip.height}) < 0.0;
    if (grip_below)
        points.below_floor << QCoreApplication::translate("arm_geometry", "захват");
    return points;
}

namespace {

// What floating point leaves over on a boundary: a point on it still counts as on it.
constexpr double kSlackDeg = 1e-9;
constexpr double kSlackMm = 1e-9;
constexpr double kNowhere = std::numeric_limits<double>::infinity();
// Misses closer than this (mm²) are the same: the pose nearer the arm's is taken.
constexpr double kSameMissMm2 = 1e-9;
// Along a boundary the nearest point is first looked for at whole-degree steps, then
// narrowed down between the neighbours of the best step.
constexpr double kSampleStepDeg = 1.0;
constexpr int kNarrowingSteps = 60; // the golden section leaves 0.618^60 of the step: 3e-13

double squared(double value)
{
    return value * value;
}

// The direction in degrees of a unit vector (cos, sin), as std::atan2 gives it. Read off
// the smaller of the two with std::asin or std::acos, which take half of std::atan2's
// time and are exact there (near ±1 they are not).
double unit_direction(double cos, double sin)
{
    if (std::abs(cos) <= std::abs(sin)) {
        const double angle = degrees(std::acos(std::clamp(cos, -1.0, 1.0)));
        return sin < 0.0 ? -angle : angle;
    }
    const double angle = degrees(std::asin(std::clamp(sin, -1.0, 1.0)));
    if (cos > 0.0)
        return angle;
    return sin < 0.0 ? -180.0 - angle : 180.0 - angle;
}

// The three solved servos' ranges and the shoulders' limit, in the user's angles.
struct Limits {
    std::array<double, 3> lo{};
    std::array<double, 3> hi{};
    double difference_lo = 0.0; // left minus right
    double difference_hi = 0.0;

    bool shoulders_fit(double left, double right) const
    {
        return left >= lo[1] - kSlackDeg && left <= hi[1] + kSlackDeg && right >= lo[2] - kSlackDeg &&
               right <= hi[2] + kSlackDeg && left - right >= difference_lo - kSlackDeg &&
               left - right <= difference_hi + kSlackDeg;
    }
};

Limits limits_of(const ArmModel& model, const ArmSettings& settings)
{
    Limits limits;
    for (std::size_t i = 0; i < limits.lo.size(); ++i) {
        const ServoSettings& servo = settings.servos.at(i);
        limits.lo.at(i) = std::clamp(std::min(servo.min, servo.max), ServoSettings::kLowest, ServoSettings::kHighest);
        limits.hi.at(i) = std::clamp(std::max(servo.min, servo.max), ServoSettings::kLowest, ServoSettings::kHighest);
    }
    // A shoulders' limit that no pair within the servos' ranges meets is met as nearly as
    // the ranges allow, so there is always a pose to stop at.
    limits.difference_lo = std::min<double>(model.shoulders_min_deg, limits.hi[1] - limits.lo[2]);
    limits.difference_hi = std::max<double>(model.shoulders_max_deg, limits.lo[1] - limits.hi[2]);
    return limits;
}

// The servo angle within [lo, hi] that turns `joint` to `joint_deg` (a whole turn either way
// is the same direction) into `angle`; false when none does. (An out parameter rather than
// an optional: the solve is measured against the forward model, and an optional's flag
// and value come back through memory in pieces that the processor can't forward whole.)
bool turned_servo_angle(double turned, double lo, double hi, double& angle)
{
    // A few turns at most, from the offsets of a turn either way: stepped, which is cheaper
    // than dividing.
    constexpr double kFewTurnsDeg = 4.0 * 360.0;
    if (std::abs(turned) > kFewTurnsDeg)
        turned = std::remainder(turned, 360.0);
    while (turned < lo - kSlackDeg)
        turned += 360.0;
    while (turned - 360.0 >= lo - kSlackDeg)
        turned -= 360.0;
    if (turned > hi + kSlackDeg)
        return false;
    angle = std::clamp(turned, lo, hi);
    return true;
}

inline bool servo_angle(double joint_deg, const ArmModel::Joint& joint, double lo, double hi, double& angle)
{
    const double turned = joint.sign * (joint_deg - joint.offset_deg);
    if (turned >= lo - kSlackDeg && turned <= hi + kSlackDeg) { // as it mostly is
        angle = std::clamp(turned, lo, hi);
        return true;
    }
    return turned_servo_angle(turned, lo, hi, angle);
}

// The arm in its upright plane, the two shoulder servos' angles its unknowns. The upper arm
// and the grip lie on one line (the linkage holds them at the right shoulder's angle), so
// the plane's arm has two links: the lower arm, and the upper arm with the grip.
struct Plane {
    double base = 0.0;
    double lower = 0.0;
    double outer = 0.0;
    ArmModel::Joint left;
    ArmModel::Joint right;

    explicit Plane(const ArmModel& model)
        : base(model.base_mm), lower(model.lower_mm), outer(model.upper_mm + model.grip_mm), left(model.joints[1]),
          right(model.joints[2])
    {
    }

    double lower_deg(double left_angle) const { return left.sign * left_angle + left.offset_deg; }
    double upper_deg(double right_angle) const { return right.sign * right_angle + right.offset_deg - 90.0; }

    ArmPlanePoint tip(double left_angle, double right_angle) const
    {
        const double lower_rad = radians(lower_deg(left_angle));
        const double upper_rad = radians(upper_deg(right_angle));
        return {lower * std::cos(lower_rad) + outer * std::cos(upper_rad),
                base + lower * std::sin(lower_rad) + outer * std::sin(upper_rad)};
    }
};

// The column, left and right shoulder angles of a candidate pose, and how far it leaves the
// grip tip from the point asked (squared, mm²).
struct Pose {
    std::array<double, 3> angles{};
    double miss = kNowhere;
};

// The joints' directions (the column's, the lower and the upper arm's) as cosines and
// sines.
struct Directions {
    std::array<double, 3> cos;
    std::array<double, 3> sin;
};

inline double turn_from(const Pose& pose, const ArmAngles& current)
{
    return squared(pose.angles[0] - current[0]) + squared(pose.angles[1] - current[1]) +
           squared(pose.angles[2] - current[2]);
}

// Whether `candidate` is the better answer: nearer the point asked, or as near and nearer
// the pose the arm is in.
inline bool better(const Pose& candidate, const Pose& best, const ArmAngles& current)
{
    if (candidate.miss < best.miss - kSameMissMm2)
        return true;
    return candidate.miss <= best.miss + kSameMissMm2 && turn_from(candidate, current) < turn_from(best, current);
}

// A shoulder pair that puts the plane's tip exactly on a point, with the lower and the upper
// arm's directions.
struct ExactPair {
    double left = 0.0;
    double right = 0.0;
    double lower_cos = 0.0;
    double lower_sin = 0.0;
    double upper_cos = 0.0;
    double upper_sin = 0.0;
};

// Each pair within the limits to `take`: the elbow on one side of the line from the
// shoulder to the point, and on the other.
template <typename Take>
void exact_shoulders(const Plane& plane, const Limits& limits, ArmPlanePoint point, double current_left,
                     const Take& take)
{
    const auto keep = [&](double lower_deg, double lower_cos, double lower_sin, double upper_deg, double upper_cos,
                          double upper_sin) {
        double left = 0.0;
        double right = 0.0;
        if (servo_angle(lower_deg, plane.left, limits.lo[1], limits.hi[1], left) &&
            servo_angle(upper_deg + 90.0, plane.right, limits.lo[2], limits.hi[2], right) &&
            limits.shoulders_fit(left, right))
            take(ExactPair{left, right, lower_cos, lower_sin, upper_cos, upper_sin});
    };
    const double dx = point.reach;
    const double dz = point.height - plane.base;
    const double distance = std::sqrt(squared(dx) + squared(dz));
    if (distance > plane.lower + plane.outer + kSlackMm || distance < std::abs(plane.lower - plane.outer) - kSlackMm)
        return;
    if (distance < kSlackMm) {
        // Two links of one length folded onto the shoulder: any lower arm's direction does,
        // so the one the arm has.
        const double lower_deg = plane.lower_deg(std::clamp(current_left, limits.lo[1], limits.hi[1]));
        const double lower_cos = std::cos(radians(lower_deg));
        const double lower_sin = std::sin(radians(lower_deg));
        keep(lower_deg, lower_cos, lower_sin, lower_deg + 180.0, -lower_cos, -lower_sin);
        return;
    }
    // The triangle of the shoulder, the elbow and the point (the law of cosines): the lower
    // arm turns from the line to the point by the angle at the shoulder, the upper arm the
    // other way by the angle at the point.
    // One division for the three divisors: dividing takes the processor several times as
    // long as multiplying.
    const double per_all = 1.0 / (plane.lower * plane.outer * distance);
    const double per_distance = per_all * plane.lower * plane.outer;
    const double cos_shoulder = std::clamp(
        (squared(plane.lower) + squared(distance) - squared(plane.outer)) * 0.5 * per_all * plane.outer, -1.0, 1.0);
    const double cos_point = std::clamp(
        (squared(plane.outer) + squared(distance) - squared(plane.lower)) * 0.5 * per_all * plane.lower, -1.0, 1.0);
    const double sin_shoulder = std::sqrt(1.0 - squared(cos_shoulder));
    const double sin_point = std::sqrt(1.0 - squared(cos_point));
    const double at_shoulder = degrees(std::acos(cos_shoulder));
    const double at_point = degrees(std::acos(cos_point));
    const double ux = dx * per_distance;
    const double uz = dz * per_distance;
    const double towards = unit_direction(ux, uz);
    keep(towards + at_shoulder, ux * cos_shoulder - uz * sin_shoulder, uz * cos_shoulder + ux * sin_shoulder,
         towards - at_point, ux * cos_point + uz * sin_point, uz * cos_point - ux * sin_point);
    if (at_shoulder != 0.0 || at_point != 0.0) // stretched or folded, both sides are one pose
        keep(towards - at_shoulder, ux * cos_shoulder + uz * sin_shoulder, uz * cos_shoulder - ux * sin_shoulder,
             towards + at_point, ux * cos_point - uz * sin_point, uz * cos_point + ux * sin_point);
}

// The cosine and sine of an angle of a degree or less, in radians, by their series: exact to
// the last bit there, and much cheaper than the library's.
std::pair<double, double> small_turn(double angle)
{
    constexpr double kCos2 = 1.0 / 2.0;
    constexpr double kCos4 = 1.0 / 24.0;
    constexpr double kCos6 = 1.0 / 720.0;
    constexpr double kSin3 = 1.0 / 6.0;
    constexpr double kSin5 = 1.0 / 120.0;
    const double a2 = angle * angle;
    return {1.0 - a2 * (kCos2 - a2 * (kCos4 - a2 * kCos6)), angle * (1.0 - a2 * (kSin3 - a2 * kSin5))};
}

// The minimum of `miss` over [lo, hi] by golden section, around a step that was best.
template <typename Miss>
double narrowed(const Miss& miss, double lo, double hi)
{
    const double ratio = (std::sqrt(5.0) - 1.0) / 2.0;
    double c = hi - ratio * (hi - lo);
    double d = lo + ratio * (hi - lo);
    double miss_c = miss(c);
    double miss_d = miss(d);
    for (int step = 0; step < kNarrowingSteps; ++step) {
        if (miss_c <= miss_d) {
            hi = d;
            d = c;
            miss_d = miss_c;
            c = hi - ratio * (hi - lo);
            miss_c = miss(c);
        } else {
            lo = c;
            c = d;
            miss_c = miss_d;
            d = lo + ratio * (hi - lo);
            miss_d = miss(d);
        }
    }
    return (lo + hi) / 2.0;
}

// The shoulder pair nearest a point the plane's arm can't reach within the limits. The
// nearest pair then lies on the limits' edges, or on the lines in the shoulders' angles
// where the arm is stretched straight or folded back on itself (only there does a pair
// inside the limits stand nearest without standing on the point), or with the grip tip on
// the table. Each is a curve of one parameter, searched step by step and then narrowed.
class NearestShoulders {
public:
    NearestShoulders(const Plane& plane, const Limits& limits, ArmPlanePoint point, const ArmAngles& current)
        : plane_(plane), limits_(limits), point_(point), current_(current)
    {
        best_.angles = {current[0], current[1], current[2]};
    }

    Pose run()
    {
        const double lo1 = limits_.lo[1];
        const double hi1 = limits_.hi[1];
        const double lo2 = limits_.lo[2];
        const double hi2 = limits_.hi[2];
        // The limits' edges: the two ranges' ends, and the shoulders' limit both ways.
        along({lo1, lo2}, {lo1, hi2});
        along({hi1, lo2}, {hi1, hi2});
        along({lo1, lo2}, {hi1, lo2});
        along({lo1, hi2}, {hi1, hi2});
        along({lo1, lo1 - limits_.difference_lo}, {hi1, hi1 - limits_.difference_lo});
        along({lo1, lo1 - limits_.difference_hi}, {hi1, hi1 - limits_.difference_hi});
        // Stretched (an even k) or folded (odd): the lower arm's direction minus the upper
        // arm's is k × 180°, a line in the servos' angles, for each k that meets them.
        const double shift = plane_.left.offset_deg - plane_.right.offset_deg + 90.0;
        const double turn_lo = std::min(plane_.left.sign * lo1, plane_.left.sign * hi1) + shift;
        const double turn_hi = std::max(plane_.left.sign * lo1, plane_.left.sign * hi1) + shift;
        const double right_most = std::max(std::abs(lo2), std::abs(hi2));
        const auto k_lo = static_cast<int>(std::floor((turn_lo - right_most) / 180.0));
        const auto k_hi = static_cast<int>(std::ceil((turn_hi + right_most) / 180.0));
        for (int k = k_lo; k <= k_hi; ++k) {
            const auto right_at = [&](double left) {
                return plane_.right.sign * (plane_.left.sign * left + shift - 180.0 * k);
            };
            along({lo1, right_at(lo1)}, {hi1, right_at(hi1)});
        }
        on_the_table(true);
        on_the_table(false);
        return best_;
    }

private:
    using Pair = std::array<double, 2>;

    double miss(double left, double right) const
    {
        const ArmPlanePoint tip = plane_.tip(left, right);
        if (tip.height < -kSlackMm)
            return kNowhere;
        return squared(tip.reach - point_.reach) + squared(tip.height - point_.height);
    }

    void consider(double left, double right)
    {
        Pose pose{{current_[0], left, right}, miss(left, right)};
        if (pose.miss < kNowhere && better(pose, best_, current_))
            best_ = pose;
    }

    // The part of the segment from `from` to `to` within the limits, as the fractions of it
    // where it enters and leaves; nothing when it misses them.
    std::optional<std::pair<double, double>> within_limits(const Pair& from, const Pair& to) const
    {
        // Each limit as n · (left, right) <= c.
        const std::array<std::array<double, 3>, 6> sides{{{-1.0, 0.0, -limits_.lo[1]},
                                                          {1.0, 0.0, limits_.hi[1]},
                                                          {0.0, -1.0, -limits_.lo[2]},
                                                          {0.0, 1.0, limits_.hi[2]},
                                                          {-1.0, 1.0, -limits_.difference_lo},
                                                          {1.0, -1.0, limits_.difference_hi}}};
        double enter = 0.0;
        double leave = 1.0;
        for (const auto& [n1, n2, c] : sides) {
            const double room = c + kSlackDeg - (n1 * from[0] + n2 * from[1]);
            const double rate = n1 * (to[0] - from[0]) + n2 * (to[1] - from[1]);
            if (rate == 0.0) {
                if (room < 0.0)
                    return std::nullopt;
            } else if (rate > 0.0) {
                leave = std::min(leave, room / rate);
            } else {
                enter = std::max(enter, room / rate);
            }
        }
        if (enter > leave)
            return std::nullopt;
        return std::pair{enter, leave};
    }

    void along(const Pair& from, const Pair& to)
    {
        const auto part = within_limits(from, to);
        if (!part)
            return;
        const auto at = [&](double t) {
            return Pair{from[0] + t * (to[0] - from[0]), from[1] + t * (to[1] - from[1])};
        };
        const auto miss_at = [&](double t) {
            const Pair pair = at(t);
            return miss(pair[0], pair[1]);
        };
        const auto [enter, leave] = *part;
        const double span = std::max(std::abs(to[0] - from[0]), std::abs(to[1] - from[1])) * (leave - enter);
        search(enter, leave, span, miss_at, [&](double t) {
            const Pair pair = at(t);
            consider(pair[0], pair[1]);
        });
    }

    // The left shoulder's angles where the grip tip is on the table, with the upper arm
    // pointing ahead of the elbow, or back.
    void on_the_table(bool ahead)
    {
        const auto right_for = [&](double left) -> std::optional<double> {
            const double lower_rad = radians(plane_.lower_deg(left));
            const double sin_upper = -(plane_.base + plane_.lower * std::sin(lower_rad)) / plane_.outer;
            if (std::abs(sin_upper) > 1.0)
                return std::nullopt;
            const double upper_deg = ahead ? degrees(std::asin(sin_upper)) : 180.0 - degrees(std::asin(sin_upper));
            const double lo = std::max(limits_.lo[2], left - limits_.difference_hi);
            const double hi = std::min(limits_.hi[2], left - limits_.difference_lo);
            double right = 0.0;
            if (!servo_angle(upper_deg + 90.0, plane_.right, lo, hi, right))
                return std::nullopt;
            return right;
        };
        const auto miss_at = [&](double left) {
            const auto right = right_for(left);
            return right ? miss(left, *right) : kNowhere;
        };
        search(limits_.lo[1], limits_.hi[1], limits_.hi[1] - limits_.lo[1], miss_at, [&](double left) {
            if (const auto right = right_for(left))
                consider(left, *right);
        });
    }

    // Steps of about a degree over [enter, leave], then the best one narrowed down between
    // its neighbours; both go to `take`.
    template <typename Miss, typename Take>
    static void search(double enter, double leave, double span_deg, const Miss& miss_at, const Take& take)
    {
        const int steps = std::max(1, static_cast<int>(std::ceil(span_deg / kSampleStepDeg)));
        int best_step = -1;
        double best_miss = kNowhere;
        for (int step = 0; step <= steps; ++step) {
            const double value = miss_at(enter + (leave - enter) * step / steps);
            if (value < best_miss) {
                best_miss = value;
                best_step = step;
            }
        }
        if (best_step < 0)
            return;
        const double found = enter + (leave - enter) * best_step / steps;
        take(found);
        const double lo = enter + (leave - enter) * std::max(0, best_step - 1) / steps;
        const double hi = enter + (leave - enter) * std::min(steps, best_step + 1) / steps;
        take(narrowed(miss_at, lo, hi));
    }

    const Plane& plane_;
    const Limits& limits_;
    ArmPlanePoint point_;
    const ArmAngles& current_;
    Pose best_;
};

// A direction the column may stand in, its cosine and sine, and the asked point seen from
// its plane: `along` ahead in it (negative behind), `off` square to it.
struct ColumnChoice {
    double angle = 0.0;
    double cos = 0.0;
    double sin = 0.0;
    double along = 0.0;
    double off = 0.0;
};

struct ColumnChoices {
    std::array<ColumnChoice, 2> choices{};
    int count = 0;

    void add(const ColumnChoice& choice) { choices[static_cast<std::size_t>(count++)] = choice; }
    const ColumnChoice* begin() const { return choices.data(); }
    const ColumnChoice* end() const { return choices.data() + count; }
};

// The solve on a model made sane, with the limits it keeps to.
class GripSolver {
public:
    GripSolver(const ArmModel& built, const ArmSettings& settings)
        : model_(sane_model(built)), plane_(model_), limits_(limits_of(model_, settings))
    {
    }

    GripSolution exact(const ArmSpacePoint& goal, const ArmAngles& current) const
    {
        const Solved solved = solve(goal, current);
        GripSolution solution;
        solution.angles = {solved.pose.angles[0], solved.pose.angles[1], solved.pose.angles[2], current[3]};
        solution.grip = solved.reachable ? goal : solved.nearest; // on the point, to rounding
        solution.nearest = solution.grip;
        solution.reachable = solved.reachable;
        return solution;
    }

    GripSolution whole(const ArmSpacePoint& goal, const ArmAngles& current) const
    {
        const Solved solved = solve(goal, current);
        // Each angle's whole degrees either side of it (the one when it is whole already),
        // and their joints' cosines and sines, turned from the exact ones by less than a
        // degree. The column turns the plane's tip round its axis, so each shoulder pair's
        // tip is found once and seen from each column angle. (Each filled whole, not set to
        // nothing first: clearing them costs as much as filling them.)
        struct Whole {
            std::array<double, 2> angle;
            std::array<double, 2> cos;
            std::array<double, 2> sin;
            std::size_t count;
        };
        const Directions exact = solved.directions_known ? solved.directions : directions_of(solved.pose);
        const auto whole_near = [&](std::size_t i) {
            const double angle = solved.pose.angles[i];
            // The angles are within the servos' ranges, 0 and up: whole degrees below them
            // are cut off, cheaper than std::floor without the processor's own rounding.
            const double below = static_cast<double>(static_cast<long long>(angle + kSlackDeg));
            const double sign = model_.joints[i].sign;
            const auto [turn_cos, turn_sin] = small_turn(radians(sign * (below - angle)));
            const double below_cos = exact.cos[i] * turn_cos - exact.sin[i] * turn_sin;
            const double below_sin = exact.sin[i] * turn_cos + exact.cos[i] * turn_sin;
            // A degree on from there.
            const double step_sin = sign * kSinDegree;
            return Whole{{below, below + 1.0},
                         {below_cos, below_cos * kCosDegree - below_sin * step_sin},
                         {below_sin, below_sin * kCosDegree + below_cos * step_sin},
                         angle - below < kSlackDeg ? 1U : 2U};
        };
        const std::array<Whole, 3> whole{whole_near(0), whole_near(1), whole_near(2)};
        // The eight poses' misses side by side, then the least of them. Seen from a column
        // angle c, a tip at reach R and height H misses the point by
        //   R² − 2R · (the point's distance along the column's plane) + x² + y² + (H − z)²,
        // so each shoulder pair's part is found once. A pose the shoulders' limit rules out,
        // or one not there (an angle whole already), misses by nowhere; one with the grip
        // under the table by more than any above it, as the table stops the grip. Whole
        // degrees next to angles within the servos' ranges are within them (the ranges' ends
        // are whole).
        constexpr double kUnderTableMm2 = 1e12;
        const std::array<double, 2> along{goal.x * whole[0].cos[0] + goal.y * whole[0].sin[0],
                                          goal.x * whole[0].cos[1] + goal.y * whole[0].sin[1]};
        const double off_axis = squared(goal.x) + squared(goal.y);
        const auto reach_of = [&](std::size_t l, std::size_t r) {
            return plane_.lower * whole[1].cos[l] + plane_.outer * whole[2].cos[r];
        };
        const auto height_of = [&](std::size_t l, std::size_t r) {
            return plane_.base + plane_.lower * whole[1].sin[l] + plane_.outer * whole[2].sin[r];
        };
        std::array<double, 8> misses; // each set below, pose = 4 · column + 2 · left + right
        for (std::size_t pair = 0; pair < 4; ++pair) {
            const std::size_t l = pair >> 1U;
            const std::size_t r = pair & 1U;
            const double difference = whole[1].angle[l] - whole[2].angle[r];
            const bool there = l < whole[1].count && r < whole[2].count &&
                               difference >= limits_.difference_lo - kSlackDeg &&
                               difference <= limits_.difference_hi + kSlackDeg;
            const double reach = reach_of(l, r);
            const double height = height_of(l, r);
            const double rest =
                squared(reach) + off_axis + squared(height - goal.z) + (height < -kSlackMm ? kUnderTableMm2 : 0.0);
            misses[pair] = there ? rest - 2.0 * reach * along[0] : kNowhere;
            misses[pair + 4] = there && whole[0].count > 1 ? rest - 2.0 * reach * along[1] : kNowhere;
        }
        std::size_t least = 0;
        for (std::size_t pose = 1; pose < misses.size(); ++pose)
            least = misses[pose] < misses[least] ? pose : least;
        const auto pose_at = [&](std::size_t pose) {
            return Pose{{whole[0].angle[pose >> 2U], whole[1].angle[(pose >> 1U) & 1U], whole[2].angle[pose & 1U]},
                        misses[pose]};
        };
        // As near as the least by a hair: the one the arm turns least to.
        std::size_t chosen = least;
        for (std::size_t pose = 0; pose < misses.size(); ++pose)
            if (pose != least && misses[pose] <= misses[least] + kSameMissMm2 &&
                better(pose_at(pose), pose_at(chosen), current))
                chosen = pose;
        Pose best = pose_at(chosen);
        const std::size_t l = (chosen >> 1U) & 1U;
        const std::size_t r = chosen & 1U;
        const double reach = reach_of(l, r);
        ArmSpacePoint best_tip{reach * whole[0].cos[chosen >> 2U], reach * whole[0].sin[chosen >> 2U], height_of(l, r)};
        if (best.miss == kNowhere) { // no whole pair within the limits: left as solved
            best = solved.pose;
            best_tip = solved.nearest;
        }
        GripSolution solution;
        solution.angles = {best.angles[0], best.angles[1], best.angles[2], current[3]};
        solution.grip = best_tip;
        solution.nearest = solved.nearest;
        solution.reachable = solved.reachable;
        return solution;
    }

    ArmSpacePoint tip(const std::array<double, 3>& angles) const
    {
        const ArmPlanePoint in_plane = plane_.tip(angles[1], angles[2]);
        const double column_rad = radians(model_.joints[0].sign * angles[0] + model_.joints[0].offset_deg);
        return {in_plane.reach * std::cos(column_rad), in_plane.reach * std::sin(column_rad), in_plane.height};
    }

private:
    static inline const double kCosDegree = std::cos(radians(1.0));
    static inline const double kSinDegree = std::sin(radians(1.0));

    // The pose solved, and where the solve found its joints' directions on its way (the
    // exact pose in reach), those too: whole degrees are then found near them without
    // turning to the sines again.
    struct Solved {
        Pose pose;
        bool reachable;
        ArmSpacePoint nearest; // the asked point when in reach
        bool directions_known;
        Directions directions;
    };

    Directions directions_of(const Pose& pose) const
    {
        Directions directions;
        for (std::size_t i = 0; i < 3; ++i) {
            const ArmModel::Joint& joint = model_.joints[i];
            const double joint_rad = radians(joint.sign * pose.angles[i] + joint.offset_deg - (i == 2 ? 90.0 : 0.0));
            directions.cos[i] = std::cos(joint_rad);
            directions.sin[i] = std::sin(joint_rad);
        }
        return directions;
    }

    Solved solve(const ArmSpacePoint& goal, const ArmAngles& current) const
    {
        // In reach: of the poses that put the grip tip on the point, the one the arm turns
        // least to.
        const ColumnChoices towards = column_towards(goal, current[0]);
        Pose best;
        if (goal.z >= -kSlackMm) {
            bool found = false;
            Directions directions;
            for (const ColumnChoice& choice : towards) {
                exact_shoulders(plane_, limits_, {choice.along, goal.z}, current[1], [&](const ExactPair& pair) {
                    const Pose pose{{choice.angle, pair.left, pair.right}, 0.0};
                    if (better(pose, best, current)) {
                        best = pose;
                        directions = {{choice.cos, pair.lower_cos, pair.upper_cos},
                                      {choice.sin, pair.lower_sin, pair.upper_sin}};
                        found = true;
                    }
                });
            }
            if (found)
                return {best, true, goal, true, directions};
        }
        // Out of reach: the pose nearest the point, with the column where it may stand.
        // Where the column can't turn to the point or away from it, the nearest points lie
        // with the column at an end of its range: for a point the arm reaches ahead, the end
        // nearest the point's direction, for one it reaches back, the end nearest the
        // opposite one.
        for (const ColumnChoice& choice : towards)
            nearest_in_plane(goal, current, choice, best);
        for (const ColumnChoice& choice : column_ends(goal))
            if (squared(choice.off) <= best.miss + kSameMissMm2) // else nothing in its plane comes nearer
                nearest_in_plane(goal, current, choice, best);
        return {best, false, tip(best.angles), false, {}};
    }

    // The column turned to the point, the arm reaching ahead, and turned away from it, the
    // arm reaching back, where the column's range allows.
    ColumnChoices column_towards(const ArmSpacePoint& goal, double current_column) const
    {
        ColumnChoices choices;
        const double from_axis = std::sqrt(squared(goal.x) + squared(goal.y));
        if (from_axis < kSlackMm) {
            const double angle = std::clamp(current_column, limits_.lo[0], limits_.hi[0]);
            const double angle_rad = radians(model_.joints[0].sign * angle + model_.joints[0].offset_deg);
            choices.add({angle, std::cos(angle_rad), std::sin(angle_rad), 0.0, 0.0});
            return choices;
        }
        const double per_axis = 1.0 / from_axis;
        const double cos = goal.x * per_axis;
        const double sin = goal.y * per_axis;
        const double towards = unit_direction(cos, sin);
        const double lo = limits_.lo[0];
        const double hi = limits_.hi[0];
        double angle = 0.0;
        if (servo_angle(towards, model_.joints[0], lo, hi, angle)) {
            choices.add({angle, cos, sin, from_axis, 0.0});
            // A range of half a turn or less holds the opposite direction only when this
            // one is at its end.
            if (hi - lo <= 180.0 && angle > lo + kSlackDeg && angle < hi - kSlackDeg)
                return choices;
        }
        if (servo_angle(towards + 180.0, model_.joints[0], lo, hi, angle))
            choices.add({angle, -cos, -sin, -from_axis, 0.0});
        return choices;
    }

    ColumnChoices column_ends(const ArmSpacePoint& goal) const
    {
        ColumnChoices choices;
        for (const double end : {limits_.lo[0], limits_.hi[0]}) {
            const double angle_rad = radians(model_.joints[0].sign * end + model_.joints[0].offset_deg);
            const double cos = std::cos(angle_rad);
            const double sin = std::sin(angle_rad);
            choices.add({end, cos, sin, goal.x * cos + goal.y * sin, -goal.x * sin + goal.y * cos});
        }
        return choices;
    }

    // The pose nearest the point with the column at `choice`, into `best` when better. In
    // the column's plane that is a pose on the point seen there, or for a point under the
    // table on the table straight above it, when one reaches it; else one on the boundary
    // of what the limits allow.
    void nearest_in_plane(const ArmSpacePoint& goal, const ArmAngles& current, const ColumnChoice& choice,
                          Pose& best) const
    {
        const double under_table = std::min(goal.z, 0.0);
        Pose nearest;
        exact_shoulders(plane_, limits_, {choice.along, goal.z - under_table}, current[1], [&](const ExactPair& pair) {
            const Pose pose{{choice.angle, pair.left, pair.right}, squared(under_table)};
            if (better(pose, nearest, current))
                nearest = pose;
        });
        if (nearest.miss == kNowhere)
            nearest = NearestShoulders(plane_, limits_, {choice.along, goal.z}, current).run();
        nearest.angles[0] = choice.angle;
        nearest.miss += squared(choice.off);
        if (better(nearest, best, current))
            best = nearest;
    }

    ArmModel model_;
    Plane plane_;
    Limits limits_;
};

} // namespace

ArmSpacePoint grip_position(const ArmAngles& angles, const ArmModel& built)
{
    return GripSolver(built, ArmSettings{}).tip({angles[0], angles[1], angles[2]});
}

GripSolution solve_grip_exact(const ArmSpacePoint& goal, const ArmAngles& current, const ArmModel& built,
                              const ArmSettings& settings)
{
    return GripSolver(built, settings).exact(goal, current);
}

GripSolution solve_grip(const ArmSpacePoint& goal, const ArmAngles& current, const ArmModel& built,
                        const ArmSettings& settings)
{
    return GripSolver(built, settings).whole(goal, current);
}

bool grip_reaches(const ArmPlanePoint& point, const ArmModel& built, const ArmSettings& settings)
{
    if (point.height < -kSlackMm)
        return false;
    const ArmModel model = sane_model(built);
    const Limits limits = limits_of(model, settings);
    bool found = false;
    exact_shoulders(Plane(model), limits, point, limits.lo[1], [&found](const ExactPair&) { found = true; });
    return found;
}
