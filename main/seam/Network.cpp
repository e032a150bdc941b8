#include "main/seam/Network.h"

namespace net
{
void UpdateIo() {}
} // namespace net
