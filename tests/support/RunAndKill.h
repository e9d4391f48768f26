#pragma once
// A run of the program killed in the middle of its work, as a user's
// kill -9: the work runs in a child process that gets SIGKILL as soon as
// it is done, so that nothing of its own clean-up runs.

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

inline void RunAndKill(const std::function<void()>& work)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        work();
        ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child must be killed, not end";
}
