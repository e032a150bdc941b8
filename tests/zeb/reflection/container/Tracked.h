#pragma once
// An element type that owns heap memory and counts its live instances, so container tests can see
// leaks, double destruction and bytewise moves of a value that must not be moved bytewise.
#include <cstdint>
#include <cstring>

namespace zeb::test
{
class Tracked
{
public:
    static inline int live = 0;

    explicit Tracked(int v = 0) : value_(new int(v)), self_(this) { ++live; }
    Tracked(const Tracked& other) : value_(new int(*other.value_)), self_(this) { ++live; }
    Tracked& operator=(const Tracked& other)
    {
        *value_ = *other.value_;
        return *this;
    }
    ~Tracked()
    {
        delete value_;
        value_ = nullptr;
        --live;
    }

    int Get() const { return *value_; }
    // False when the object was moved as bytes (its self pointer then names its old place).
    bool InPlace() const { return self_ == this; }

private:
    int* value_;
    const Tracked* self_;
};
} // namespace zeb::test
