#include "zeb/kernel/string/EmptyText.h"

namespace zeb
{
const char* GetEmptyText()
{
    static const char empty = 0;
    return &empty;
}
} // namespace zeb
