/*
 * Test helpers that give each test its own scratch folder under the system temp directory, removed
 * with everything in it on destruction, plus thin wrappers over stat, umask and whole-file reads
 * and writes. Several helpers fork a child to run a test body under conditions the parent must not
 * take on: an unprivileged user, an alarm deadline, or /proc hidden in a mount namespace. These
 * children report through their exit status, 1 for true and 0 for false, with 2 marking failed
 * setup where setup can fail. SmallTmpfs needs root to mount a size-limited tmpfs over its
 * folder_, and records in why_ whatever stopped it.
 */
#include "tests/runtime/support/TempFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <iterator>
#include <sched.h>
#include <stdexcept>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

TempFolder::TempFolder() {
    // mkdtemp replaces the trailing XXXXXX in place, so the edited buffer becomes the folder's
    // path.
    std::string templ = (std::filesystem::temp_directory_path() / "lapwren-test-XXXXXX").string();
    if (mkdtemp(templ.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = templ;
}

TempFolder::~TempFolder() {
    // Every filesystem call here takes ec, so failures are ignored rather than thrown.
    std::error_code ec;
    // Folders a test made read-only must become writable again to be removed.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ec);
    for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ec)) {
        // Symlinks are skipped because permissions follows links and would otherwise change a
        // folder outside the tree.
        if (entry.is_directory(ec) && !entry.is_symlink(ec)) {
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        }
    }
    std::filesystem::remove_all(path_, ec);
}

// Joins the sorted names of the top-level entries with single spaces, so files b and a give "a b".
// An empty or unreadable folder gives "".
std::string TempFolder::Listing() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator(path_, ec)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    std::string text;
    for (const auto& name : names) {
        text += (text.empty() ? "" : " ") + name;
    }
    return text;
}

std::string ReadBytes(const std::string& fileName) {
    // A file that cannot be opened yields an empty string.
    std::ifstream in(fileName, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& fileName, const std::string& bytes) {
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

mode_t ModeOf(const std::string& fileName) {
    struct stat st {};
    if (stat(fileName.c_str(), &st) != 0) {
        return 0;
    }
    // Keeps the permission, setuid, setgid and sticky bits and drops the file type. A failed stat
    // gives 0.
    return st.st_mode & 07777;
}

ino_t InodeOf(const std::string& fileName) {
    struct stat st {};
    return stat(fileName.c_str(), &st) == 0 ? st.st_ino : 0;
}

uid_t OwnerOf(const std::string& fileName) {
    struct stat st {};
    // A failed stat gives -1 cast to uid_t, which no real owner is expected to have.
    return stat(fileName.c_str(), &st) == 0 ? st.st_uid : static_cast<uid_t>(-1);
}

gid_t GroupOf(const std::string& fileName) {
    struct stat st {};
    return stat(fileName.c_str(), &st) == 0 ? st.st_gid : static_cast<gid_t>(-1);
}

mode_t CurrentUmask() {
    // The mask can only be read by setting it, so 022 is set briefly and the old mask is put back
    // at once.
    mode_t mask = umask(022);
    umask(mask);
    return mask;
}

bool RunUnprivileged(const std::function<bool()>& code) {
    if (geteuid() != 0) {
        // Only root has privileges to drop, so any other user runs the code in this process.
        return code();
    }
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        // Root's own groups go too, or the child could still write what they may write.
        if (setgroups(0, nullptr) != 0 || setgid(kNoGroup) != 0 || setuid(kNobody) != 0) {
            _exit(2);
        }
        // _exit keeps the child from running atexit handlers or flushing state it copied from the
        // parent.
        _exit(code() ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Exit status 2 means the drop to nobody failed, and a signal means the code crashed. Both
    // throw instead of counting as false.
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 2) {
        throw std::runtime_error("the unprivileged child failed");
    }
    return WEXITSTATUS(status) == 1;
}

std::optional<bool> RunWithDeadline(unsigned seconds, const std::function<bool()>& code) {
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        // SIGALRM kills the child by default, so an overrun ends without a normal exit and gives
        // nullopt, as a crash does.
        alarm(seconds);
        _exit(code() ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status)) {
        return std::nullopt;
    }
    return WEXITSTATUS(status) == 1;
}

namespace {

bool WriteWhole(const std::string& fileName, const std::string& text) {
    // There is no O_CREAT, so the file must already exist, and one write must take the whole text.
    const int fd = open(fileName.c_str(), O_WRONLY | O_CLOEXEC);
    const bool ok = fd >= 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (fd >= 0) {
        close(fd);
    }
    return ok;
}

// Hides /proc from this process, which must have no other thread; the reason where it cannot.
std::string HideProc() {
    if (access("/proc/self", F_OK) != 0) {
        return ""; // not there to begin with
    }
    // Root can make a mount namespace directly. Any other user first needs a user namespace that
    // maps its own uid and gid to themselves, one id each. setgroups is denied before gid_map is
    // written, because the kernel refuses an unprivileged gid_map otherwise.
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (uid == 0) {
        if (unshare(CLONE_NEWNS) != 0) {
            return std::string("cannot make a mount namespace: ") + std::strerror(errno);
        }
    } else if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        return std::string("cannot make a user and mount namespace: ") + std::strerror(errno);
    } else if (!WriteWhole("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
               !WriteWhole("/proc/self/setgroups", "deny") ||
               !WriteWhole("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1")) {
        return "cannot map the user into its namespace";
    }
    // Private first: the tmpfs must not reach the /proc of any other namespace (in a chroot the
    // /proc is often a bind of the machine's).
    if (mount(nullptr, "/proc", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return std::string("cannot keep a mount on /proc to the test: ") + std::strerror(errno);
    }
    // An empty tmpfs laid over /proc makes /proc/self stop resolving, which the final access check
    // confirms.
    if (mount("tmpfs", "/proc", "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, "size=16k,mode=0555") != 0) {
        return std::string("cannot mount a tmpfs over /proc: ") + std::strerror(errno);
    }
    return access("/proc/self", F_OK) == 0 ? "/proc is still there" : "";
}

} // namespace

std::optional<bool> RunWithoutProc(const std::function<bool()>& code, std::string& why) {
    int reason[2];
    // The pipe carries HideProc's failure text from child to parent. O_CLOEXEC keeps it out of
    // anything the code execs.
    if (pipe2(reason, O_CLOEXEC) != 0) {
        why = "no pipe";
        return std::nullopt;
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(reason[0]);
        const std::string failure = HideProc();
        if (!failure.empty()) {
            (void)!write(reason[1], failure.data(), failure.size());
            _exit(2);
        }
        _exit(code() ? 1 : 0);
    }
    close(reason[1]);
    char text[256];
    // The parent closed its write end, so this read returns either the child's reason or 0 when
    // the child exits. A failed fork skips the read and throws below.
    const ssize_t n = child < 0 ? -1 : read(reason[0], text, sizeof text);
    close(reason[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        throw std::runtime_error("the child without /proc failed");
    }
    if (WEXITSTATUS(status) == 2) {
        // Only the first 256 bytes of a reason are kept, and an empty pipe falls back to a generic
        // reason.
        why = n > 0 ? std::string(text, static_cast<size_t>(n)) : "cannot hide /proc";
        return std::nullopt;
    }
    return WEXITSTATUS(status) == 1;
}

SmallTmpfs::SmallTmpfs(const std::string& size) {
    if (geteuid() != 0) {
        why_ = "needs root, to mount a small tmpfs";
        return;
    }
    // Once per process: mounts made from here on stay in this process and vanish with it.
    static const int privateMounts = [] {
        // The static initializer runs once, and every later instance reuses its errno. Making /
        // private keeps the tmpfs from propagating to the mount namespace this process left.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            return errno;
        }
        return 0;
    }();
    if (privateMounts != 0) {
        why_ = std::string("cannot keep the test's mounts to itself (in a chroot?): ") +
               std::strerror(privateMounts);
        return;
    }
    // A size of "64k", for example, gives the options "size=64k,mode=0755".
    const std::string options = "size=" + size + ",mode=0755";
    if (mount("tmpfs", folder_.Path().c_str(), "tmpfs", 0, options.c_str()) != 0) {
        why_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
        return;
    }
    mounted_ = true;
}

SmallTmpfs::~SmallTmpfs() {
    if (mounted_) {
        // MNT_DETACH unmounts even while files are still open. This body runs before folder_ is
        // destroyed, so the folder is removed only after the mount is gone.
        umount2(folder_.Path().c_str(), MNT_DETACH);
    }
}

void SmallTmpfs::Fill() const {
    int fd = open((*this / ".filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        throw std::runtime_error("cannot create the filler file");
    }
    const std::string block(4096, 'f');
    // Writes 4096-byte blocks until write returns 0 or -1, normally because the tmpfs is full.
    // .filler is left in place so later writes find no space.
    while (write(fd, block.data(), block.size()) > 0) {
    }
    close(fd);
}
