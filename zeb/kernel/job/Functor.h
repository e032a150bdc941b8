#pragma once
// zeb::Functor: a counted piece of work run once by whoever it is handed to (the job pool's frame
// lists, the actor collector's level boundaries).
#include "zeb/kernel/job/SharedObject.h"

namespace zeb
{
class Functor : public SharedObject
{
public:
    virtual void Execute() = 0;
};
} // namespace zeb
