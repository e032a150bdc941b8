#include "zeb/fio/EngineStream.h"

namespace zeb
{
void Stream::Tell(ErrorCode& result, std::uint64_t* position)
{
    Seek(result, 0, kFromCurrent, position);
}
} // namespace zeb
