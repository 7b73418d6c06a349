#pragma once
// Why a peer's message was dropped. Each side counts its refusals by reason;
// a peer that keeps sending refused messages is disconnected.
#include <cstdint>

namespace wv {

enum class NetRefusal : uint8_t {
  None = 0,
  Truncated,       // a read ran past the message's bytes
  TrailingBytes,   // bytes left over after the message's last field
  BadPackedLead,   // a packed integer with lead byte 252..255
  CountTooLarge,   // an element count beyond the bytes left
  NonFinite,       // a NaN or infinite number
  BadBool,         // a boolean byte other than 0 or 1
  BadUtf8,         // text that is not UTF-8
  OverLong,        // a message or packet over the size cap
  BadFrame,        // a packet without our header or with another version
  UnknownMessage,  // a message kind this side does not accept
  UnknownObject,   // no networked object with that id
  WrongComponent,  // the id is not one of the addressed component's
  NotOwner,        // a command for an object the sender does not own
  NotReady,        // a message that needs a ready connection or a running session
  DuplicatePlayer, // a second player object for one connection
  BadValue,        // a value out of its range (an unlisted template or scene ...)
  RateLimited,     // over the connection's message or byte budget
  Count
};

const char* NetRefusalName(NetRefusal r);

}  // namespace wv
