/*
 * Turns the server's atomic counters into a text page in the Prometheus format. Render loads the
 * values one by one without a lock, so the page is not a snapshot of one instant: a counter may
 * move while later ones are being read. Resident memory is not stored in the struct but read from
 * the operating system each time a page is rendered.
 */
#include "server/rooms/ServerMetrics.h"

#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace wv {

// Adds up the slots with separate loads, so a refusal counted during the loop may or may not be
// included.
uint64_t ServerMetrics::refusalTotal() const {
  uint64_t n = 0;
  for (auto& r : refusals) n += r.load();
  return n;
}

// Linux gives the total and the resident size as the first two numbers of statm, counted in pages.
// Both must be read to reach the second: with 4096-byte pages, a resident count of 1000 gives
// 4096000 bytes. If the file cannot be opened or parsed the result is 0, which the page then shows
// as a plain sample.
uint64_t ResidentMemoryBytes() {
  std::ifstream f("/proc/self/statm");
  uint64_t size = 0, resident = 0;
  if (!(f >> size >> resident)) return 0;
  return resident * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

std::string ServerMetrics::Render(const std::string& serverId) const {
  std::string out;
  std::string label = "server=\"" + serverId + "\"";
  // Appends a whole metric family to out: the HELP line, the TYPE line and one sample. It suits
  // families with a single sample, since calling it twice for one name would repeat the header.
  auto metric = [&](const char* name, const char* type, const char* help, uint64_t value) {
    out += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
    out += std::string(name) + "{" + label + "} " + std::to_string(value) + "\n";
  };
  // Separate from metric because gauges are signed. Passed as uint64_t, a value of -1 would print
  // as 18446744073709551615.
  auto gauge = [&](const char* name, const char* help, int64_t value) {
    out += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " gauge\n";
    out += std::string(name) + "{" + label + "} " + std::to_string(value) + "\n";
  };
  gauge("wv_rooms_rooms", "Rooms held by this server.", rooms.load());
  gauge("wv_rooms_clients", "Connected clients.", clients.load());
  gauge("wv_rooms_lobby_clients", "Clients in the room lobby.", lobbyClients.load());
  gauge("wv_rooms_room_clients", "Clients in rooms.", roomClients.load());
  gauge("wv_rooms_chat_clients", "Clients of the chat tier.", chatClients.load());
  gauge("wv_rooms_resident_bytes", "Resident memory of the process.", static_cast<int64_t>(ResidentMemoryBytes()));
  metric("wv_rooms_messages_in_total", "counter", "Messages received.", messagesIn.load());
  metric("wv_rooms_messages_out_total", "counter", "Messages sent (one per recipient).", messagesOut.load());
  metric("wv_rooms_bytes_in_total", "counter", "Message bytes received.", bytesIn.load());
  metric("wv_rooms_bytes_out_total", "counter", "Message bytes sent (per recipient).", bytesOut.load());
  metric("wv_rooms_datagrams_in_total", "counter", "UDP datagrams received (messages, acknowledgements, pings).",
         datagramsIn.load());
  metric("wv_rooms_datagrams_out_total", "counter", "UDP datagrams sent (one may carry several messages).",
         datagramsOut.load());
  metric("wv_rooms_passes_total", "counter", "Passes of the server loop (each walks every connection).", passes.load());
  metric("wv_rooms_connections_total", "counter", "Connections accepted.", connections.load());
  metric("wv_rooms_disconnections_total", "counter", "Connections ended.", disconnections.load());
  metric("wv_rooms_kicked_total", "counter", "Clients dropped for repeated refused requests.", kicked.load());
  metric("wv_rooms_rooms_created_total", "counter", "Rooms created.", roomsCreated.load());
  metric("wv_rooms_rooms_removed_total", "counter", "Rooms removed.", roomsRemoved.load());
  metric("wv_rooms_joins_total", "counter", "Players who entered a room.", joins.load());
  metric("wv_rooms_join_failures_total", "counter", "Create, join and random-join requests that failed.",
         joinFailures.load());
  metric("wv_rooms_chat_delivered_total", "counter", "Private messages delivered.", chatDelivered.load());
  metric("wv_rooms_chat_undelivered_total", "counter", "Private messages to users not on line.",
         chatUndelivered.load());
  metric("wv_rooms_score_stale_total", "counter", "Score adds dropped because another peer's add won.",
         staleScoreAdds.load());
  // The header is written once by hand because this family has one sample per cause. It appears
  // even when no request has been refused.
  out += "# HELP wv_rooms_refusals_total Requests refused, by cause.\n# TYPE wv_rooms_refusals_total counter\n";
  for (size_t i = 0; i < refusals.size(); ++i) {
    uint64_t n = refusals[i].load();
    // Causes that have not occurred get no sample, which keeps the page short; a reader has to
    // take a missing cause as zero.
    if (n == 0) continue;
    // The slot index is turned back into an ErrorCode for its name. Refused stores under the low
    // six bits of the code, so this mapping is exact for codes 0 to 63, while code 64 would be
    // counted and named as code 0.
    out += "wv_rooms_refusals_total{" + label + ",cause=\"" + ErrorCodeName(static_cast<ErrorCode>(i)) + "\"} " +
           std::to_string(n) + "\n";
  }
  return out;
}

}  // namespace wv
