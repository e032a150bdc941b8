/* Selection sort and an in-place quicksort whose pivot is the first element smaller than some
   other; neither is stable. */
#include "sdk/win_lib/ozv2/ozv-string.h"

static const char kUnit[] = "ozv-sort";

static void swap_bytes(unsigned char* a, unsigned char* b, size_t size)
{
    if (a == b)
        return;
    for (size_t i = 0; i < size; ++i)
    {
        unsigned char t = a[i];
        a[i] = b[i];
        b[i] = t;
    }
}

void ozv_selection_sort(void* base, size_t n, size_t size, ozv_compare_fn compare)
{
    unsigned char* b = (unsigned char*)base;
    if (b == NULL || compare == NULL || n < 2)
        return;
    for (size_t i = 0; i + 1 < n; ++i)
    {
        size_t m = i;
        for (size_t j = i + 1; j < n; ++j)
        {
            if (compare(b + m * size, b + j * size) > 0)
                m = j;
        }
        if (m != i)
            swap_bytes(b + i * size, b + m * size, size);
    }
}

/* One comparator shape for both entry points. */
typedef struct sort_ctx
{
    ozv_compare_fn plain;
    ozv_compare_r_fn with_context;
    void* context;
    int assert_line;
    const char* function;
} sort_ctx;

static int sort_compare(const sort_ctx* ctx, const void* a, const void* b)
{
    return ctx->plain != NULL ? ctx->plain(a, b) : ctx->with_context(ctx->context, a, b);
}

static void quicksort(const sort_ctx* ctx, unsigned char* base, size_t n, size_t size)
{
    for (;;)
    {
        if (n < 2)
            return;
        /* Pre-scan: the pivot must be smaller than some element, else the range is done. */
        size_t i = 1;
        for (; i < n; ++i)
        {
            int r = sort_compare(ctx, base + i * size, base);
            if (r < 0)
            {
                swap_bytes(base, base + i * size, size);
                break;
            }
            if (r > 0)
                break;
        }
        if (i == n)
            return;

        size_t left = 1;
        size_t right = 0;
        while (left + right < n)
        {
            while (left + right < n && sort_compare(ctx, base + left * size, base) <= 0)
                ++left;
            while (left + right < n && sort_compare(ctx, base + (n - 1 - right) * size, base) > 0)
                ++right;
            if (left + right < n)
            {
                swap_bytes(base + left * size, base + (n - 1 - right) * size, size);
                ++left;
                ++right;
            }
        }
        if (left + right != n)
            ozv_assert_fail(kUnit, ctx->assert_line, ctx->function);

        /* Recurse into the smaller part so the stack stays logarithmic. */
        unsigned char* right_base = base + left * size;
        if (left < right)
        {
            quicksort(ctx, base, left, size);
            base = right_base;
            n = right;
        }
        else
        {
            quicksort(ctx, right_base, right, size);
            n = left;
        }
    }
}

void ozv_qsort(void* base, size_t n, size_t size, ozv_compare_fn compare)
{
    if (base == NULL || compare == NULL)
        return;
    sort_ctx ctx = {compare, NULL, NULL, 107, "ozv_qsort"};
    quicksort(&ctx, (unsigned char*)base, n, size);
}

void ozv_qsort_r(void* base, size_t n, size_t size, ozv_compare_r_fn compare, void* context)
{
    if (base == NULL || compare == NULL)
        return;
    sort_ctx ctx = {NULL, compare, context, 193, "ozv_qsort_r"};
    quicksort(&ctx, (unsigned char*)base, n, size);
}
