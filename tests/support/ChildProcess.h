#pragma once
// Running part of a test in a process of its own: two writers at once, a private mount
// namespace for a full or read-only file system, a user without root's rights. The child
// counts as passed when it raised no test failure; its failures are printed as usual.
#include <QString>
#include <functional>
#include <sys/types.h>

// Exit code of a child that could not set up what the test needs (not root, no namespaces).
constexpr int ChildSkipped = 77;

// Forks; the child runs body and exits 0 when the test has no failure, else 1.
pid_t StartChild(const std::function<void()> &body);
// The child's exit code, or 128 + the signal that ended it.
int WaitChild(pid_t pid);
int RunInChild(const std::function<void()> &body);

// body runs in a child with a mount namespace of its own, so what it mounts is seen by no
// other process and goes away with it.
int RunWithPrivateMounts(const std::function<void()> &body);
// In such a child: a tmpfs of size bytes on folder (made when missing). Make the folder in
// the parent (a QTemporaryDir there), so it goes away with the test.
bool MountTmpfs(const QString &folder, int size);
bool RemountReadOnly(const QString &folder);

// prepare writes into a folder on a small tmpfs; the tmpfs is then filled to the last byte and
// check runs with the same folder.
int RunOnFullDisk(const std::function<void(const QString &)> &prepare,
                  const std::function<void(const QString &)> &check);

// In a child: gives up root's rights (becomes "nobody"), so permission bits apply to it.
// True when the process now has them no more (or never had).
bool DropRootRights();
