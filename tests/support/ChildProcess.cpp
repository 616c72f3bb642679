/*
 * Runs test code in forked children. StartChild forks, and the child exits 0 or 1 according to
 * whether googletest saw a failure. WaitChild turns the wait status into one number.
 * RunWithPrivateMounts gives the child a mount namespace of its own that is private from the root
 * down. RunOnFullDisk builds on that: it mounts a 16 KiB tmpfs, lets prepare write into it, fills
 * it, then runs check. Any of these setup steps that fails ends the child with ChildSkipped.
 */
#include "support/ChildProcess.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The user and group id 65534, used for both setgid and setuid.
constexpr uid_t Nobody = 65534;

[[noreturn]] void ExitChild(int code)
{
    // _exit skips stdio's flushing, so the child's buffered test output is written out here first.
    fflush(stdout);
    fflush(stderr);
    _exit(code);
}

// Writes until the file system refuses; what is left then is too little for any file.
void FillDisk(const QString &folder)
{
    QFile filler(folder + QStringLiteral("/filler"));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(512, 'f');
    // Writes 512-byte blocks until one is short, then single bytes until even one byte is refused,
    // so less than a block is not left unused.
    while (filler.write(block) == block.size()) {
    }
    for (char byte = 'f'; filler.write(&byte, 1) == 1;) {
    }
}

} // namespace

pid_t StartChild(const std::function<void()> &body)
{
    // Flushing before fork keeps output that is still buffered from being printed twice, once by
    // each process.
    fflush(stdout);
    fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0) {
        body();
        // The child exits with 1 once any failure was raised in its run of body.
        ExitChild(testing::Test::HasFailure() ? 1 : 0);
    }
    return pid;
}

int WaitChild(pid_t pid)
{
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return -1;
    // -1 for a negative pid or a failed wait. A child killed by signal 9 yields 128 + 9 = 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int RunInChild(const std::function<void()> &body)
{
    return WaitChild(StartChild(body));
}

int RunWithPrivateMounts(const std::function<void()> &body)
{
    return RunInChild([&] {
        // Private from the root down, so no mount made here reaches the machine's namespace.
        if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            ExitChild(ChildSkipped);
        body();
    });
}

bool MountTmpfs(const QString &folder, int size)
{
    QDir().mkpath(folder);
    const QByteArray options = "size=" + QByteArray::number(size);
    return mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) == 0;
}

bool RemountReadOnly(const QString &folder)
{
    return mount("none", QFile::encodeName(folder).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

int RunOnFullDisk(const std::function<void(const QString &)> &prepare,
                  const std::function<void(const QString &)> &check)
{
    // Made out here, so it is removed once the child (and with it the mount) is gone.
    const QTemporaryDir mountPoint;
    const QString folder = mountPoint.path();
    return RunWithPrivateMounts([&] {
        // A 16384-byte tmpfs, small enough to fill quickly.
        if (!MountTmpfs(folder, 16 * 1024))
            ExitChild(ChildSkipped);
        prepare(folder);
        FillDisk(folder);
        check(folder);
    });
}

bool DropRootRights()
{
    if (geteuid() != 0)
        return true;
    // The groups and gid must be dropped first, because after setuid gives up root those calls are
    // refused.
    return setgroups(0, nullptr) == 0 && setgid(Nobody) == 0 && setuid(Nobody) == 0;
}
