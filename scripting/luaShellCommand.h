#pragma once
// os.execute for menu scripts: the command runs through /bin/sh as a child
// process while the run's busy bar is pumped, so its Cancel kills the
// command (and then stops the script). As in Lua 5.1, the result is the
// command's exit status as a number (0 for success; -1 when it could not be
// run, was killed or crashed); os.execute() without a command tells whether
// a shell is there (1, else 0). The command's output goes where the
// program's own goes.

class utProgressBar;
struct lua_State;

// `progress` (borrowed, may be null) is the run's busy bar.
void OpenShellCommand(lua_State* L, utProgressBar* progress);
