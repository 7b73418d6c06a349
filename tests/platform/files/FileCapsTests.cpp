// Every kind of file the game reads, 100 MB long: each is refused with a message that
// names the file and the cap, before its bytes are read, so memory stays small (a 100 MB
// mesh file used to take 4.6 GB, a 100 MB prefs.json 4.1 GB).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "audio/AudioClip.h"
#include "core/Application.h"
#include "core/Assets.h"
#include "core/Prefs.h"
#include "core/Settings.h"
#include "core/Template.h"
#include "physics/MeshData.h"
#include "physics/MeshDataLoader.h"
#include "render/Material.h"
#include "render/Mesh.h"
#include "render/Sprite.h"
#include "render/Texture.h"
#include "support/TestWorld.h"

namespace wv::test {
namespace {

namespace fs = std::filesystem;

// 104857600 bytes, above the largest cap tested, 64 MiB.
constexpr off_t kHundredMegabytes = 100 << 20;

// Makes a file of the given length without writing data: ftruncate extends it with a hole that
// reads as zeros. Where the file system supports holes, the huge files take almost no disk space
// or time.
void SparseFile(const fs::path& path, off_t bytes) {
  fs::create_directories(path.parent_path());
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0) << path;
  ASSERT_EQ(::ftruncate(fd, bytes), 0);
  ::close(fd);
}

// The highest resident memory the process has reached so far, which Linux gives in kilobytes. It
// never goes down, so a short spike inside a loader still shows after the memory is freed.
long PeakKilobytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

TEST(FileCaps, EveryKindOfFileOverItsCapIsRefusedWithAMessageAndLittleMemory) {
  const fs::path content = TempDir("content");
  EngineOptions options;
  // Must be set before the world is built from these options, so that assets are looked up in the
  // temporary folder.
  options.contentDir = content.string();
  TestWorld world(options);
  // Assets are loaded by type, so the loaders for the types in the table are registered before any
  // case runs.
  RegisterPictureLoaders();
  RegisterMaterialAndMeshLoaders();
  RegisterMeshDataLoader();
  RegisterAudioClipLoader();
  // A small picture whose description file is the huge one.
  fs::create_directories(content / "sprites");
  // Four pixels of four bytes each, 16 in all. The picture itself is valid, so the error for
  // "framed" can come only from its description file.
  ASSERT_TRUE(WritePng((content / "sprites/framed.png").string(), 2, 2, std::vector<uint8_t>(16, 255)));

  // Each case pairs a file with the call that reads it. The calls are stored as functions and run
  // only after all files exist and the memory baseline is taken.
  struct Case {
    const char* what;
    fs::path file;
    const char* cap;
    std::function<std::string()> load;  // the error the loader gives
  } cases[] = {
      {"scene", content / "scenes/Huge.json", "8 MiB",
       [&] {
         std::string e;
         world.engine().LoadSceneNow("Huge", &e);
         return e;
       }},
      {"template", content / "templates/Huge.json", "2 MiB",
       [] {
         std::string e;
         Assets::Load<Template>("Huge", &e);
         return e;
       }},
      {"drawn mesh", content / "meshes/huge.json", "8 MiB",
       [] {
         std::string e;
         Assets::Load<Mesh>("huge", &e);
         return e;
       }},
      {"collider mesh", content / "meshes/hugecollider.json", "8 MiB",
       [] {
         std::string e;
         Assets::Load<MeshData>("hugecollider", &e);
         return e;
       }},
      {"material", content / "materials/huge.json", "1 MiB",
       [] {
         std::string e;
         Assets::Load<Material>("huge", &e);
         return e;
       }},
      {"picture", content / "sprites/huge.png", "32 MiB",
       [] {
         std::string e;
         Assets::Load<Texture>("huge", &e);
         return e;
       }},
      {"picture description", content / "sprites/framed.json", "1 MiB",
       [] {
         std::string e;
         Assets::Load<Sprite>("framed", &e);
         return e;
       }},
      {"sound", content / "audio/huge.wav", "64 MiB",
       [] {
         std::string e;
         Assets::Load<AudioClip>("huge", &e);
         return e;
       }},
      {"settings", content / "settings.json", "1 MiB",
       [&] {
         std::string e;
         Settings::Load((content / "settings.json").string(), "", e);
         return e;
       }},
      {"prefs", fs::path(Application::persistentDataPath()) / "prefs.json", "1 MiB",
       [&] {
         // Prefs returns no error text, so the message is taken from the log, cleared first to
         // keep out warnings from earlier cases.
         world.log().Clear();
         Prefs::Reload();
         Prefs::GetInt("volume");
         auto lines = world.log().Lines(LogType::Warning);
         // With no warning this gives an empty string, which fails the check below instead of
         // reading from an empty list.
         return lines.empty() ? std::string() : lines.back();
       }},
  };
  for (const Case& c : cases) SparseFile(c.file, kHundredMegabytes);
  // Taken after setup, so only growth caused by the loads counts. The limit of 32 MiB is less than
  // a third of one file, so reading even a single file whole into memory would exceed it.
  const long before = PeakKilobytes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error = c.load();
    // The message must hold the full path and the exact cap, so a failure for some other reason,
    // such as a parse error, does not pass.
    EXPECT_NE(error.find(c.file.string() + " is larger than the " + c.cap + " allowed"), std::string::npos) << error;
  }
  // Each file alone would need 100 MB just to be read, and many times that parsed.
  EXPECT_LT(PeakKilobytes() - before, 32 * 1024) << "kilobytes more at the peak";
}

}  // namespace
}  // namespace wv::test
