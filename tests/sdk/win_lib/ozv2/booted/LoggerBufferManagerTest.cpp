// The logger buffer manager on managers of the tests' own (the process-wide one serves the
// library's logger): the flusher's waiting and stopping, the order in which outputs are handed
// over, closing an output that still holds data, and finishing with outputs still listed.
#include "sdk/win_lib/ozv2/logger-internal.h"
#include "sdk/win_lib/ozv2/ozv-thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>

namespace
{

struct Output
{
    std::string name;
    std::atomic<int> released{0};
};

void Release(void* user)
{
    ++static_cast<Output*>(user)->released;
}

int32_t Write(logger_buffer_manager_entry* e, const std::string& text)
{
    ozv_iovec piece = {const_cast<char*>(text.data()), text.size()};
    return logger_buffer_manager_write(e, &piece, 1, 1);
}

// A flusher thread of the library (its condition waits need one) over one manager that appends "<output name>:<bytes>" for every region.
class Flusher
{
public:
    explicit Flusher(logger_buffer_manager* m) : m_(m)
    {
        thread_ = ozv_thread_create(
            [](void* self) -> int32_t {
                static_cast<Flusher*>(self)->Run();
                return 0;
            },
            this, 65536, 4);
        EXPECT_GT(thread_, 0);
    }

    int32_t StopAndJoin()
    {
        logger_buffer_manager_stop_on(m_);
        ozv_thread_join(thread_, nullptr);
        ozv_thread_destroy(thread_);
        return last_;
    }

    std::string Text()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return text_;
    }

private:
    void Run()
    {
        while ((last_ = logger_buffer_manager_wait_on(m_)) >= 0)
        {
            const ozv_iovec* regions;
            void* user;
            for (int32_t n; (n = logger_buffer_manager_next_on(m_, &regions, &user)) >= 0;)
            {
                std::lock_guard<std::mutex> lock(mutex_);
                for (int32_t i = 0; i < n; ++i)
                    text_ += static_cast<Output*>(user)->name + ":" +
                             std::string(static_cast<const char*>(regions[i].base), regions[i].len);
                logger_buffer_manager_pop_on(m_);
            }
        }
    }

    logger_buffer_manager* m_;
    std::mutex mutex_;
    std::string text_;
    int32_t last_ = 0;
    int32_t thread_ = 0;
};

TEST(LoggerBufferManager, WithNoOutputsTheFlusherWaitsUntilStopped)
{
    logger_buffer_manager m;
    ASSERT_EQ(logger_buffer_manager_init_on(&m), 0);
    Flusher flusher(&m);
    EXPECT_EQ(flusher.StopAndJoin(), -1);
    const ozv_iovec* regions = reinterpret_cast<const ozv_iovec*>(&m);
    void* user = &m;
    EXPECT_EQ(logger_buffer_manager_next_on(&m, &regions, &user), -1);
    EXPECT_EQ(regions, nullptr);
    EXPECT_EQ(user, nullptr);
    logger_buffer_manager_fini_on(&m);
}

TEST(LoggerBufferManager, OutputsAreHandedOverInTheOrderTheyWereAdded)
{
    logger_buffer_manager m;
    ASSERT_EQ(logger_buffer_manager_init_on(&m), 0);
    Output a{"a"}, b{"b"}, c{"c"};
    logger_buffer_manager_entry* ea = logger_buffer_manager_add_on(&m, 6, 4, &a, Release);
    logger_buffer_manager_entry* eb = logger_buffer_manager_add_on(&m, 6, 4, &b, Release);
    logger_buffer_manager_entry* ec = logger_buffer_manager_add_on(&m, 6, 4, &c, Release);
    ASSERT_NE(ea, nullptr);
    ASSERT_NE(eb, nullptr);
    ASSERT_NE(ec, nullptr);
    // The newest written first; the oldest is still handed over first. c has nothing pending.
    ASSERT_GE(Write(eb, "second"), 0);
    ASSERT_GE(Write(ea, "first"), 0);
    ASSERT_EQ(logger_buffer_manager_wait_on(&m), 1);
    const ozv_iovec* regions;
    void* user;
    std::string seen;
    for (int32_t n; (n = logger_buffer_manager_next_on(&m, &regions, &user)) >= 0;)
    {
        ASSERT_GT(n, 0);
        for (int32_t i = 0; i < n; ++i)
            seen += static_cast<Output*>(user)->name + ":" +
                    std::string(static_cast<const char*>(regions[i].base), regions[i].len) + ";";
        logger_buffer_manager_pop_on(&m);
    }
    EXPECT_EQ(seen, "a:first;b:second;");
    EXPECT_EQ(logger_buffer_manager_next_on(&m, &regions, &user), -1);

    // Stopped and finished with all three still listed: each release runs once.
    logger_buffer_manager_stop_on(&m);
    EXPECT_EQ(logger_buffer_manager_wait_on(&m), -1);
    logger_buffer_manager_fini_on(&m);
    EXPECT_EQ(a.released, 1);
    EXPECT_EQ(b.released, 1);
    EXPECT_EQ(c.released, 1);
}

TEST(LoggerBufferManager, ClosingAnOutputWritesWhatItHoldsFirst)
{
    logger_buffer_manager m;
    ASSERT_EQ(logger_buffer_manager_init_on(&m), 0);
    Flusher flusher(&m);
    Output out{"o"}, other{"x"};
    logger_buffer_manager_entry* e = logger_buffer_manager_add_on(&m, 6, 8, &out, Release);
    logger_buffer_manager_entry* keep = logger_buffer_manager_add_on(&m, 6, 8, &other, Release);
    ASSERT_NE(e, nullptr);
    ASSERT_NE(keep, nullptr);
    std::string expected;
    for (int i = 0; i < 20; ++i)
    {
        std::string line = "line " + std::to_string(i) + "\n";
        ASSERT_GE(Write(e, line), 0);
        expected += "o:" + line;
    }
    // Held back (no flush) until the close asks for it.
    ozv_iovec tail = {const_cast<char*>("tail"), 4};
    ASSERT_GE(logger_buffer_manager_write(e, &tail, 1, 0), 0);
    expected += "o:tail";
    logger_buffer_manager_close(e);
    EXPECT_EQ(out.released, 1);
    // The close returns only once the flusher has let the output go, so its bytes are written.
    EXPECT_EQ(flusher.Text(), expected);
    EXPECT_EQ(flusher.StopAndJoin(), -1);
    logger_buffer_manager_fini_on(&m);
    EXPECT_EQ(out.released, 1);
    EXPECT_EQ(other.released, 1);
}

} // namespace
