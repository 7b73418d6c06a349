#pragma once
// The room server's counters and gauges, written by its loop and read by the
// metrics page (another thread), rendered in the Prometheus text format.
#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "rooms/RoomTypes.h"

namespace wv {

struct ServerMetrics {
  using Counter = std::atomic<uint64_t>;

  std::atomic<int64_t> rooms{0};
  std::atomic<int64_t> clients{0};          // connected peers
  std::atomic<int64_t> lobbyClients{0};     // in the room lobby
  std::atomic<int64_t> roomClients{0};      // in rooms
  std::atomic<int64_t> chatClients{0};
  Counter messagesIn{0}, messagesOut{0}, bytesIn{0}, bytesOut{0};
  Counter connections{0}, disconnections{0}, kicked{0};
  Counter roomsCreated{0}, roomsRemoved{0}, joins{0}, joinFailures{0};
  Counter chatDelivered{0}, chatUndelivered{0};
  Counter staleScoreAdds{0};
  Counter passes{0};                        // passes of the server loop
  Counter datagramsIn{0}, datagramsOut{0};  // UDP datagrams (each carries one or more messages)
  // Refusals by cause (ErrorCode values).
  std::array<Counter, 64> refusals{};

  void Refused(ErrorCode cause) { refusals[static_cast<size_t>(cause) & 63].fetch_add(1, std::memory_order_relaxed); }
  uint64_t refusalCount(ErrorCode cause) const { return refusals[static_cast<size_t>(cause) & 63].load(); }
  uint64_t refusalTotal() const;

  // The page; `serverId` labels every sample.
  std::string Render(const std::string& serverId) const;
};

// The process's resident memory in bytes (0 when unknown).
uint64_t ResidentMemoryBytes();

}  // namespace wv
