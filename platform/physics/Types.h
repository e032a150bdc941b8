#pragma once
// Values shared by the physics world, its bodies and its mesh files.
//
// Units are metres, seconds and kilograms; y is up. Rotations are unit quaternions (x, y, z, w).
// Everything the world computes is deterministic: the same calls in the same order give the same
// bits on every run, thread count and build (the world works in double precision with SSE2 and
// no contraction, walks bodies and pairs in creation order, and calls no transcendental function).
#include <cstdint>

namespace platform
{
namespace physics
{
struct Vector3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct Quaternion
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;
};

enum class Result : std::int32_t
{
    kOk = 0,
    kNoWorld,         // no world exists (or the body's world has gone)
    kInvalidArgument, // out of range: a layer above 31, a motion type above 2, a zero quaternion
    kNotFinite,       // a NaN or infinite number
    kBadSize,         // a shape size that is zero, negative or beyond the world's limits
    kNoShape,         // the body has no shape yet
    kFileNotFound,    // the data file cannot be read
    kBadMagic,        // a mesh file that does not start with "SVPM"
    kBadVersion,      // a mesh file of a version this reader does not know
    kTruncated,       // a mesh file shorter than its header says
    kMalformed,       // a mesh file whose contents break the format's rules
};

// A short English text for a result ("ok", "no world", ...).
const char* ResultText(Result result);

// Motion types of a body.
enum MotionType : std::uint8_t
{
    kMotionDriven = 0,     // moved by its owner to a target pose each step (no response to contacts)
    kMotionSwitchable = 1, // simulated freely, or driven to its target, as its free flag says
    kMotionFixed = 2,      // never moves (teleport forms still place it)
};

// The group filter's layers are 0 to 31; system group 0 is no group.
constexpr std::uint32_t kLayerCount = 32;
// The response table's classes are 0 to 9.
constexpr std::uint32_t kResponseClassCount = 10;

// Body properties: a small table of 32-bit values by key (0 to 7; other keys are ignored and read
// as 0). The keys below have a meaning to the world; the others are the owner's.
constexpr std::uint32_t kPropertyKeyCount = 8;
constexpr std::uint32_t kPropertyResponseClass = 1; // row and column in the response table (0..9)
// Carried unchanged into every contact report as the body's second property value (the animation
// layer's bodies hold their bone there).
constexpr std::uint32_t kPropertySecond = 2;
// Non-zero: the body's contacts are reported but get no physical response.
constexpr std::uint32_t kPropertyNoResponse = 3;
// Non-zero on both bodies of a contact: reported, no physical response.
constexpr std::uint32_t kPropertyNoMutualResponse = 4;

// Surface values of a body (or of a mesh triangle). Two surfaces in contact combine as:
// restitution a * b, friction sqrt(a * b), rolling max(a, b).
struct Material
{
    float restitution = 0.8f; // ratio of separating to approaching normal speed in a bounce
    float friction = 0.5f;    // Coulomb coefficient
    // Rolling resistance coefficient: a rolling sphere or capsule feels a resisting torque of
    // rolling × normal force × radius, so that a rolling ball comes to rest.
    float rolling = 0.05f;
};

// What a body's contact report receives, from that body's point of view: `self` is its own user
// object, `normal` points from the other body towards it (the way it is pushed out), `distance`
// is the signed gap between the surfaces (negative when they overlap), `point` lies midway between
// the two surfaces. Velocities are those the bodies had coming into the contact.
struct ContactReport
{
    void* self = nullptr;
    void* other = nullptr;
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
    Vector3 selfVelocity;
    Vector3 otherVelocity;
    std::int32_t selfResponseClass = 0;
    std::int32_t otherResponseClass = 0;
    std::int32_t selfSecond = 0; // the bodies' kPropertySecond values
    std::int32_t otherSecond = 0;
};

// Called during the world's step, on the thread that steps it. It may read bodies but must not
// create, destroy or reshape them.
using ContactReportFunction = void (*)(const ContactReport& report, void* context);

// Where the layer's messages go (one line each, without a line feed). The default writes
// "physics: <text>" to standard error; null restores it.
using LogFunction = void (*)(const char* text);
void SetLogFunction(LogFunction function);
} // namespace physics
} // namespace platform
