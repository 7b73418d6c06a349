// wreckvale-roomload: load for a room server, made with the room client.
//
// Default mode: R rooms of C clients; each client sends M messages a second of
// B bytes to the others of its room through the server, for S seconds, then
// the tool waits a moment for what is still on the way and ends with one line:
//   roomload: rooms R clients C rate M bytes B seconds S: sent X delivered Y lost Z p50 A ms p99 P ms
// (delivered counts each copy that reached a room-mate; lost = X * (C - 1) - Y).
//
// --churn: R x C clients join rooms, leave them, and drop without leaving (as
// a crashed game would) at random for S seconds; then the tool waits until the
// server must have noticed every drop and reports failures, the rooms left
// behind and the server's memory (both read from its --metrics page).
#include <sys/epoll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <csignal>
#include <functional>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <random>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <vector>

#include "core/Log.h"
#include "rooms/RoomClient.h"

namespace {

using Clock = std::chrono::steady_clock;

// The form of the result line is written out here, in the heading above and in the printf of
// runMessages; a change to one needs the other two. --churn and --trial end with result lines of
// their own.
const char* kUsage =
    "usage: wreckvale-roomload --server HOST:PORT [options]\n"
    "  --server HOST:PORT   the room server's lobby tier (required)\n"
    "  --rooms R            rooms (default 50)\n"
    "  --clients C          clients per room, 1..16 (default 4; --trial: clients in all)\n"
    "  --rate M             messages per second per client (default 20)\n"
    "  --bytes B            bytes per message, at least 12 (default 60)\n"
    "  --seconds S          how long to send (default 10)\n"
    "  --unreliable         send on the unreliable channel (default: reliable, as remote calls go)\n"
    "  --threads T          client threads (default: the processor count less one, 1..16)\n"
    "  --app-version V      the version the server serves (default 1)\n"
    "  --server-pid PID     also report the server's CPU time and deliveries per CPU-second\n"
    "  --churn              join, leave and drop at random instead (see below)\n"
    "  --metrics HOST:PORT  the server's metrics page (needed by --churn for rooms and memory)\n"
    "  --seed N             random seed (default 1)\n"
    "  --trial              the cluster trial: --clients clients keep making and joining rooms while\n"
    "                       --rooms rooms are held throughout; with --kill-pid PID --kill-after S\n"
    "                       --kill-address HOST:PORT that game server is killed S seconds in\n"
    "  --help               show this text\n"
    "The last line: roomload: rooms R clients C rate M bytes B seconds S: sent X delivered Y lost Z p50 A ms p99 P ms\n";

// Filled by main and read-only afterwards, which is why the worker threads can share one copy by
// reference. A threads value of 0 means not given and is replaced before a mode starts; a pid of
// -1 means there is no process to measure or kill.
struct Options {
  std::string server, metrics, appVersion = "1", killAddress;
  bool trial = false;
  long killPid = -1;
  double killAfter = 5;
  int rooms = 50, clients = 4, rate = 20, bytes = 60, threads = 0;
  double seconds = 10;
  bool reliable = true, churn = false;
  long serverPid = -1;
  uint32_t seed = 1;
};

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Latency histogram: 10 us buckets up to 100 ms, then one overflow bucket.
struct Histogram {
  static constexpr int kBuckets = 10000;
  std::vector<uint64_t> counts = std::vector<uint64_t>(kBuckets + 1, 0);
  uint64_t total = 0;
  void Add(double ms) {
    // One bucket is 0.01 ms: 0.237 ms gives 23.7 and lands in bucket 23. 250 ms gives 25000, which
    // the clamp puts in the overflow bucket 10000.
    int b = static_cast<int>(ms * 100.0);
    counts[static_cast<size_t>(std::clamp(b, 0, kBuckets))] += 1;
    ++total;
  }
  // Each sending thread fills a histogram of its own, so Add needs no lock; they are added up here
  // after the threads have ended. The bucket counts match because every histogram is built with
  // kBuckets + 1 entries.
  void Merge(const Histogram& o) {
    for (size_t i = 0; i < counts.size(); ++i) counts[i] += o.counts[i];
    total += o.total;
  }
  // Walks up the buckets until the running count reaches the wanted rank, then answers with the
  // middle of that bucket. With 150 samples, p99 wants rank ceil(148.5) = 149; if that falls in
  // bucket 23 the answer is 0.235 ms. A result of 100.005 ms is the overflow bucket and means 100
  // ms or more. With no samples it is 0.
  double Quantile(double q) const {
    if (!total) return 0;
    uint64_t want = static_cast<uint64_t>(std::ceil(q * static_cast<double>(total)));
    uint64_t seen = 0;
    for (size_t i = 0; i < counts.size(); ++i) {
      seen += counts[i];
      if (seen >= want) return (static_cast<double>(i) + 0.5) / 100.0;
    }
    return kBuckets / 100.0;
  }
};

// User plus system time of a process, from /proc/PID/stat, or -1 if the file can't be read or is
// too short, as when the process has gone.
double cpuSecondsOf(long pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // The second field is the command name in parentheses, which may itself hold spaces and
  // parentheses. Counting fields after the last ')' keeps such a name from shifting them.
  size_t close = s.rfind(')');
  if (close == std::string::npos) return -1;
  std::vector<std::string> fields;
  size_t i = close + 2;
  while (i < s.size()) {
    size_t sp = s.find(' ', i);
    if (sp == std::string::npos) sp = s.size();
    fields.push_back(s.substr(i, sp - i));
    i = sp + 1;
  }
  if (fields.size() < 13) return -1;
  double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
  // fields[0] is the third field of the file, so 11 and 12 are the 14th and 15th, utime and stime
  // in clock ticks. At 100 ticks a second, 250 + 50 ticks make 3 s.
  return (std::atof(fields[11].c_str()) + std::atof(fields[12].c_str())) / ticks;
}

// One GET of the metrics page; the value of `name` (first sample), or -1.
double metricValue(const std::string& hostPort, const std::string& name) {
  size_t colon = hostPort.rfind(':');
  if (colon == std::string::npos) return -1;
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(std::atoi(hostPort.c_str() + colon + 1)));
  std::string host = hostPort.substr(0, colon);
  // inet_pton reads numeric IPv4 addresses and resolves no names, so this one name is translated
  // by hand; any other host name ends in -1.
  if (host == "localhost") host = "127.0.0.1";
  if (inet_pton(AF_INET, host.c_str(), &a.sin_addr) != 1) {
    close(fd);
    return -1;
  }
  // The limit holds for each single read, not for the whole page. When it runs out the read loop
  // ends, and whatever has arrived is searched.
  timeval tv{3, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  std::string body;
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
    // HTTP/1.0 without keep-alive lets the end of the connection mark the end of the page, which
    // is what the read loop waits for.
    std::string req = "GET /metrics HTTP/1.0\r\nHost: " + host + "\r\n\r\n";
    if (write(fd, req.data(), req.size()) == static_cast<ssize_t>(req.size())) {
      char buf[8192];
      ssize_t n;
      while ((n = read(fd, buf, sizeof buf)) > 0) body.append(buf, static_cast<size_t>(n));
    }
  }
  close(fd);
  // The newline ties the name to the start of a line, which passes over the comment lines of the
  // page, and the brace ends the name, so a longer name with the same beginning does not match. A
  // line such as wv_rooms_rooms{id="a"} 12 gives 12; a sample without labels is not found.
  size_t at = body.find("\n" + name + "{");
  if (at == std::string::npos) return -1;
  size_t sp = body.find("} ", at);
  if (sp == std::string::npos) return -1;
  return std::atof(body.c_str() + sp + 2);
}

// Common to all modes, so every client uses the same server, version and timeout of 10 s.
wv::RoomClientSettings settingsFor(const Options& o) {
  wv::RoomClientSettings s;
  s.server = o.server;
  s.appVersion = o.appVersion;
  s.timeoutSeconds = 10;
  return s;
}

// ---------------------------------------------------------------- messages mode

struct Sender {
  std::unique_ptr<wv::RoomClient> client;
  // Slot 0 creates the room and the other slots join it by name.
  int room = 0, slot = 0;
  double nextSend = 0;  // seconds since the start of the sending
  uint32_t seq = 0;
  // The descriptor now registered with epoll, or -1. It is kept apart from the client's own so
  // that a change of socket can be noticed.
  int socket = -1;
};

// One per thread, written without a lock by that thread and its clients' event handlers, and read
// by runMessages after the join.
struct ThreadResult {
  uint64_t sent = 0, delivered = 0, setupFailures = 0;
  Histogram latency;
};

// The starting gate. Threads add themselves to g_ready once their setup is over, then wait for
// g_go. g_startNs must be stored before g_go, so that a thread let through reads the real start
// time.
std::atomic<int> g_ready{0};
std::atomic<bool> g_go{false};
std::atomic<int64_t> g_startNs{0};

void serviceAll(std::vector<Sender>& v) {
  for (auto& s : v) s.client->Service();
}

// Services the clients on the calling thread until done holds for all of them in the same pass, or
// the time is up. On false the clients are left as they are, and the caller decides what that
// means.
bool waitAll(std::vector<Sender>& v, const std::function<bool(Sender&)>& done, double seconds) {
  auto start = Clock::now();
  while (secondsSince(start) < seconds) {
    serviceAll(v);
    bool all = true;
    for (auto& s : v)
      if (!done(s)) all = false;
    if (all) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return false;
}

// Takes a set of whole rooms through connecting, creating, joining, sending and disconnecting, all
// on one thread. Both ends of a message are therefore clients of the same thread, and out needs no
// lock.
void runSenders(const Options& o, std::vector<int> rooms, int threadCount, ThreadResult& out) {
  std::vector<Sender> senders;
  // The process id in room and user names keeps two load tools on one server from meeting in the
  // same rooms.
  std::string tag = std::to_string(getpid());
  for (int r : rooms)
    for (int c = 0; c < o.clients; ++c) {
      Sender s;
      s.client = std::make_unique<wv::RoomClient>(settingsFor(o));
      s.client->SetNickName("load" + std::to_string(r) + "." + std::to_string(c));
      s.client->SetUserId("load-" + tag + "-" + std::to_string(r) + "-" + std::to_string(c));
      s.room = r;
      s.slot = c;
      senders.push_back(std::move(s));
    }
  auto now_ns = [] { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); };
  // Handlers are attached only after the vector is complete, because they keep a pointer to their
  // element, which growth of the vector would move.
  for (auto& s : senders) {
    s.client->SetEventHandler([&, self = &s](int, uint8_t code, std::span<const uint8_t> data, double) {
      // A load message has code 1 and at least 12 bytes: 8 for the send time and 4 for the
      // sequence number.
      if (code != 1 || data.size() < 12) return;
      int64_t sentNs = 0;
      std::memcpy(&sentNs, data.data(), 8);
      ++out.delivered;
      // Sender and receiver read the same steady clock in the same process, so the difference is
      // the one-way time with no clock matching needed. 2,500,000 ns count as 2.5 ms.
      out.latency.Add(static_cast<double>(now_ns() - sentNs) / 1e6);
      (void)self;
    });
    s.client->ConnectUsingSettings();
  }
  if (!waitAll(senders, [](Sender& s) { return s.client->isConnectedAndReady(); }, 30)) {
    // Clients that did not connect are counted and the run goes on with the rest; the count makes
    // the exit code 1 at the end.
    for (auto& s : senders) out.setupFailures += !s.client->isConnectedAndReady();
  }
  // The first of each room creates it, then the others join by name.
  for (auto& s : senders)
    if (s.slot == 0) {
      wv::RoomOptions ro;
      ro.maxPlayers = o.clients;
      s.client->CreateRoom("load-" + tag + "-" + std::to_string(s.room), ro);
    }
  waitAll(senders, [](Sender& s) { return s.slot != 0 || s.client->inRoom() || s.client->isConnectedAndReady(); }, 30);
  // A join by name needs the room to exist, so the joins are sent after the wait for the creators.
  for (auto& s : senders)
    if (s.slot != 0) s.client->JoinRoom("load-" + tag + "-" + std::to_string(s.room));
  // Each client must also see its room full. Otherwise the first messages would reach fewer than C
  // - 1 room-mates and look like losses.
  if (!waitAll(senders, [&](Sender& s) { return s.client->inRoom() && s.client->currentRoom()->playerCount() == o.clients; }, 30)) {
    for (auto& s : senders) out.setupFailures += !s.client->inRoom();
  }

  // Everybody starts together.
  g_ready.fetch_add(1);
  // Other threads may take much longer to set up, and a client that is not serviced meanwhile
  // sends no pings or acknowledgements.
  while (!g_go.load()) {
    serviceAll(senders);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const int64_t startNs = g_startNs.load();
  // Rooms are dealt out so that each thread has a different first room, which gives each thread
  // its own random sequence while the same --seed repeats the run.
  std::mt19937 rng(o.seed * 7919u + static_cast<uint32_t>(rooms.empty() ? 0 : rooms[0]));
  double period = 1.0 / o.rate;
  // Spreads the first messages over one period, 50 ms at a rate of 20, so that the clients don't
  // all send at the same instant.
  for (auto& s : senders) s.nextSend = std::uniform_real_distribution<double>(0, period)(rng);

  int ep = epoll_create1(0);
  // Registers the client's present socket and drops the one it replaces. It returns at once if
  // nothing changed, so the sweep can call it for each client. The index stored with the event
  // leads from a ready socket back to its sender.
  auto watch = [&](Sender& s, size_t index) {
    int fd = s.client->nativeSocket();
    if (fd == s.socket) return;
    if (s.socket >= 0) epoll_ctl(ep, EPOLL_CTL_DEL, s.socket, nullptr);
    s.socket = fd;
    if (fd < 0) return;
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.u64 = index;
    epoll_ctl(ep, EPOLL_CTL_ADD, fd, &e);
  };
  for (size_t i = 0; i < senders.size(); ++i) watch(senders[i], i);

  // Laid out as 8 bytes of time, 4 of sequence number, then zeros up to the chosen size. main
  // refuses sizes below 12, so the two copies below always fit.
  std::vector<uint8_t> payload(static_cast<size_t>(o.bytes), 0);
  std::vector<epoll_event> events(256);
  double sweepAt = 0;
  // Sending stops after o.seconds; one second more is spent receiving what is still on the way.
  const double sendFor = o.seconds, drainFor = o.seconds + 1.0;
  while (true) {
    double t = static_cast<double>(now_ns() - startNs) / 1e9;
    if (t >= drainFor) break;
    // Messages due.
    if (t < sendFor) {
      for (auto& s : senders) {
        // Periods missed are skipped, not made up. With a period of 0.05 s, nextSend 1.00 and t
        // 1.12, the loop below moves nextSend to 1.15 and one message goes out. A slow thread
        // therefore lowers the sent count instead of sending a burst.
        if (s.nextSend > t || !s.client->inRoom()) continue;
        while (s.nextSend <= t) s.nextSend += period;
        int64_t ns = now_ns();
        std::memcpy(payload.data(), &ns, 8);
        uint32_t seq = ++s.seq;
        std::memcpy(payload.data() + 8, &seq, 4);
        // A message the client refuses is not counted as sent, so it can't appear as lost either.
        if (s.client->RaiseEvent(1, payload, wv::RpcTarget::Others, o.reliable)) {
          ++out.sent;
          s.client->Service();  // out now
        }
      }
    }
    // What arrived.
    int n = epoll_wait(ep, events.data(), static_cast<int>(events.size()), 0);
    for (int i = 0; i < n; ++i) senders[events[i].data.u64].client->Service();
    // Now and then every client, for acknowledgements, resends and pings.
    if (t >= sweepAt) {
      // The sweep comes round about every 10 ms. It also registers sockets that have changed,
      // which epoll would otherwise not report.
      sweepAt = t + 0.01;
      for (size_t i = 0; i < senders.size(); ++i) {
        senders[i].client->Service();
        watch(senders[i], i);
      }
    }
    if (n == 0) {
      // Sleep until the next message is due or a socket wakes, 1 ms at most.
      double next = sweepAt;
      for (auto& s : senders) next = std::min(next, s.nextSend);
      // The cast cuts off fractions: 7 ms until the next event becomes a wait of 1 ms, while 0.6
      // ms becomes 0 and the loop goes round again without sleeping, which keeps send times closer
      // than a millisecond.
      int waitMs = static_cast<int>(std::clamp((next - t) * 1000.0, 0.0, 1.0));
      if (waitMs > 0) {
        n = epoll_wait(ep, events.data(), static_cast<int>(events.size()), waitMs);
        for (int i = 0; i < n; ++i) senders[events[i].data.u64].client->Service();
      }
    }
  }
  close(ep);
  // Disconnecting needs further servicing to finish, so the clients get up to 2 s for it.
  for (auto& s : senders) s.client->Disconnect();
  waitAll(senders, [](Sender& s) { return s.client->state() == wv::ClientState::Disconnected; }, 2);
  (void)threadCount;
}

// Deals the rooms to threads, opens the gate when setup is over, measures the server's CPU time
// over the sending period and adds up the results. main has already limited the threads to the
// number of rooms, so none is left without one.
int runMessages(const Options& o) {
  int threads = o.threads;
  std::vector<std::vector<int>> roomsOf(static_cast<size_t>(threads));
  // Deals rooms round robin: 5 rooms on 2 threads become 0, 2, 4 and 1, 3. A room is never split
  // between threads.
  for (int r = 0; r < o.rooms; ++r) roomsOf[static_cast<size_t>(r % threads)].push_back(r);
  // Sized in full before the threads start, since each thread holds a reference to its element.
  std::vector<ThreadResult> results(static_cast<size_t>(threads));
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back(runSenders, std::cref(o), roomsOf[static_cast<size_t>(t)], threads, std::ref(results[static_cast<size_t>(t)]));
  auto setupStart = Clock::now();
  while (g_ready.load() < threads) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The three setup waits in runSenders come to 90 s at most, so this limit allows for them with
    // some to spare.
    if (secondsSince(setupStart) > 120) break;
  }
  std::fprintf(stderr, "roomload: %d clients in %d rooms after %.1f s; sending for %.0f s\n", o.rooms * o.clients,
               o.rooms, secondsSince(setupStart), o.seconds);
  // Read after setup and just before the start, so connecting and joining don't count towards the
  // server's CPU time.
  double cpu0 = o.serverPid > 0 ? cpuSecondsOf(o.serverPid) : -1;
  g_startNs = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
  g_go = true;
  // The same length as drainFor in runSenders, so the second CPU reading is taken about when the
  // threads stop receiving.
  std::this_thread::sleep_for(std::chrono::duration<double>(o.seconds + 1.0));
  double cpu1 = o.serverPid > 0 ? cpuSecondsOf(o.serverPid) : -1;
  for (auto& th : pool) th.join();
  ThreadResult total;
  for (auto& r : results) {
    total.sent += r.sent;
    total.delivered += r.delivered;
    total.setupFailures += r.setupFailures;
    total.latency.Merge(r.latency);
  }
  // Each message should reach everyone in the room but its sender: 10,000 sent with 4 clients make
  // 30,000 expected, and 29,990 delivered leave 10 lost. The comparison below keeps the unsigned
  // subtraction from wrapping.
  uint64_t expected = total.sent * static_cast<uint64_t>(std::max(0, o.clients - 1));
  uint64_t lost = expected > total.delivered ? expected - total.delivered : 0;
  if (total.setupFailures) std::fprintf(stderr, "roomload: %llu clients did not get into their rooms\n",
                                        static_cast<unsigned long long>(total.setupFailures));
  if (cpu0 >= 0 && cpu1 >= 0) {
    double cpu = cpu1 - cpu0;
    std::fprintf(stderr, "roomload: server CPU %.2f s for %llu deliveries: %.0f delivered per CPU-second\n", cpu,
                 static_cast<unsigned long long>(total.delivered), cpu > 0 ? static_cast<double>(total.delivered) / cpu : 0.0);
  }
  std::printf("roomload: rooms %d clients %d rate %d bytes %d seconds %g: sent %llu delivered %llu lost %llu p50 %.3f ms p99 %.3f ms\n",
              o.rooms, o.clients, o.rate, o.bytes, o.seconds, static_cast<unsigned long long>(total.sent),
              static_cast<unsigned long long>(total.delivered), static_cast<unsigned long long>(lost),
              total.latency.Quantile(0.5), total.latency.Quantile(0.99));
  // Lost messages are reported but don't change the exit code; clients that failed to set up do.
  return total.setupFailures ? 1 : 0;
}

// ---------------------------------------------------------------- churn mode

struct Churner {
  std::unique_ptr<wv::RoomClient> client;
  double actAt = 0;        // when the next step is due (seconds since start)
  double since = -1;       // in a transition (connecting, joining, leaving) since
  double stayUntil = -1;   // in a room until
};

// joins, creates and connects count requests the client accepted, not rooms entered or connections
// made.
struct ChurnResult {
  uint64_t joins = 0, creates = 0, leaves = 0, drops = 0, failures = 0, connects = 0;
};

// Runs count clients as small state machines on one thread: each pass services a client, looks at
// its state and takes the next random step if it is due.
void runChurners(const Options& o, int count, int threadIndex, ChurnResult& out, std::mutex& printMutex) {
  std::mt19937 rng(o.seed * 104729u + static_cast<uint32_t>(threadIndex));
  std::uniform_real_distribution<double> u(0, 1);
  std::vector<Churner> cs(static_cast<size_t>(count));
  std::string tag = std::to_string(getpid()) + "-" + std::to_string(threadIndex);
  // Used for both user ids and room names. With the process id and thread index in tag, neither
  // repeats within a run.
  int serial = 0;
  // Replaces the client inside its Churner, with a new user id. The Churner itself stays where it
  // is, so pointers to it remain good.
  auto fresh = [&](Churner& c) {
    c.client = std::make_unique<wv::RoomClient>(settingsFor(o));
    c.client->SetNickName("churn");
    c.client->SetUserId("churn-" + tag + "-" + std::to_string(serial++));
  };
  for (auto& c : cs) {
    fresh(c);
    // The first connections are spread over 2 s instead of arriving together.
    c.actAt = u(rng) * 2.0;
  }
  auto start = Clock::now();
  // The counter belongs to this thread; the lock is there for stderr, which all churn threads and
  // the memory sampler share.
  auto fail = [&](const char* what) {
    ++out.failures;
    std::lock_guard lock(printMutex);
    std::fprintf(stderr, "roomload: churn failure: %s\n", what);
  };
  struct Listener : wv::RoomCallbacks {
    Churner* c = nullptr;
    ChurnResult* out = nullptr;
    std::function<void(const char*)> fail;
    std::function<void()> createInstead;
    // Finding no open room is a normal result and not a failure. Other codes are counted, but in
    // both cases the client goes on to create a room.
    void OnJoinRandomFailed(wv::ErrorCode code, const std::string&) override {
      if (code != wv::ErrorCode::NoMatchFound) fail("random join");
      createInstead();
    }
    void OnCreateRoomFailed(wv::ErrorCode code, const std::string&) override {
      if (code != wv::ErrorCode::RoomNameTaken) fail("create");
    }
    // A disconnect the tool asked for is expected; other causes count as failures under their own
    // name.
    void OnDisconnected(wv::DisconnectCause cause) override {
      if (cause != wv::DisconnectCause::DisconnectByClient) fail(wv::DisconnectCauseName(cause));
    }
  };
  // Entry i belongs to cs[i], which the drop step relies on. The listeners are held by pointer so
  // that their addresses stay fixed while the vector grows.
  std::vector<std::unique_ptr<Listener>> listeners;
  auto listen = [&](Churner& c) {
    auto l = std::make_unique<Listener>();
    l->c = &c;
    l->out = &out;
    l->fail = fail;
    // Keeps a pointer to the Churner and looks up its client when called, because a drop puts a
    // new client in its place.
    l->createInstead = [&, cp = &c] {
      wv::RoomOptions ro;
      ro.maxPlayers = o.clients;
      // The property is also listed for the lobby, so that the random joins below, which ask for
      // gameType 1, can match on it.
      ro.customRoomProperties.Set("gameType", 1);
      ro.customRoomPropertiesForLobby = {"gameType"};
      if (cp->client->CreateRoom("churn-" + tag + "-" + std::to_string(serial++), ro)) ++out.creates;
    };
    c.client->AddCallbackTarget(l.get());
    listeners.push_back(std::move(l));
  };
  for (auto& c : cs) listen(c);

  while (secondsSince(start) < o.seconds) {
    double t = secondsSince(start);
    for (size_t i = 0; i < cs.size(); ++i) {
      Churner& c = cs[i];
      c.client->Service();
      auto st = c.client->state();
      // In these three states the next move is the tool's. Any other state is a transition under
      // way, which gets timed.
      bool settled = st == wv::ClientState::Disconnected || st == wv::ClientState::ConnectedToMaster ||
                     st == wv::ClientState::Joined;
      if (!settled) {
        // Connecting, joining or leaving: it must not hang.
        if (c.since < 0) {
          c.since = t;
        } else if (t - c.since > 15) {
          // A transition of more than 15 s counts as a failure, and the connection is given up so
          // that the client can start again. The timer is cleared, so whatever follows gets a full
          // 15 s.
          fail(wv::ClientStateName(st));
          c.client->AbandonConnection();
          c.since = -1;
        }
        continue;
      }
      c.since = -1;
      if (t < c.actAt) continue;
      if (st == wv::ClientState::Disconnected) {
        if (c.client->ConnectUsingSettings()) ++out.connects;
        // Also holds off the next connection attempt for 0.2 s if this one leaves the client
        // disconnected.
        c.actAt = t + 0.2;
      } else if (st == wv::ClientState::ConnectedToMaster) {
        // One step in ten closes the connection properly and stays away for 0.5 to 1.5 s; the
        // others look for a room.
        if (u(rng) < 0.1) {
          c.client->Disconnect();
          c.actAt = t + 0.5 + u(rng);
        } else if (c.client->JoinRandomRoom({{"gameType", 1}}, o.clients)) {
          ++out.joins;  // a failure creates a room instead
        }
      } else {
        // In a room for 1 to 6 seconds, then leave (mostly) or drop without a word.
        if (c.stayUntil < 0) {
          c.stayUntil = t + 1.0 + 5.0 * u(rng);
          continue;
        }
        if (t < c.stayUntil) continue;
        c.stayUntil = -1;
        // A quarter of the stays end in a drop, the rest in a normal leave.
        if (u(rng) < 0.25) {
          c.client->AbandonConnection();
          ++out.drops;
          // The listener must come off the old client before fresh destroys that client, and then
          // go onto the new one. The new user id makes it a different player from the one the
          // server may still be holding.
          c.client->RemoveCallbackTarget(listeners[i].get());
          fresh(c);
          c.client->AddCallbackTarget(listeners[i].get());
          c.actAt = t + u(rng);
        } else {
          c.client->LeaveRoom();
          ++out.leaves;
          c.actAt = t + 0.3 + u(rng);
        }
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  for (auto& c : cs) c.client->Disconnect();
  auto end = Clock::now();
  while (secondsSince(end) < 2) {
    for (auto& c : cs) c.client->Service();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // The listeners are declared after the clients and so are destroyed first. Without this the
  // clients would be left pointing at them.
  for (size_t i = 0; i < cs.size(); ++i) cs[i].client->RemoveCallbackTarget(listeners[i].get());
}

// Splits the clients over the threads, samples the server's memory meanwhile, then watches the
// metrics page until the server is empty or 20 s have passed.
int runChurn(const Options& o) {
  int total = o.rooms * o.clients;
  std::fprintf(stderr, "roomload: churn of %d clients for %.0f s\n", total, o.seconds);
  // Read before any client connects, as the starting point for comparison; -1 stands for no
  // metrics page or a failed reading.
  double mem0 = o.metrics.empty() ? -1 : metricValue(o.metrics, "wv_rooms_resident_bytes");
  std::vector<ChurnResult> results(static_cast<size_t>(o.threads));
  std::vector<std::thread> pool;
  std::mutex printMutex;
  std::atomic<bool> done{false};
  // Written by the sampler thread alone and read after that thread is joined, so it needs no lock.
  double peak = mem0;
  std::thread sampler([&] {
    while (!done.load()) {
      // done is looked at between sleeps, so joining this thread can take about 5 s.
      std::this_thread::sleep_for(std::chrono::seconds(5));
      if (o.metrics.empty()) continue;
      double m = metricValue(o.metrics, "wv_rooms_resident_bytes");
      if (m > peak) peak = m;
      double rooms = metricValue(o.metrics, "wv_rooms_rooms"), clients = metricValue(o.metrics, "wv_rooms_clients");
      std::lock_guard lock(printMutex);
      std::fprintf(stderr, "roomload: server rooms %.0f clients %.0f memory %.1f MB\n", rooms, clients, m / 1048576.0);
    }
  });
  for (int t = 0; t < o.threads; ++t) {
    // The first threads take the remainder: 10 clients on 4 threads become 3, 3, 2 and 2.
    int share = total / o.threads + (t < total % o.threads ? 1 : 0);
    pool.emplace_back(runChurners, std::cref(o), share, t, std::ref(results[static_cast<size_t>(t)]), std::ref(printMutex));
  }
  for (auto& th : pool) th.join();
  // Dropped clients are noticed by the server's timeout (10 s by default).
  std::fprintf(stderr, "roomload: waiting for the server to time out dropped clients\n");
  // Stays -1 without --metrics. The exit code is then 1, since nothing has shown that no rooms
  // were left behind.
  double roomsLeft = -1;
  auto wait = Clock::now();
  // Twice the server's default timeout, and cut short as soon as both rooms and clients read 0.
  while (secondsSince(wait) < 20) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    if (o.metrics.empty()) continue;
    roomsLeft = metricValue(o.metrics, "wv_rooms_rooms");
    if (roomsLeft == 0 && metricValue(o.metrics, "wv_rooms_clients") == 0) break;
  }
  done = true;
  sampler.join();
  double mem1 = o.metrics.empty() ? -1 : metricValue(o.metrics, "wv_rooms_resident_bytes");
  ChurnResult sum;
  for (auto& r : results) {
    sum.joins += r.joins;
    sum.creates += r.creates;
    sum.leaves += r.leaves;
    sum.drops += r.drops;
    sum.failures += r.failures;
    sum.connects += r.connects;
  }
  std::printf("roomload churn: clients %d seconds %g: connects %llu joins %llu creates %llu leaves %llu drops %llu failures %llu "
              "rooms left %.0f server memory %.1f MB start %.1f MB peak %.1f MB end\n",
              total, o.seconds, static_cast<unsigned long long>(sum.connects),
              static_cast<unsigned long long>(sum.joins), static_cast<unsigned long long>(sum.creates),
              static_cast<unsigned long long>(sum.leaves), static_cast<unsigned long long>(sum.drops),
              static_cast<unsigned long long>(sum.failures), roomsLeft, mem0 / 1048576.0, peak / 1048576.0,
              mem1 / 1048576.0);
  return sum.failures || roomsLeft != 0 ? 1 : 0;
}


// ---------------------------------------------------------------- cluster trial

// Clients keep making and joining rooms through the lobby while rooms held
// for the whole run sit on every game server; one game server is killed
// (SIGKILL) part way. A "join outage" runs from the start of an attempt that
// fails until the same client is in a room again.
int runTrial(const Options& o) {
  // All clients of the trial are serviced from this one thread, and --threads plays no part.
  // Holders come first, then the watcher, then the clients that make and join rooms, whose loop
  // also does the kill.
  auto start = Clock::now();
  auto t = [&] { return secondsSince(start); };
  auto fresh = [&](const std::string& id) {
    auto c = std::make_unique<wv::RoomClient>(settingsFor(o));
    c->SetNickName(id);
    c->SetUserId(id);
    return c;
  };
  std::string tag = std::to_string(getpid());

  // Holders: one room each, spread over the game servers by the lobby.
  struct Holder {
    std::unique_ptr<wv::RoomClient> client;
    std::string room, server;
  };
  std::vector<Holder> holders(static_cast<size_t>(o.rooms));
  for (size_t i = 0; i < holders.size(); ++i) {
    holders[i].client = fresh("hold-" + tag + "-" + std::to_string(i));
    holders[i].room = "hold-" + tag + "-" + std::to_string(i);
    holders[i].client->ConnectUsingSettings();
  }
  auto serviceHolders = [&] {
    for (auto& h : holders) h.client->Service();
  };
  // Keeps the holders alive during every setup wait. Other clients are not serviced here, so a
  // wait for one of them must do it inside done.
  auto until = [&](const std::function<bool()>& done, double seconds) {
    auto s0 = Clock::now();
    while (secondsSince(s0) < seconds) {
      serviceHolders();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  };
  until([&] { for (auto& h : holders) if (!h.client->isConnectedAndReady()) return false; return true; }, 10);
  for (auto& h : holders) {
    wv::RoomOptions ro;
    ro.maxPlayers = 4;
    // A gameType of 2 keeps the held rooms out of reach of the random joins below, which ask for
    // 1.
    ro.customRoomProperties.Set("gameType", 2);
    ro.customRoomPropertiesForLobby = {"gameType"};
    h.client->CreateRoom(h.room, ro);
    // One at a time, so each placement sees the last one's load.
    until([&] { return h.client->inRoom(); }, 5);
    // Compared as text with --kill-address later, so that option must be written just as the
    // client reports the address.
    h.server = h.client->roomServerAddress();
  }
  std::map<std::string, int> perServer;
  for (auto& h : holders) perServer[h.server] += 1;
  for (auto& [srv, n] : perServer) std::fprintf(stderr, "cluster-trial: %d held rooms on %s\n", n, srv.c_str());

  // A watcher in the lobby sees the directory.
  auto watcher = fresh("watch-" + tag);
  // Remembers the latest word on each room name. A name never reported reads as false, that is,
  // not listed.
  struct ListWatch : wv::RoomCallbacks {
    std::map<std::string, bool> listed;
    void OnRoomListUpdate(const std::vector<wv::RoomInfo>& rooms) override {
      for (auto& r : rooms) listed[r.name] = !r.removedFromList;
    }
  } watch;
  watcher->AddCallbackTarget(&watch);
  watcher->ConnectUsingSettings();
  until([&] {
    watcher->Service();
    return watcher->isConnectedAndReady();
  }, 5);
  watcher->JoinLobby();

  // Churners.
  struct Churner {
    std::unique_ptr<wv::RoomClient> client;
    // Times in seconds, with -1 for unset. attemptAt is the start of the attempt under way,
    // outageFrom the start of the first failed attempt since the client was last in a room, and
    // nextAt the earliest time for the next step.
    double attemptAt = -1, outageFrom = -1, stayUntil = -1, nextAt = 0;
    bool failedNow = false;
  };
  // The callbacks just set flags; the trial loop acts on them on its next pass over the client.
  struct Listen : wv::RoomCallbacks {
    Churner* c = nullptr;
    bool* createNext = nullptr;
    void OnJoinRandomFailed(wv::ErrorCode code, const std::string&) override {
      if (code == wv::ErrorCode::NoMatchFound) *createNext = true;  // part of the same attempt
      else c->failedNow = true;
    }
    void OnCreateRoomFailed(wv::ErrorCode, const std::string&) override { c->failedNow = true; }
    void OnJoinRoomFailed(wv::ErrorCode, const std::string&) override { c->failedNow = true; }
    // Set for every disconnect, wanted or not. The loop counts it as a failed join only if an
    // attempt was under way.
    void OnDisconnected(wv::DisconnectCause) override { c->failedNow = true; }
  };
  int n = o.clients;
  std::vector<Churner> cs(static_cast<size_t>(n));
  std::vector<std::unique_ptr<Listen>> listens;
  std::vector<char> createNext(static_cast<size_t>(n), 0);
  std::vector<bool> createFlags(static_cast<size_t>(n), false);
  for (int i = 0; i < n; ++i) {
    cs[static_cast<size_t>(i)].client = fresh("trial-" + tag + "-" + std::to_string(i));
    auto l = std::make_unique<Listen>();
    l->c = &cs[static_cast<size_t>(i)];
    l->createNext = reinterpret_cast<bool*>(&createNext[static_cast<size_t>(i)]);
    cs[static_cast<size_t>(i)].client->AddCallbackTarget(l.get());
    listens.push_back(std::move(l));
  }
  std::mt19937 rng(o.seed);
  std::uniform_real_distribution<double> u(0, 1);
  uint64_t attempts = 0, failed = 0;
  double longest = 0;
  int serial = 0;
  bool killed = false;
  double killedAt = -1, clearedAt = -1;
  // Measured from here, so the time spent placing the held rooms takes nothing from --seconds or
  // --kill-after.
  const double trialStart = t();
  while (t() - trialStart < o.seconds) {
    double now = t();
    if (!killed && o.killPid > 0 && now - trialStart >= o.killAfter) {
      // SIGKILL can't be caught, so the server gets no chance to drain or sign off and the others
      // must notice its absence.
      kill(static_cast<pid_t>(o.killPid), SIGKILL);
      killed = true;
      killedAt = now;
      std::fprintf(stderr, "cluster-trial: killed pid %ld at %.1f s\n", o.killPid, now - trialStart);
    }
    serviceHolders();
    watcher->Service();
    // Finds the first pass after the kill in which the lobby lists none of the held rooms of the
    // killed server.
    if (killed && clearedAt < 0) {
      bool anyListed = false;
      for (auto& h : holders)
        if (h.server == o.killAddress && watch.listed[h.room]) anyListed = true;
      if (!anyListed) clearedAt = now;
    }
    for (size_t i = 0; i < cs.size(); ++i) {
      Churner& c = cs[i];
      c.client->Service();
      auto st = c.client->state();
      if (c.failedNow) {
        c.failedNow = false;
        if (c.attemptAt >= 0) {
          ++failed;
          // Later failures keep the first start. An attempt from 10.0 s that fails, a retry that
          // fails, and a room at 11.1 s make one outage of 1100 ms but two failed joins.
          if (c.outageFrom < 0) c.outageFrom = c.attemptAt;
          c.attemptAt = -1;
        }
        c.nextAt = now;  // retry at once
      }
      if (c.attemptAt >= 0 && now - c.attemptAt > 5) {  // an attempt that hangs counts as failed
        ++failed;
        if (c.outageFrom < 0) c.outageFrom = c.attemptAt;
        c.attemptAt = -1;
        // Gives the hung connection up, so that the client can begin a new attempt.
        c.client->AbandonConnection();
      }
      if (st == wv::ClientState::Joined) {
        // Being in a room closes both the attempt and any outage. The client stays 0.3 s, so that
        // it soon makes its next attempt.
        if (c.attemptAt >= 0) {
          if (c.outageFrom >= 0) longest = std::max(longest, now - c.outageFrom);
          c.outageFrom = -1;
          c.attemptAt = -1;
          c.stayUntil = now + 0.3;
        }
        if (c.stayUntil >= 0 && now >= c.stayUntil) {
          c.stayUntil = -1;
          c.client->LeaveRoom();
          c.nextAt = now + 0.1 * u(rng);
        }
        continue;
      }
      if (now < c.nextAt) continue;
      if (st == wv::ClientState::Disconnected) {
        // For a client that lost its connection the attempt starts with reconnecting, so that time
        // is part of the outage. attemptAt stays set until the client is in a room or fails, which
        // keeps one attempt from being counted twice.
        if (c.attemptAt < 0) {
          c.attemptAt = now;
          ++attempts;
        }
        c.client->ConnectUsingSettings();
        c.nextAt = now + 0.05;
      } else if (st == wv::ClientState::ConnectedToMaster) {
        if (c.attemptAt < 0) {
          c.attemptAt = now;
          ++attempts;
          // About half of the new attempts create a room and the other half look for one. A random
          // join that finds none sets this flag too, and the creation that follows belongs to the
          // same attempt.
          createNext[i] = u(rng) < 0.5;
        }
        if (createNext[i]) {
          wv::RoomOptions ro;
          ro.maxPlayers = 4;
          ro.customRoomProperties.Set("gameType", 1);
          ro.customRoomPropertiesForLobby = {"gameType"};
          c.client->CreateRoom("trial-" + tag + "-" + std::to_string(serial++), ro);
        } else {
          c.client->JoinRandomRoom({{"gameType", 1}}, 4);
        }
        createNext[i] = false;
        c.nextAt = now + 0.01;
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  double end = t();
  // An outage still open at the end counts up to the end, so a client that never got back in is
  // not missed.
  for (auto& c : cs)
    if (c.outageFrom >= 0) longest = std::max(longest, end - c.outageFrom);
  // Rooms on the survivors must still be there: held, and listed.
  int lost = 0, goneWithServer = 0;
  for (auto& h : holders) {
    bool onKilled = !o.killAddress.empty() && h.server == o.killAddress;
    // Both sides must agree: the holder believes it is in the room, and the lobby lists it.
    bool alive = h.client->inRoom() && watch.listed[h.room];
    if (onKilled) goneWithServer += !alive;
    else if (!alive) ++lost;
  }
  std::fflush(stdout);
  if (killed)
    std::fprintf(stderr, "cluster-trial: %d rooms went with the killed server; its rooms left the lobby's list %.0f ms after the kill\n",
                 goneWithServer, clearedAt >= 0 ? (clearedAt - killedAt) * 1000 : -1.0);
  std::printf("cluster-trial: longest join outage %.0f ms, failed joins %llu of %llu, rooms lost on survivors %d\n",
              longest * 1000, static_cast<unsigned long long>(failed), static_cast<unsigned long long>(attempts), lost);
  std::fflush(stdout);
  for (auto& c : cs) c.client->Disconnect();
  for (auto& h : holders) h.client->Disconnect();
  watcher->Disconnect();
  auto bye = Clock::now();
  while (secondsSince(bye) < 0.5) {
    for (auto& c : cs) c.client->Service();
    serviceHolders();
    watcher->Service();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Listeners and watch are destroyed before the clients that point at them, being declared later,
  // so they are taken off first.
  for (size_t i = 0; i < cs.size(); ++i) cs[i].client->RemoveCallbackTarget(listens[i].get());
  watcher->RemoveCallbackTarget(&watch);
  return lost ? 1 : 0;
}

// The whole text must be one decimal number from lo to hi; empty text and trailing characters are
// refused. Overflow gives LONG_MAX or LONG_MIN, which lie outside the bounds used in main.
bool parseInt(const char* s, long lo, long hi, long& out) {
  char* end = nullptr;
  out = std::strtol(s, &end, 10);
  return end && *end == 0 && end != s && out >= lo && out <= hi;
}

}  // namespace

// Reads the options, settles the thread count and the open-file limit, then runs one mode and
// returns its exit code. Errors in the options give 2.
int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Leaves the program with code 2 if no word follows, so callers never see a null pointer.
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "wreckvale-roomload: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    // The largest bound passed in is 1 << 30, so the result fits an int.
    auto number = [&](long lo, long hi) {
      long n = 0;
      if (!parseInt(value(), lo, hi, n)) {
        std::fprintf(stderr, "wreckvale-roomload: %s needs a whole number from %ld to %ld\n", a.c_str(), lo, hi);
        std::exit(2);
      }
      return static_cast<int>(n);
    };
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--server") {
      o.server = value();
    } else if (a == "--metrics") {
      o.metrics = value();
    } else if (a == "--app-version") {
      o.appVersion = value();
    } else if (a == "--rooms") {
      o.rooms = number(1, 4000);
    } else if (a == "--clients") {
      o.clients = number(1, 4000);
    } else if (a == "--rate") {
      o.rate = number(1, 1000);
    } else if (a == "--bytes") {
      // The lower bound is the space for the send time and sequence number that runSenders copies
      // into each message.
      o.bytes = number(12, 8000);
    } else if (a == "--seconds") {
      o.seconds = number(1, 86400);
    } else if (a == "--threads") {
      o.threads = number(1, 16);
    } else if (a == "--seed") {
      o.seed = static_cast<uint32_t>(number(0, 1 << 30));
    } else if (a == "--server-pid") {
      o.serverPid = number(1, 1 << 30);
    } else if (a == "--unreliable") {
      o.reliable = false;
    } else if (a == "--churn") {
      o.churn = true;
    } else if (a == "--trial") {
      o.trial = true;
    } else if (a == "--kill-pid") {
      o.killPid = number(1, 1 << 30);
    } else if (a == "--kill-after") {
      o.killAfter = number(0, 3600);
    } else if (a == "--kill-address") {
      o.killAddress = value();
    } else {
      std::fprintf(stderr, "wreckvale-roomload: unknown option %s\n%s", a.c_str(), kUsage);
      return 2;
    }
  }
  if (o.server.empty()) {
    std::fprintf(stderr, "wreckvale-roomload: --server HOST:PORT is required\n%s", kUsage);
    return 2;
  }
  // The option itself allows up to 4000 because --trial counts clients in all; in message mode the
  // number is per room.
  if (!o.trial && !o.churn && o.clients > 16) {
    std::fprintf(stderr, "wreckvale-roomload: --clients is 1 to 16 per room\n");
    return 2;
  }
  // hardware_concurrency may return 0 when the count is unknown; 0 - 1 is then raised to 1. With 8
  // processors it gives 7.
  if (o.threads == 0) o.threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()) - 1, 1, 16);
  // In message mode a thread takes whole rooms, so threads beyond the number of rooms would have
  // no work; in churn the clients are split one by one.
  o.threads = std::min(o.threads, o.churn ? o.rooms * o.clients : o.rooms);
  // One socket per client.
  rlimit rl{};
  // Raises the soft limit to the hard one, which needs no privileges. 1000 rooms of 4 clients need
  // 4000 sockets, more than the soft limit of 1024 that is common on Linux.
  if (getrlimit(RLIMIT_NOFILE, &rl) == 0) {
    rl.rlim_cur = rl.rlim_max;
    setrlimit(RLIMIT_NOFILE, &rl);
  }
  wv::Debug::SetEcho(false);
  // --trial is tested first and wins if --churn is given as well.
  if (o.trial) return runTrial(o);
  return o.churn ? runChurn(o) : runMessages(o);
}
