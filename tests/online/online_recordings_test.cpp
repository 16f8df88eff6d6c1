// A room with the computer in seat 2 over the protocol itself, and the finished matches'
// recordings over HTTP: served by their code alone, and no other file of the folder.
#include <gtest/gtest.h>

#include <fstream>

#include "online_fixture.h"

namespace {

namespace fs = std::filesystem;

// Past the hash ledger's depth (512 moves ahead): a second seat's hashes would be awaited that long.
constexpr int HostHashes = 600;

TEST(OnlineComputerRoom, StartsWithTheHostAloneAndEndsWhenTheHostIsDone) {
  const fs::path folder = TestFolder();
  TestServer server = StartServer(folder);
  TestSocket host(server.Port), joiner(server.Port);
  host.Send("create --computer 2 --level 2=easy --seed 0");
  const std::string room = host.Receive();
  ASSERT_EQ(room.rfind("room ", 0), 0u) << room;
  const std::string code = room.substr(5, 10);
  // No friend is awaited, and a join takes a watcher's place: seat 2 is the computer's.
  EXPECT_EQ(host.ReceiveStarting("start"), "start");
  joiner.Send("join " + code);
  EXPECT_EQ(joiner.Receive(), "watching " + code);
  EXPECT_EQ(joiner.Receive(), "options --computer 2 --level 2=easy --seed 0");
  EXPECT_EQ(joiner.ReceiveStarting("start"), "start");
  // The setup's 2 would turn the computer into a person nobody steers: it is dropped.
  host.Send("key 1 o 50");
  host.Send("key 2 o 13");
  const std::string key = joiner.ReceiveStarting("at ");
  ASSERT_GT(key.size(), 3u);
  EXPECT_EQ(key.substr(key.find(' ', 3)), " 1 o 13 2") << key;
  // The host alone hashes, with nothing to compare: the server holds on to none of them.
  for (int move = 1; move <= HostHashes; ++move) host.Send("hash " + std::to_string(move) + " 00000000000000ff");
  host.Send("ping 7");
  EXPECT_EQ(host.ReceiveStarting("pong"), "pong 7");
  const std::string target = "/recordings/" + code + ".keys";
  EXPECT_EQ(HttpGet(server.Port, target).first, 404) << "served before the match ended";
  host.Send("done");
  EXPECT_EQ(host.ReceiveStarting("end"), "end the match is over");
  EXPECT_EQ(joiner.ReceiveStarting("end"), "end the match is over");
  const fs::path file = folder / "rec" / (code + ".keys");
  ASSERT_TRUE(WaitForFile(file));
  std::string headers;
  const auto [status, body] = HttpGet(server.Port, target, &headers);
  EXPECT_EQ(status, 200);
  EXPECT_EQ(body, FileText(file));
  EXPECT_EQ(body.rfind("#! --computer 2 --level 2=easy --seed 0\n", 0), 0u) << body;
  EXPECT_NE(headers.find("Content-Type: text/plain"), std::string::npos) << headers;
  EXPECT_NE(headers.find("Content-Disposition: attachment; filename=\"" + code + ".keys\""), std::string::npos)
      << headers;
  StopServer(server);
}

TEST(OnlineRecordings, OnlyARoomCodesOwnFileIsServed) {
  const fs::path folder = TestFolder();
  TestServer server = StartServer(folder);
  const fs::path rec = folder / "rec";
  std::ofstream(rec / "aaaaaaaaaa.keys") << "1000 Esc\n";
  std::ofstream(rec / "notes.txt") << "notes";
  std::ofstream(rec / "bbbbbbbbbb.keys.part") << "partial";
  std::ofstream(folder / "secret.keys") << "secret";
  fs::create_symlink(folder / "secret.keys", rec / "cccccccccc.keys");
  EXPECT_EQ(HttpGet(server.Port, "/recordings/aaaaaaaaaa.keys"), std::make_pair(200, std::string("1000 Esc\n")));
  for (const char* refused : {
           "/recordings/../secret.keys", "/recordings/..%2fsecret.keys", "/recordings/%2e%2e/secret.keys",
           "/recordings/aaaaaaaaaaa.keys",   // too long
           "/recordings/aaaaaaaaa.keys",     // too short
           "/recordings/aaaaaaaaai.keys",    // i is not of the code alphabet
           "/recordings/AAAAAAAAAA.keys",    // nor are capitals
           "/recordings/dddddddddd.keys",    // no such room's
           "/recordings/cccccccccc.keys",    // a link out of the folder
           "/recordings/bbbbbbbbbb.keys.part", "/recordings/aaaaaaaaaa.keys?x=1", "/recordings/aaaaaaaaaa",
           "/recordings/aaaaaaaaaa.keys/", "/recordings/notes.txt", "/recordings/", "/recordings//aaaaaaaaaa.keys"})
    EXPECT_EQ(HttpGet(server.Port, refused).first, 404) << refused;
  StopServer(server);
}

}  // namespace
