/* Every public header of the platform runtime compiles as C. */
#include "sdk/win_lib/ozv2/logger-internal.h"
#include "sdk/win_lib/ozv2/ozv-arcfour.h"
#include "sdk/win_lib/ozv2/ozv-array.h"
#include "sdk/win_lib/ozv2/ozv-base.h"
#include "sdk/win_lib/ozv2/ozv-boot.h"
#include "sdk/win_lib/ozv2/ozv-desc.h"
#include "sdk/win_lib/ozv2/ozv-fs.h"
#include "sdk/win_lib/ozv2/ozv-heap.h"
#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/ozv-mdigest.h"
#include "sdk/win_lib/ozv2/ozv-parse-param.h"
#include "sdk/win_lib/ozv2/ozv-printf.h"
#include "sdk/win_lib/ozv2/ozv-printf-internal.h"
#include "sdk/win_lib/ozv2/ozv-property.h"
#include "sdk/win_lib/ozv2/ozv-string.h"
#include "sdk/win_lib/ozv2/ozv-thread.h"
#include "sdk/win_lib/ozv2/ozv-time.h"
#include "sdk/win_lib/ozv2/ozv-tm.h"
#include "sdk/win_lib/ozv2/thread-internal.h"

int ozv_headers_compiled_as_c(void);

int ozv_headers_compiled_as_c(void)
{
#ifdef __cplusplus
    return 0;
#else
    return (int)sizeof(ozv_format_spec) + OZV_DTYPE_ALARM + (int)sizeof(ozv_tm) * 0;
#endif
}
