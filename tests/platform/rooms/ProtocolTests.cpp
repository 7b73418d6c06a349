// The wire protocol: every message survives encoding, every message cut
// short or padded is refused, and the decoders hold their limits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "rooms/Protocol.h"

namespace wv::wire {
namespace {

// These fail while compiling, before a test can run. They pin the first and the last message of
// each sample list below to its type number.
static_assert(ClientTypeOf<Hello>() == MsgType::Hello);
static_assert(ClientTypeOf<ChatFriends>() == MsgType::ChatFriends);
static_assert(ServerTypeOf<Welcome>() == MsgType::Welcome);
static_assert(ServerTypeOf<Refusal>() == MsgType::Refusal);

// One value for each way of storing one: a bool, a string, a small integer, 12.75 which a float
// holds exactly, an integer beyond 32 bits, 0.1 which a float cannot hold, an array and a null.
PropertyTable SampleProps() {
  return {{"IsPlayerReady", true}, {"PlayerCountry", "DE"}, {"PlayerAwatar", 3}, {"StartTime", 12.75},
          {"big", Value(int64_t(1) << 40)}, {"precise", 0.1}, {"list", Value(Value::Array{Value(1), Value("a")})},
          {"gone", Value()}};
}

// The round-trip test and the corpus test both use this list. Changing a value here changes the
// expected corpus file of that message, and a new message type needs a sample here to be covered
// by either test.
std::vector<ClientMessage> ClientSamples() {
  Hello h;
  h.appVersion = "1";
  h.userId = "u-1";
  h.nickName = "Ada";
  h.ticket = "t";
  CreateRoom c;
  c.name = "Room 1234";
  c.maxPlayers = 4;
  c.isVisible = false;
  c.properties = {{"gameType", 1}};
  c.listedKeys = {"gameType"};
  c.expectedUsers = {"u-2", "u-3"};
  Instantiate in;
  in.viewId = 2000001;
  in.templateName = "cars/Car1";
  in.position = Vector3(1, -2, 3.5f);
  in.rotation = Quaternion::Euler(0, 90, 0);
  in.group = 7;
  in.roomObject = true;
  in.data = Value(Value::Object{{"k", Value("v")}});
  // Some values sit at a width boundary: State carries 65535, the largest 16-bit number, and
  // RaiseEvent carries 300 bytes, a length that does not fit in one byte.
  return {h,
          Ping{1.5},
          JoinLobby{},
          LeaveLobby{},
          c,
          JoinRoom{"Room 1"},
          JoinRandom{{{"gameType", 1}}, 4},
          EnterRoom{"abc"},
          LeaveRoom{true},
          SetPlayerProps{2, SampleProps()},
          SetRoomProps{{{"gameOver", true}}},
          AddScore{3, -15, 100},
          SetRoomFlags{3, false, true},
          SetMaster{4},
          Rpc{1, 5, RpcTarget::AllViaServer, "TakeDamage", {Value(7.5), Value(1.25), Value("x")}},
          in,
          Destroy{1000001},
          State{1000001, 65535, {1, 2, 3}},
          LoadScene{"WhirlPoolDerby"},
          RaiseEvent{9, RpcTarget::MasterClient, false, std::vector<uint8_t>(300, 7)},
          FindFriends{{"a", "b"}},
          ChatSend{"u-2", "INVITE_SEND;Room;hi"},
          ChatStatus{2, "here"},
          ChatFriends{false, {"u-9"}}};
}

// The order matters as well as the values, since the corpus test joins these messages into one
// session file in this order.
std::vector<ServerMessage> ServerSamples() {
  Joined j;
  j.created = true;
  j.name = "R";
  j.maxPlayers = 4;
  j.properties = {{"gameType", 1}};
  j.listedKeys = {"gameType"};
  j.masterActor = 1;
  j.localActor = 2;
  j.scene = "Arena";
  j.players = {PlayerWire{1, "Ada", "u-1", 0, false, {{"score", 0}}}, PlayerWire{2, "Bob", "", 1, true, {}}};
  RoomList list;
  list.full = true;
  list.rooms = {RoomListEntry{"R", 2, 4, true, true, false, {{"gameType", 1}}},
                RoomListEntry{"S", 0, 5, false, true, true, {}}};
  Instantiated in;
  in.owner = 0;
  in.serverTime = 99.5;
  in.viewId = 1000;
  in.templateName = "Crate";
  // A quarter turn about y. The rounded components square to just under 1 in sum, so making the
  // rotation unit length may change its last bits.
  in.rotation = Quaternion(0, 0.70710677f, 0, 0.70710677f);
  return {Welcome{1, Role::Chat, 12.5, "srv", "Ada"},
          Refused{DisconnectCause::Kicked, "bye"},
          Pong{1, 2},
          JoinedLobby{},
          LeftLobby{},
          list,
          SeatTicket{MatchOp::Random, "t", "127.0.0.1:9", "srv", "R"},
          OpFailed{MatchOp::Create, ErrorCode::RoomNameTaken, "taken"},
          j,
          Left{},
          PlayerEntered{PlayerWire{3, "Cy", "u-3", 2, false, {}}},
          PlayerLeft{3, false},
          MasterChanged{2},
          PlayerPropsChanged{2, 2, SampleProps()},
          RoomPropsChanged{1, {{"StartTime", 3.25}}},
          RoomFlags{false, false},
          RpcCall{2, 5.5, 7, "RpcAnnounceKill", {Value("msg")}},
          in,
          Destroyed{1000002},
          StateUpdate{2, 1.0, 2000001, 9, {0, 255}},
          SceneLoad{"Arena"},
          Event{3, 2.0, 200, {1}},
          FriendList{{FriendEntry{"u-1", true, true, "R"}, FriendEntry{"u-2", false, false, ""}}},
          ChatMessage{"u-1", "@u-1", "hi"},
          ChatStatusUpdate{"u-1", 4, true, "playing"},
          Refusal{MsgType::SetRoomProps, ErrorCode::NotMasterClient, "gameOver"}};
}

TEST(ProtocolTest, EveryMessageSurvivesEncodingAndEveryCutOrPaddedCopyIsRefused) {
  for (auto& m : ClientSamples()) {
    auto bytes = Encode(m);
    std::string err;
    auto back = DecodeClient(bytes, err);
    // This has to be an ASSERT, because the decoded message is dereferenced right after it.
    ASSERT_TRUE(back) << MsgTypeName(PeekType(bytes)) << ": " << err;
    // Decoding makes rotations unit length; from then on the bytes are stable.
    auto again = Encode(*back);
    EXPECT_EQ(Encode(*DecodeClient(again, err)), again) << MsgTypeName(PeekType(bytes));
    // Only this message carries a rotation, and its first encoding may differ in the last bits
    // from the one made after decoding. For the others the very first bytes must come back.
    if (!std::holds_alternative<Instantiate>(m)) {
      EXPECT_EQ(again, bytes) << MsgTypeName(PeekType(bytes));
    }
    // Tries each shorter length, from the empty message up to one byte less than the whole. A
    // field that may be left out at the end of a message would break this, since the cut copy
    // would then decode.
    for (size_t n = 0; n < bytes.size(); ++n)
      EXPECT_FALSE(DecodeClient(std::span(bytes.data(), n), err)) << MsgTypeName(PeekType(bytes)) << " cut at " << n;
    // One extra zero must be enough for a refusal, so the decoder has to check that it used up the
    // whole message.
    bytes.push_back(0);
    EXPECT_FALSE(DecodeClient(bytes, err)) << MsgTypeName(PeekType(bytes)) << " padded";
  }
  for (auto& m : ServerSamples()) {
    auto bytes = Encode(m);
    std::string err;
    auto back = DecodeServer(bytes, err);
    ASSERT_TRUE(back) << MsgTypeName(PeekType(bytes)) << ": " << err;
    auto again = Encode(*back);
    EXPECT_EQ(Encode(*DecodeServer(again, err)), again) << MsgTypeName(PeekType(bytes));
    if (!std::holds_alternative<Instantiated>(m)) {
      EXPECT_EQ(again, bytes) << MsgTypeName(PeekType(bytes));
    }
    // The client's decoder is held to the same rule: no beginning of a server message may pass for
    // a whole one.
    for (size_t n = 0; n < bytes.size(); ++n)
      EXPECT_FALSE(DecodeServer(std::span(bytes.data(), n), err)) << MsgTypeName(PeekType(bytes)) << " cut at " << n;
  }
}

TEST(ProtocolTest, ValuesKeepTheirKindsAndNumbersTheirValue) {
  std::string err;
  auto back = DecodeClient(Encode(ClientMessage(SetPlayerProps{2, SampleProps()})), err);
  ASSERT_TRUE(back);
  auto& props = std::get<SetPlayerProps>(*back).properties;
  // The null entry counts too. A key with a null value must arrive as a key, not vanish on the
  // way.
  EXPECT_EQ(props.size(), SampleProps().size());
  // A bool must not come back as the integer 1, nor an integer as a double, since code that reads
  // properties can ask for the kind.
  EXPECT_TRUE(props.Find("IsPlayerReady")->isBool());
  EXPECT_TRUE(props.Find("PlayerAwatar")->isInt());
  EXPECT_EQ(props.GetInt("big"), int64_t(1) << 40);
  // The comparison is exact on purpose. Sent as a float, 0.1 would come back as about 0.1000000015
  // and fail.
  EXPECT_EQ(props.GetNumber("precise"), 0.1) << "a double that is no float keeps its precision";
  EXPECT_EQ(props.GetNumber("StartTime"), 12.75);
  EXPECT_TRUE(props.Find("gone")->isNull());
}

TEST(ProtocolTest, DecodersRefuseWhatBreaksTheirLimits) {
  std::string err;
  struct Case {
    const char* what;
    ClientMessage m;
  };
  // One argument over the limit. The Rpc cases here share the view 5 and the method "m" except
  // where that field is the one being broken, so a refusal points to a single cause.
  Rpc manyArgs{0, 5, RpcTarget::All, "m", std::vector<Value>(Limits::kMaxArgs + 1, Value(1))};
  Value deep = Value(1);
  // Six arrays end up around the 1, each pass wrapping the value of the pass before.
  for (int i = 0; i < 6; ++i) deep = Value(Value::Array{deep});
  Rpc tooDeep{0, 5, RpcTarget::All, "m", {deep}};
  Rpc nan{0, 5, RpcTarget::All, "m", {Value(std::nan(""))}};
  Rpc inf{0, 5, RpcTarget::All, "m", {Value(HUGE_VAL)}};
  Rpc noMethod{0, 5, RpcTarget::All, "", {}};
  Rpc badView{0, 0, RpcTarget::All, "m", {}};
  Instantiate nanPosition;
  nanPosition.viewId = 1;
  nanPosition.templateName = "T";
  nanPosition.position = Vector3(0, std::nanf(""), 0);
  Instantiate zeroRotation;
  zeroRotation.viewId = 1;
  zeroRotation.templateName = "T";
  // A rotation of length zero cannot be made unit length, as that would divide by zero, so it has
  // to be refused rather than repaired.
  zeroRotation.rotation = Quaternion(0, 0, 0, 0);
  PropertyTable many;
  // The loop runs up to and including the limit, which gives one key too many. The keys must
  // differ, or Set would replace a value instead of adding one.
  for (uint32_t i = 0; i <= Limits::kMaxProperties; ++i) many.Set("k" + std::to_string(i), Value(1));
  const Case cases[] = {
      {"too many arguments", manyArgs},
      {"values nested too deep", tooDeep},
      {"NaN", nan},
      {"infinity", inf},
      {"an empty method", noMethod},
      {"view 0", badView},
      {"a NaN position", nanPosition},
      {"a zero rotation", zeroRotation},
      {"too many keys", SetPlayerProps{1, many}},
      {"a state too large", State{1, 0, std::vector<uint8_t>(Limits::kMaxState + 1)}},
      {"a long chat message", ChatSend{"u", std::string(Limits::kMaxChat + 1, 'x')}},
      {"a negative score target", AddScore{-1, 1, 0}},
  };
  // The messages go through Encode first, so the limits tested are those the decoder applies to
  // bytes it receives, whatever the sender did.
  for (const Case& c : cases) EXPECT_FALSE(DecodeClient(Encode(c.m), err)) << c.what;
  // Unknown types, and a message over the size limit, are refused before anything else.
  EXPECT_FALSE(DecodeClient(std::vector<uint8_t>{0}, err));
  EXPECT_FALSE(DecodeClient(std::vector<uint8_t>{63}, err));
  EXPECT_FALSE(DecodeServer(std::vector<uint8_t>{1}, err));
  std::vector<uint8_t> huge(Limits::kMaxMessage + 1, 0);
  // A valid type in front makes sure that the message is not turned away as unknown.
  huge[0] = static_cast<uint8_t>(MsgType::Ping);
  EXPECT_FALSE(DecodeClient(huge, err));
  // A Ping with this much padding would be refused anyway, so only the error text shows that the
  // size check did it.
  EXPECT_NE(err.find("over the limit"), std::string::npos);
  // A count that claims more than the message holds fails without allocating for it.
  std::vector<uint8_t> lying = {static_cast<uint8_t>(MsgType::FindFriends), 0xff, 0xff, 0xff, 0x7f};
  EXPECT_FALSE(DecodeClient(lying, err));
  // The wrong magic in a hello.
  auto hello = Encode(ClientMessage(Hello{}));
  // Byte 0 is the type, so the magic starts at byte 1. Flipping all its bits gives a different
  // value whatever the byte was.
  hello[1] ^= 0xff;
  EXPECT_FALSE(DecodeClient(hello, err));
}

// The fuzz targets' seeds are these samples: one client message per file,
// and for the client's decoder sequences of length-prefixed server messages
// (each alone, and all in a row). WV_WRITE_ROOM_CORPUS=1 writes them.
TEST(ProtocolTest, TheFuzzCorpusHoldsEveryMessage) {
  const std::string root = std::string(WV_SOURCE_DIR) + "/tests/platform/rooms/corpus";
  // Only the presence of the variable counts: setting it to 0 also turns writing on.
  bool write = std::getenv("WV_WRITE_ROOM_CORPUS") != nullptr;
  std::map<std::string, std::vector<uint8_t>> expected;
  for (auto& m : ClientSamples()) {
    auto bytes = Encode(m);
    // The message's type name is the file name, so a second sample of the same type would replace
    // the first in this map.
    expected["client/" + std::string(MsgTypeName(PeekType(bytes))) + ".bin"] = bytes;
  }
  std::vector<uint8_t> session;
  // Puts the length in front as two bytes, low byte first: 300 bytes give 0x2c, 0x01. Two bytes
  // can state a length of 65535 at most.
  auto prefixed = [](const std::vector<uint8_t>& b) {
    std::vector<uint8_t> out = {static_cast<uint8_t>(b.size()), static_cast<uint8_t>(b.size() >> 8)};
    out.insert(out.end(), b.begin(), b.end());
    return out;
  };
  for (auto& m : ServerSamples()) {
    auto bytes = Encode(m);
    expected["server/" + std::string(MsgTypeName(PeekType(bytes))) + ".bin"] = prefixed(bytes);
    auto p = prefixed(bytes);
    session.insert(session.end(), p.begin(), p.end());
  }
  expected["server/session.bin"] = session;
  for (auto& [name, bytes] : expected) {
    std::string path = root + "/" + name;
    if (write) {
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      // The stream is a temporary, so the file is flushed and closed at the end of this statement
      // and the read below sees the new content.
      std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                  static_cast<std::streamsize>(bytes.size()));
    }
    std::ifstream f(path, std::ios::binary);
    // A file that is missing reads as empty and fails the comparison, as an encoded message has at
    // least its type byte. A writing run passes through the same check.
    std::vector<uint8_t> got((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_EQ(got, bytes) << name << " is out of date (WV_WRITE_ROOM_CORPUS=1 rewrites it)";
  }
}

}  // namespace
}  // namespace wv::wire
