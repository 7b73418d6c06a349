// The kernel's share of a room relay: the same traffic as wreckvale-roomload
// (R rooms of C clients, each sending M datagrams a second of B bytes that go
// to the C-1 others of its room) through a relay of bare UDP with no protocol
// at all: one socket, a loop that sleeps a tick, reads every datagram that
// came (one recvfrom each) and sends each on to the room-mates (one sendto
// each), as ENet does for a message that fills a datagram of its own. What
// this relay spends per delivery is what any one-datagram-per-delivery
// server spends in the kernel on this machine, before acknowledgements; its
// deliveries per CPU-second are the ceiling for the room server at this load.
//   taskset -c 10-13 build/bench/room_udp_floor --relay-cpu 10 [--rooms R] [--clients C]
//       [--rate M] [--bytes B] [--seconds S] [--tick-ms T] [--threads K]
// The clients' threads run on the other processors of the taskset.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sched.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Settings of a run. The defaults make 200 clients sending 4000 datagrams a second, each going to
// 3 others, so 12000 deliveries a second. A negative relayCpu leaves the relay thread unpinned.
struct Options {
  int rooms = 50, clients = 4, rate = 20, bytes = 60, threads = 3, relayCpu = -1;
  double seconds = 10, tickMs = 0.5;
};

// Counts the calling thread only, so it has to be called on the relay thread itself; the clients'
// work then stays out of the figure.
double threadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// The port is left at zero, so the kernel picks a free one, which portOf reads back. Being
// non-blocking, the socket returns an error once it is empty, and that is what ends the read
// loops. The 4 MiB receive buffer is a request the kernel may cap.
int udpSocket() {
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    std::perror("room_udp_floor: socket");
    std::exit(1);
  }
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  int size = 4 << 20;
  setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
  return fd;
}

uint16_t portOf(int fd) {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  return ntohs(a.sin_port);
}

// Applies to the calling thread, so each thread pins itself at its start.
void pinTo(const std::vector<int>& cpus) {
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int c : cpus) CPU_SET(c, &set);
  pthread_setaffinity_np(pthread_self(), sizeof set, &set);
}

// g_measure brackets the window that is counted, g_stop ends the thread loops; traffic flows
// before and after the window too.
std::atomic<bool> g_stop{false}, g_measure{false};

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the following argument and moves i past it. A missing value reads as "0", so a
    // trailing --rooms is turned down by the range check below.
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : "0"; };
    if (a == "--rooms") o.rooms = std::atoi(next());
    else if (a == "--clients") o.clients = std::atoi(next());
    else if (a == "--rate") o.rate = std::atoi(next());
    else if (a == "--bytes") o.bytes = std::atoi(next());
    else if (a == "--seconds") o.seconds = std::atof(next());
    else if (a == "--tick-ms") o.tickMs = std::atof(next());
    else if (a == "--threads") o.threads = std::atoi(next());
    else if (a == "--relay-cpu") o.relayCpu = std::atoi(next());
    else {
      std::fprintf(stderr, "usage: room_udp_floor [--rooms R] [--clients C] [--rate M] [--bytes B] [--seconds S]"
                           " [--tick-ms T] [--threads K] [--relay-cpu N]\n");
      return 2;
    }
  }
  // With two clients a room, every datagram has at least one receiver. The 1200 limit keeps a
  // payload well within the 2048-byte buffers, so none is cut short.
  if (o.rooms < 1 || o.clients < 2 || o.rate < 1 || o.bytes < 1 || o.bytes > 1200 || o.threads < 1) {
    std::fprintf(stderr, "room_udp_floor: rooms >= 1, clients >= 2, rate >= 1, bytes 1..1200, threads >= 1\n");
    return 2;
  }
  std::vector<int> others;
  cpu_set_t allowed;
  // The processors the process was given, less the relay's, are left for the client threads.
  sched_getaffinity(0, sizeof allowed, &allowed);
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &allowed) && c != o.relayCpu) others.push_back(c);

  const int n = o.rooms * o.clients;
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  // One socket per client plus 64 spare descriptors. The soft limit is never lowered nor raised
  // past the hard one: 200 clients ask for 264 and leave a limit of 1024 alone, 2000 clients raise
  // it to 2064.
  files.rlim_cur = std::max<rlim_t>(files.rlim_cur, std::min<rlim_t>(files.rlim_max, static_cast<rlim_t>(n) + 64));
  setrlimit(RLIMIT_NOFILE, &files);
  int relay = udpSocket();
  sockaddr_in relayAddr{};
  relayAddr.sin_family = AF_INET;
  relayAddr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  relayAddr.sin_port = htons(portOf(relay));
  std::vector<int> sockets(static_cast<size_t>(n));
  std::vector<sockaddr_in> addrOf(static_cast<size_t>(n));
  // Finds the sender by its port with one lookup; -1 marks a port that is no client's. It is
  // filled before the threads start and only read afterwards, so it needs no lock.
  std::vector<int> indexOfPort(65536, -1);
  for (int i = 0; i < n; ++i) {
    sockets[static_cast<size_t>(i)] = udpSocket();
    uint16_t p = portOf(sockets[static_cast<size_t>(i)]);
    indexOfPort[p] = i;
    addrOf[static_cast<size_t>(i)] = relayAddr;
    addrOf[static_cast<size_t>(i)].sin_port = htons(p);
  }

  // Once connected, a client can use plain send and recv, and the kernel passes it only datagrams
  // from the relay's address.
  for (int i = 0; i < n; ++i) connect(sockets[static_cast<size_t>(i)], reinterpret_cast<sockaddr*>(&relayAddr), sizeof relayAddr);

  // Plain variables, written only by the relay thread; main reads them after joining it.
  uint64_t relayed = 0;
  double relayCpu = 0;
  std::thread relayThread([&] {
    if (o.relayCpu >= 0) pinTo({o.relayCpu});
    std::vector<uint8_t> buf(2048);
    auto tick = std::chrono::duration<double>(o.tickMs / 1000.0);
    bool measuring = false;
    double cpu0 = 0;
    while (!g_stop.load()) {
      // The relay follows the flag once a tick and reads its own CPU clock at both edges of the
      // window.
      if (g_measure.load() != measuring) {
        measuring = !measuring;
        if (measuring) cpu0 = threadCpuSeconds();
        else relayCpu = threadCpuSeconds() - cpu0;
      }
      std::this_thread::sleep_for(tick);
      // The cap makes the relay return to the two flags even when datagrams arrive as fast as it
      // reads them.
      for (int budget = 4096; budget > 0; --budget) {
        sockaddr_in from{};
        socklen_t len = sizeof from;
        ssize_t got = recvfrom(relay, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
        if (got <= 0) break;
        int who = indexOfPort[ntohs(from.sin_port)];
        if (who < 0) continue;
        // Clients of a room have consecutive indices. With 4 to a room, sender 6 gives first = 4,
        // and the datagram goes to 4, 5 and 7.
        int first = who - who % o.clients;
        for (int k = first; k < first + o.clients; ++k) {
          if (k == who) continue;
          const sockaddr_in& to = addrOf[static_cast<size_t>(k)];
          // Outside the window the datagram is still sent, only not counted, so the load is the
          // same before and during the measurement.
          if (sendto(relay, buf.data(), static_cast<size_t>(got), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) > 0 &&
              measuring)
            ++relayed;
        }
      }
    }
    // Covers a stop that arrives before the relay has seen g_measure fall, as with a tick longer
    // than main's 50 ms pause; the CPU time would otherwise stay 0.
    if (measuring) relayCpu = threadCpuSeconds() - cpu0;
  });

  std::atomic<uint64_t> received{0};
  std::vector<std::thread> clients;
  for (int t = 0; t < o.threads; ++t) {
    clients.emplace_back([&, t] {
      if (!others.empty()) pinTo(others);
      int ep = epoll_create1(0);
      std::vector<int> mine;
      // Clients are dealt out in turn: 200 over 3 threads make 67, 67 and 66. A socket is
      // therefore read and written by one thread only.
      for (int i = t; i < n; i += o.threads) {
        mine.push_back(i);
        epoll_event e{};
        e.events = EPOLLIN;
        e.data.u32 = static_cast<uint32_t>(i);
        epoll_ctl(ep, EPOLL_CTL_ADD, sockets[static_cast<size_t>(i)], &e);
      }
      std::vector<uint8_t> payload(static_cast<size_t>(o.bytes), 7), buf(2048);
      using Clock = std::chrono::steady_clock;
      auto start = Clock::now();
      double period = 1.0 / o.rate;
      std::vector<double> due(mine.size());
      // First sends are spread over one period so that they do not come in a burst: 67 clients at
      // 20 a second start about 0.75 ms apart.
      for (size_t k = 0; k < mine.size(); ++k) due[k] = period * static_cast<double>(k) / static_cast<double>(mine.size());
      std::vector<epoll_event> events(256);
      uint64_t got = 0;
      while (!g_stop.load()) {
        double now = std::chrono::duration<double>(Clock::now() - start).count();
        double next = now + 0.001;
        for (size_t k = 0; k < mine.size(); ++k) {
          // A late client skips the sends it missed and sends once. Due at 0.10 with a period of
          // 0.05, at 0.21 it sends one datagram and is next due at 0.25.
          if (due[k] <= now) {
            while (due[k] <= now) due[k] += period;
            send(sockets[static_cast<size_t>(mine[k])], payload.data(), payload.size(), 0);
          }
          next = std::min(next, due[k]);
        }
        // The wait is at most about 1 ms, and the cast rounds a shorter one down to 0, so the
        // thread polls rather than oversleeps a send.
        int waitMs = static_cast<int>((next - now) * 1000.0);
        int ready = epoll_wait(ep, events.data(), static_cast<int>(events.size()), std::max(0, waitMs));
        for (int r = 0; r < ready; ++r) {
          // The event carries the client's index, not the descriptor. The socket is then read
          // until empty.
          int fd = sockets[events[static_cast<size_t>(r)].data.u32];
          while (recv(fd, buf.data(), buf.size(), 0) > 0) ++got;
        }
      }
      received += got;
      close(ep);
    });
  }

  // Lets the threads start and the staggered sends settle before anything is counted.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  g_measure = true;
  std::this_thread::sleep_for(std::chrono::duration<double>(o.seconds));
  g_measure = false;
  // Gives the relay time to see the window close and take its CPU reading before it is told to
  // stop.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  g_stop = true;
  // The sockets may be closed only after all threads that use them have ended.
  relayThread.join();
  for (auto& c : clients) c.join();
  for (int fd : sockets) close(fd);
  close(relay);
  // The offered figure is what full delivery would be, 10 * 200 * 20 * 3 = 120000 by default; a
  // lower relayed count shows a shortfall. The last two figures are reciprocals: 120000 deliveries
  // in 0.6 s of CPU are 200000 per CPU-second, or 5 us each. Both print 0 when there is nothing to
  // divide by.
  std::printf("udp-floor: rooms %d clients %d rate %d bytes %d tick %g ms: relayed %llu (offered %llu) in %g s, "
              "relay CPU %.3f s: %.0f delivered per CPU-second, %.2f us per delivery\n",
              o.rooms, o.clients, o.rate, o.bytes, o.tickMs, static_cast<unsigned long long>(relayed),
              static_cast<unsigned long long>(o.seconds * n * o.rate * (o.clients - 1)), o.seconds, relayCpu,
              relayCpu > 0 ? static_cast<double>(relayed) / relayCpu : 0.0,
              relayed ? relayCpu * 1e6 / static_cast<double>(relayed) : 0.0);
  return 0;
}
