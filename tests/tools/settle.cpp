// settle: waits until processes are idle, for X tests: each one sleeps in
// poll, select or epoll with no unread input on its sockets, twice in a row
// 20 ms apart without having woken in between. Given the program under test
// and its X server, it tells that the input sent so far has been handled
// and what the program drew has reached the screen.
//
//   settle SECONDS PID...
//
// Exit status: 0 idle, 1 still busy after SECONDS, 2 a process has ended
// (or is a zombie) or the kernel's socket table cannot be read.
#include <dirent.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/unix_diag.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

enum class Probe { idle_now, busy, gone };

const std::set<long> k_waiting_calls = {
    7,   // poll
    23,  // select
    232, // epoll_wait
    270, // pselect6
    271, // ppoll
    281, // epoll_pwait
    441, // epoll_pwait2
};

bool read_file(const std::string &path, std::string &text)
{
    std::ifstream in(path);
    if (!in)
        return false;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

// Sleeping (state S) in one of the waiting system calls.
Probe blocked_state(pid_t pid)
{
    std::string stat;
    std::string call;
    const std::string dir = "/proc/" + std::to_string(pid);
    if (!read_file(dir + "/stat", stat) || !read_file(dir + "/syscall", call))
        return Probe::gone;
    const auto close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size())
        return Probe::gone;
    const char state = stat[close + 2];
    if (state == 'Z' || state == 'X')
        return Probe::gone;
    if (state != 'S')
        return Probe::busy;
    char *end = nullptr;
    const long number = std::strtol(call.c_str(), &end, 10);
    if (end == call.c_str() || k_waiting_calls.count(number) == 0)
        return Probe::busy;
    return Probe::idle_now;
}

long voluntary_switches(pid_t pid)
{
    std::string status;
    if (!read_file("/proc/" + std::to_string(pid) + "/status", status))
        return -1;
    const char *key = "voluntary_ctxt_switches:";
    const auto at = status.find(key);
    return at == std::string::npos ? -1 : std::strtol(status.c_str() + at + std::strlen(key), nullptr, 10);
}

std::set<unsigned> socket_inodes(pid_t pid)
{
    std::set<unsigned> inodes;
    const std::string dir = "/proc/" + std::to_string(pid) + "/fd";
    DIR *fds = opendir(dir.c_str());
    if (fds == nullptr)
        return inodes;
    while (const dirent *entry = readdir(fds)) {
        struct stat info {};
        if (entry->d_name[0] != '.' && stat((dir + "/" + entry->d_name).c_str(), &info) == 0 &&
            S_ISSOCK(info.st_mode))
            inodes.insert(static_cast<unsigned>(info.st_ino));
    }
    closedir(fds);
    return inodes;
}

// The inodes of the system's Unix sockets that hold unread bytes (for a
// listening socket: connections not yet accepted), from the kernel's
// socket diagnostics; false when they cannot be read.
bool unix_sockets_with_input(std::set<unsigned> &with_input)
{
    const int sock = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (sock < 0)
        return false;
    struct {
        nlmsghdr header;
        unix_diag_req request;
    } ask{};
    ask.header.nlmsg_len = sizeof ask;
    ask.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    ask.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    ask.request.sdiag_family = AF_UNIX;
    ask.request.udiag_states = ~0U;
    ask.request.udiag_show = UDIAG_SHOW_RQLEN;
    if (send(sock, &ask, sizeof ask, 0) != static_cast<ssize_t>(sizeof ask)) {
        close(sock);
        return false;
    }
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t got = recv(sock, buffer.data(), buffer.size(), 0);
        if (got <= 0) {
            close(sock);
            return false;
        }
        int left = static_cast<int>(got);
        for (auto *msg = reinterpret_cast<nlmsghdr *>(buffer.data()); NLMSG_OK(msg, left);
             msg = NLMSG_NEXT(msg, left)) {
            if (msg->nlmsg_type == NLMSG_DONE) {
                close(sock);
                return true;
            }
            if (msg->nlmsg_type == NLMSG_ERROR) {
                close(sock);
                return false;
            }
            const auto *diag = static_cast<const unix_diag_msg *>(NLMSG_DATA(msg));
            int attr_left = static_cast<int>(msg->nlmsg_len - NLMSG_LENGTH(sizeof *diag));
            for (auto *attr = reinterpret_cast<const rtattr *>(diag + 1); RTA_OK(attr, attr_left);
                 attr = RTA_NEXT(attr, attr_left)) {
                if (attr->rta_type != UNIX_DIAG_RQLEN)
                    continue;
                const auto *queues = static_cast<const unix_diag_rqlen *>(RTA_DATA(attr));
                if (queues->udiag_rqueue != 0)
                    with_input.insert(diag->udiag_ino);
            }
        }
    }
}

// Every process blocked with nothing to read; switches gets their counts.
Probe all_blocked(const std::vector<pid_t> &pids, std::vector<long> &switches)
{
    std::set<unsigned> with_input;
    if (!unix_sockets_with_input(with_input))
        return Probe::gone;
    switches.clear();
    for (const pid_t pid : pids) {
        const Probe state = blocked_state(pid);
        if (state != Probe::idle_now)
            return state;
        for (const unsigned inode : socket_inodes(pid))
            if (with_input.count(inode) != 0)
                return Probe::busy;
        switches.push_back(voluntary_switches(pid));
    }
    return Probe::idle_now;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fputs("usage: settle SECONDS PID...\n", stderr);
        return 2;
    }
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::duration<double>(std::atof(argv[1]));
    std::vector<pid_t> pids;
    for (int i = 2; i < argc; ++i)
        pids.push_back(static_cast<pid_t>(std::atol(argv[i])));

    std::vector<long> before;
    std::vector<long> after;
    while (clock::now() < deadline) {
        Probe first = all_blocked(pids, before);
        if (first == Probe::gone)
            return 2;
        if (first == Probe::idle_now) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const Probe second = all_blocked(pids, after);
            if (second == Probe::gone)
                return 2;
            if (second == Probe::idle_now && before == after)
                return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 1;
}
