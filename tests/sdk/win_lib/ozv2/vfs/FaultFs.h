// A driver "faultfs" over the host driver whose changes stop after a budget: every change (a write,
// an open that creates or truncates, a move, an unlink, a directory made or removed) uses one step,
// and once the budget is spent every further change fails with 0x80070005 without touching the
// disk. The disk then holds exactly what a process killed at that step would have left, and the
// test goes on in the same process: it lifts the budget, mounts again and checks what a restart
// finds.
#pragma once

#include "sdk/win_lib/ozv2/ozv-fs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>

namespace vfstest
{

class FaultFs
{
public:
    static constexpr int64_t kUnlimited = -1;

    // Registers the driver once.
    static void Register()
    {
        static const bool done = [] {
            ozv_fs_addfs(&Driver());
            return true;
        }();
        (void)done;
    }

    // Allows n more changes (kUnlimited: no limit).
    static void Allow(int64_t n)
    {
        Budget() = n;
        Used() = 0;
    }

    // The changes made since the last Allow.
    static int64_t ChangesMade() { return Used(); }

    // True once a change was refused since the last Allow.
    static bool Tripped() { return Refused().load(); }

    static void ResetTrip() { Refused() = false; }

    // Runs an update at every budget of changes from 0 until it goes through; after each cut it
    // lifts the budget, mounts again (as a restart would) and checks what is found. The update
    // calls its argument where the cutting starts; the check learns whether the update finished.
    template <typename Remount, typename Update, typename Check>
    static void AtEveryStep(Remount remount, Update update, Check check)
    {
        for (int64_t budget = 0;; ++budget)
        {
            SCOPED_TRACE("budget " + std::to_string(budget));
            Allow(kUnlimited);
            update([&] {
                Allow(budget);
                ResetTrip();
            });
            bool tripped = Tripped();
            Allow(kUnlimited);
            ASSERT_GT(remount(), 0);
            check(!tripped);
            if (!tripped)
                break;
            ASSERT_LT(budget, 500);
        }
    }

private:
    static std::atomic<int64_t>& Budget()
    {
        static std::atomic<int64_t> budget{kUnlimited};
        return budget;
    }

    static std::atomic<int64_t>& Used()
    {
        static std::atomic<int64_t> used{0};
        return used;
    }

    static std::atomic<bool>& Refused()
    {
        static std::atomic<bool> refused{false};
        return refused;
    }

    // One step of the budget: true when the change may go ahead.
    static bool Step()
    {
        int64_t budget = Budget().load();
        if (budget != kUnlimited && Used().load() >= budget)
        {
            Refused() = true;
            return false;
        }
        ++Used();
        return true;
    }

    static const ozv_filesys_ops& Host() { return *ozv_filesys_host.ops; }

    static constexpr int32_t kIo = static_cast<int32_t>(0x80070005u);

    static int32_t Open(void* fd, const char* inner, uint32_t flags, uint32_t mode)
    {
        if ((flags & (OZV_O_CREAT | OZV_O_TRUNC)) != 0 && !Step())
            return kIo;
        return Host().open(fd, inner, flags, mode);
    }

    static int32_t Write(void* fd, const void* buffer, int32_t size)
    {
        return Step() ? Host().write(fd, buffer, size) : kIo;
    }

    static int32_t Writev(void* fd, const ozv_iovec* iov, int32_t count)
    {
        return Step() ? Host().writev(fd, iov, count) : kIo;
    }

    static int64_t Ftrunc(void* fd, int64_t length) { return Step() ? Host().ftrunc(fd, length) : kIo; }

    static int32_t Unlink(void* mp, const char* inner) { return Step() ? Host().unlink(mp, inner) : kIo; }

    static int32_t Move(void* mp, const char* from, const char* to, uint8_t overwrite)
    {
        return Step() ? Host().move(mp, from, to, overwrite) : kIo;
    }

    static int32_t Mkdir(void* mp, const char* inner, uint32_t mode)
    {
        return Step() ? Host().mkdir(mp, inner, mode) : kIo;
    }

    static int32_t Rmdir(void* mp, const char* inner) { return Step() ? Host().rmdir(mp, inner) : kIo; }

    static const ozv_filesys& Driver()
    {
        static const ozv_filesys_ops ops = [] {
            ozv_filesys_ops o = Host();
            o.open = Open;
            o.write = Write;
            o.writev = Writev;
            o.ftrunc = Ftrunc;
            o.unlink = Unlink;
            o.move = Move;
            o.mkdir = Mkdir;
            o.rmdir = Rmdir;
            return o;
        }();
        static const ozv_filesys driver = {"faultfs",
                                           OZV_FILESYS_MAGIC,
                                           &ops,
                                           ozv_filesys_host.filesys_worksize,
                                           ozv_filesys_host.mountpoint_worksize,
                                           ozv_filesys_host.filedesc_worksize,
                                           ozv_filesys_host.pass_flags,
                                           ozv_filesys_host.reject_flags};
        return driver;
    }
};

} // namespace vfstest
