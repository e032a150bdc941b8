// The public headers compile as C (the C source beside this test includes every one).
#include <gtest/gtest.h>

#include "sdk/win_lib/ozv2/ozv-desc.h"
#include "sdk/win_lib/ozv2/ozv-printf.h"

extern "C" int ozv_headers_compiled_as_c(void);

TEST(Headers, CompileAsC)
{
    EXPECT_EQ(ozv_headers_compiled_as_c(), static_cast<int>(sizeof(ozv_format_spec)) + OZV_DTYPE_ALARM);
}
