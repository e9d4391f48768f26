#pragma once
// A run of the program killed in the middle of its work, as a user's
// kill -9: the work runs in a child process and ends by calling
// KillThisProcess() while its objects still live, so that none of their
// clean-up runs.

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

[[noreturn]] inline void KillThisProcess()
{
    ::raise(SIGKILL);
    ::_exit(1);
}

inline void RunAndKill(const std::function<void()>& work)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        work();
        KillThisProcess();
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child must be killed, not end";
}
