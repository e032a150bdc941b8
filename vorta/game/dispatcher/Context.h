#pragma once
// What every game-loop listener and job is handed: the registry (or the data object a listener was
// added with), the writer its posts go through, the dispatcher, the tick's core command queue and
// a reserved word.
#include <cstdint>

namespace vorta
{
class I;
namespace core
{
class Queue;
}

namespace game
{
class Dispatcher;
class OutputQueue;

struct Context
{
    I* registry = nullptr;
    OutputQueue* output = nullptr;
    Dispatcher* dispatcher = nullptr;
    core::Queue* commandQueue = nullptr;
    std::uintptr_t reserved = 0;
};
} // namespace game
} // namespace vorta
