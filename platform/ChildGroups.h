#pragma once

namespace quintor::platform {

// The process groups of the children still running: every started child leads a group of its
// own, which is listed here from its start until it has been killed and is about to be reaped.
//
// For the shutdown of a program that runs engines on several threads: on SIGINT or SIGTERM, call
// KillAllChildren (from the signal handler itself or from a thread that waits for the signal),
// then let the threads running the engines finish their turns: their waits end at once and they
// reap their children as usual. KillAllChildren reaps nothing itself, so it never takes a child
// from under the thread that owns it. It also runs at exit (registered at the first start), so a
// program that calls exit() during a turn leaves no engine behind; a program that is killed
// outright does.
//
// Limits: a child started in the instant between its start and its listing, or a descendant
// that has left the group, is not reached. At most kCapacity groups are listed at once; a child
// beyond that is not listed (it is still killed and reaped by its owner at the end of its wait).

// Sends SIGKILL to every listed process group and to its leader. Async-signal-safe: no locks,
// no allocation.
void KillAllChildren();

// For a program that is stopping while other threads may still start children: from now on no
// child is started or listed any more (ChildGroups::BeginStart and Add fail, and ChildProcess
// kills a child it could not list at once), every listed child is killed, and the call returns
// only when the starts in progress have ended (at most about a second). So no child outlives
// the program when it ends right after this call. Async-signal-safe.
void StopAllChildren();

namespace ChildGroups {

inline constexpr int kCapacity = 1024;

// Brackets the start of a child, from before it is created until after Add: StopAllChildren
// waits for the starts in progress. BeginStart is false once the program is stopping: start
// nothing then (and call no EndStart).
bool BeginStart();
void EndStart();

// Lists group `id`; false when the list is full or StopAllChildren has been called (the caller
// must then kill the child itself). Lock-free.
bool Add(long id);
// Removes group `id` from the list. Lock-free.
void Remove(long id);
// The group listed in slot `slot` (0 to kCapacity - 1); 0 for a free slot. Lock-free.
long At(int slot);
// True once StopAllChildren has been called.
bool Stopping();
// How many groups are listed now (for tests and diagnostics).
int Count();

}  // namespace ChildGroups

}  // namespace quintor::platform
