#pragma once
// The framing of host/client packets. Every packet starts with the protocol
// version byte and holds one or more messages, each a kind byte, a 16-bit
// payload length and the payload. Inside the payloads, the ids of commands,
// calls and replicated lists and their argument encodings are the game's
// fixed ones (NetCodec); the framing around them is this layer's own.
#include <cstddef>
#include <cstdint>

namespace wv {

constexpr uint8_t kNetProtocolVersion = 1;
// The largest packet either side accepts, and the largest single message.
constexpr size_t kNetMaxPacketBytes = 256 * 1024;
constexpr size_t kNetMaxMessageBytes = 0xffff;
// Messages queued for one peer are packed into packets of about this size.
constexpr size_t kNetBatchBytes = 1200;

enum class NetMessage : uint8_t {
  // Client to server.
  Hello = 1,      // u16 protocol version
  Ready = 2,      // the client's scene is loaded: send it the objects
  AddPlayer = 3,  // make this connection's player object
  Command = 4,    // packed netId, u8 component, i32 command id, arguments
  // Server to client.
  Welcome = 20,      // packed connection id
  SceneChange = 21,  // string scene name
  Spawn = 22,        // see NetServer::WriteSpawn
  Destroy = 23,      // packed netId
  State = 24,        // packed netId, then (u8 component, u16 length, delta) ...
  Rpc = 25,          // packed netId, u8 component, i32 call id, arguments
  ListOp = 26,       // packed netId, u8 component, i32 list id, u8 operation, packed index, item
  SpawnsDone = 27,   // every object of the scene has been sent
};

// What a replicated list change does.
enum class NetListOp : uint8_t { Add = 0, Insert = 1, RemoveAt = 2, Set = 3, Clear = 4 };

// Flags of a Spawn message.
constexpr uint8_t kSpawnAuthority = 1;    // this client has authority over the object
constexpr uint8_t kSpawnLocalPlayer = 2;  // it is this client's player object

// Why a connection ended; travels as ENet's disconnect data.
enum class NetDisconnectCause : uint32_t {
  None = 0,         // no cause given (the peer closed)
  Closed = 1,       // the other side stopped its session
  Timeout = 2,      // no answer from the other side
  Refused = 3,      // the host did not accept the connection (full, not in the lobby)
  Version = 4,      // another protocol version
  Misbehaving = 5,  // too many refused messages
  Full = 6,         // the host's connection limit was reached
};

const char* NetDisconnectCauseName(NetDisconnectCause cause);

// Error codes handed to the client and server error callbacks.
enum class NetError : int {
  Ok = 0,
  Timeout = 1,      // the connection attempt was not answered
  Refused = 2,      // the host refused the connection
  Version = 3,      // the host speaks another protocol version
  Transport = 4,    // the socket failed
  BadAddress = 5,   // the address could not be resolved or bound
};

const char* NetErrorName(NetError error);

}  // namespace wv
