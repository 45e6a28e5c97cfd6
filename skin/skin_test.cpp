/*
 * Checks Skin against FakeSkinPlatform, which records every load, release and attach call and
 * hands out library handles counting its loads from 1 and export ids sixteen times their handle,
 * so a test can tell which load a call went through. Covered are which copy is chosen, trimming,
 * unknown directories, the system directory's backslash, reuse and release of libraries, and what
 * the attach call receives.
 */
#include "skin/skin.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "resources/resources.h"
#include "tests/fakes/fake_file_system.h"

namespace quenstrel {
namespace {

// The fake's run directory, set in its constructor, plus a backslash and kSkinLibraryName: the
// path SecondSkinStep and the run-directory fallback produce.
const std::string kRunCopy = "C:\\Quenstrel\\SkinH_EL.dll";
const std::string kSystemCopy = "C:\\WINDOWS\\system32\\SkinH_EL.dll";
const std::string kFullWidth = "\xA1\xA1";  // the full-width space

// The password is copied out because the pointer AttachSkin passes belongs to its local string and
// is gone once AttachSkin returns.
struct RecordedCall {
  std::uintptr_t exportId;
  const unsigned char* data;
  std::int32_t length;
  std::optional<std::string> password;  // nothing: a null pointer
  SkinSettings settings;
};

// Paths exist when the file system `fs` holds them; a path loads when it has
// an entry in `libraries`.
class FakeSkinPlatform : public SkinPlatform {
 public:
  FakeSkinPlatform() { fs.runDirectory = "C:\\Quenstrel"; }

  FakeFileSystem fs;
  std::optional<std::string> systemDirectory = "C:\\WINDOWS\\system32";  // nothing: the call fails
  std::map<std::string, std::set<std::string>> libraries;                // path -> its exports
  std::optional<int> attachResult = 0;

  std::vector<std::string> loads;
  std::vector<Library> releases;
  std::vector<RecordedCall> calls;

  // Indexing the map makes an empty entry, enough for the path to exist; Place alone gives a file
  // that exists but does not load.
  void Place(const std::string& path) { fs.files[path]; }
  void AddLibrary(const std::string& path, std::set<std::string> exports = {"SkinH_AttachRes"}) {
    Place(path);
    libraries[path] = std::move(exports);
  }

  unsigned SystemDirectory(char* buffer, unsigned size) override {
    if (!systemDirectory) return 0;
    const auto length = static_cast<unsigned>(systemDirectory->size());
    // Skin passes 255: a 254-byte directory fits with its NUL and gives 254, a 255-byte one gives
    // 256, which SystemDirectoryWithSlash rejects.
    if (length + 1 > size) return length + 1;
    std::memcpy(buffer, systemDirectory->c_str(), length + 1);
    return length;
  }
  std::string MakeAbsolute(const std::string& path) override { return path; }
  Library LoadLibraryAt(const std::string& absolutePath) override {
    loads.push_back(absolutePath);
    if (!libraries.count(absolutePath)) return nullptr;
    // The handle is the load count after the push, so failed loads use up numbers too: the first
    // load is 1, the second 2, and FindExport maps back with handle minus 1.
    return reinterpret_cast<Library>(static_cast<std::uintptr_t>(loads.size()));
  }
  Export FindExport(Library library, const std::string& name) override {
    const std::string& path = loads.at(reinterpret_cast<std::uintptr_t>(library) - 1);
    if (!libraries.at(path).count(name)) return nullptr;
    return reinterpret_cast<Export>(reinterpret_cast<std::uintptr_t>(library) * 16);
  }
  void ReleaseLibrary(Library library) override { releases.push_back(library); }
  std::optional<int> CallAttach(Export attach, const AttachArguments& args) override {
    RecordedCall call{reinterpret_cast<std::uintptr_t>(attach), args.skinData, args.skinLength,
                      std::nullopt, args.settings};
    if (args.skinPassword) call.password = args.skinPassword;
    calls.push_back(call);
    return attachResult;
  }
};

TEST(LocateSkinLibrary, TakesAnExistingCandidateElseTheSystemCopyElseTheRunCopy) {
  struct Case {
    const char* name;
    std::vector<std::string> existing;
    std::string candidate;
    std::string expected;
  };
  const std::vector<std::string> both = {kRunCopy, kSystemCopy};
  // A candidate that exists is kept; otherwise the run copy is taken if present and then replaced
  // by the system copy if that exists, so the system copy wins unless the run copy is the
  // candidate itself.
  const std::vector<Case> cases = {
      {"only beside the program", {kRunCopy}, "", kRunCopy},
      {"only in the system directory", {kSystemCopy}, "", kSystemCopy},
      {"both, empty candidate: the system copy", both, "", kSystemCopy},
      {"both, the run copy as candidate: it wins", both, kRunCopy, kRunCopy},
      {"run copy asked for but missing", {kSystemCopy}, kRunCopy, kSystemCopy},
      {"neither: the empty candidate stays", {}, "", ""},
      {"neither: the trimmed candidate stays",
       {},
       kFullWidth + "D:\\x\\SkinH_EL.dll" + kFullWidth + " ",
       "D:\\x\\SkinH_EL.dll"},
      {"an existing candidate elsewhere wins",
       {kRunCopy, kSystemCopy, "D:\\s\\SkinH_EL.dll"},
       "D:\\s\\SkinH_EL.dll",
       "D:\\s\\SkinH_EL.dll"},
      {"ASCII and full-width blanks trimmed", both, "\xA1\xA1 " + kRunCopy + " \xA1\xA1", kRunCopy},
      {"inner blanks kept",
       {kSystemCopy, "D:\\my \xA1\xA1skins\\SkinH_EL.dll"},
       "  D:\\my \xA1\xA1skins\\SkinH_EL.dll",
       "D:\\my \xA1\xA1skins\\SkinH_EL.dll"},
      {"a tab is no blank", both, "\t" + kRunCopy, kSystemCopy},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSkinPlatform platform;
    for (const std::string& path : c.existing) platform.Place(path);
    Skin skin(platform, platform.fs);
    skin.LocateSkinLibrary(c.candidate);
    EXPECT_EQ(skin.SkinLibraryPath(), c.expected);
  }
}

// "\SkinH_EL.dll" would be the root of the current drive, "SkinH_EL.dll"
// the current directory: neither may be picked up.
TEST(LocateSkinLibrary, AnUnknownDirectoryIsSkippedNotTakenAsRelative) {
  // What joining the library name to an empty run directory, an empty system directory or a buffer
  // of unwritten spaces would give; each is a loadable library, so picking one would show in
  // loads.
  const std::string planted[] = {"\\SkinH_EL.dll", "SkinH_EL.dll",
                                 std::string(255, ' ') + "\\SkinH_EL.dll"};
  for (const bool runKnown : {false, true}) {
    SCOPED_TRACE(runKnown ? "system directory unknown" : "both unknown");
    FakeSkinPlatform platform;
    platform.systemDirectory.reset();
    if (!runKnown) platform.fs.runDirectory.clear();
    for (const std::string& path : planted) platform.AddLibrary(path);
    platform.AddLibrary(kRunCopy);
    Skin skin(platform, platform.fs);
    skin.FirstSkinStep();
    EXPECT_EQ(skin.SkinLibraryPath(), runKnown ? kRunCopy : "");
    EXPECT_EQ(skin.SecondSkinStep(), runKnown);
    // With the run directory unknown, SecondSkinStep hands over an empty candidate, nothing
    // exists, and BindSkinExport stops before loading.
    EXPECT_EQ(platform.loads,
              runKnown ? std::vector<std::string>{kRunCopy} : std::vector<std::string>{});
  }
}

TEST(SystemDirectoryWithSlash, EndsInOneBackslashOrIsEmptyWhenUnknown) {
  const std::string fits(254, 'd');  // with its NUL exactly the 255 bytes
  struct Case {
    const char* name;
    std::optional<std::string> written;
    std::string expected;
  };
  // In the 0x81 cases EndsWithBackslash steps over 0x81 and its trail byte as one character, so
  // only a backslash standing alone after them counts.
  const std::vector<Case> cases = {
      {"without a trailing backslash", "C:\\WINDOWS\\system32", "C:\\WINDOWS\\system32\\"},
      {"with one", "C:\\", "C:\\"},
      {"a trail byte 0x5C is no backslash", "C:\\\x81\x5C", "C:\\\x81\x5C\\"},
      {"a backslash after a double-byte character", "C:\\\x81\x5C\\", "C:\\\x81\x5C\\"},
      {"the longest that fits", fits, fits + "\\"},
      {"one byte too long", fits + "d", ""},
      {"empty", "", ""},
      {"the call fails", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSkinPlatform platform;
    platform.systemDirectory = c.written;
    EXPECT_EQ(Skin(platform, platform.fs).SystemDirectoryWithSlash(), c.expected);
  }
}

TEST(AttachSkin, WithoutALibraryNothingIsLoadedOrCalled) {
  FakeSkinPlatform platform;
  Skin skin(platform, platform.fs);
  skin.FirstSkinStep();
  EXPECT_FALSE(skin.SecondSkinStep());
  // SecondSkinStep's candidate stays chosen though no file exists, and BindSkinExport's Exists
  // check then fails before any load.
  EXPECT_EQ(skin.SkinLibraryPath(), kRunCopy);
  EXPECT_FALSE(skin.BindSkinExport("SkinH_AttachRes"));
  EXPECT_TRUE(platform.loads.empty());
  EXPECT_TRUE(platform.calls.empty());
}

// A directory, or a file that is no library: chosen, not loadable, and the
// system directory's library is not tried instead.
TEST(AttachSkin, AChosenPathThatDoesNotLoadGivesThePlainLook) {
  FakeSkinPlatform platform;
  platform.Place(kRunCopy);
  platform.AddLibrary(kSystemCopy);
  Skin skin(platform, platform.fs);
  EXPECT_FALSE(skin.SecondSkinStep());
  // The chosen run copy exists but does not load: its one failed load is recorded, the system copy
  // is never tried, and with nothing loaded nothing is released.
  EXPECT_EQ(platform.loads, std::vector<std::string>{kRunCopy});
  EXPECT_TRUE(platform.calls.empty());
  EXPECT_TRUE(platform.releases.empty());
}

TEST(AttachSkin, ALibraryWithoutTheExportIsReleasedAndNotKept) {
  FakeSkinPlatform platform;
  platform.AddLibrary(kRunCopy, {"SkinH_Other"});
  Skin skin(platform, platform.fs);
  EXPECT_FALSE(skin.SecondSkinStep());
  ASSERT_EQ(platform.loads.size(), 1u);
  // A load without the export is released at once and kept out of loaded_, so the next step loads
  // and releases again, with handle 2.
  EXPECT_EQ(platform.releases, std::vector<SkinPlatform::Library>{reinterpret_cast<void*>(1)});
  EXPECT_FALSE(skin.SecondSkinStep());
  EXPECT_EQ(platform.loads.size(), 2u);
  EXPECT_EQ(platform.releases.size(), 2u);
  EXPECT_TRUE(platform.calls.empty());
}

TEST(AttachSkin, ALoadedLibraryIsReusedWhateverTheLetterCaseAndNeverReleased) {
  FakeSkinPlatform platform;
  platform.AddLibrary(kRunCopy, {"SkinH_AttachRes"});
  platform.AddLibrary("c:\\quenstrel\\skinh_el.DLL", {"SkinH_AttachRes"});
  Skin skin(platform, platform.fs);
  EXPECT_TRUE(skin.SecondSkinStep());
  // Differs from kRunCopy only in ASCII letter case, so LoadedFrom finds the first load and both
  // attach calls go through export 16 without a second load.
  skin.LocateSkinLibrary("c:\\quenstrel\\skinh_el.DLL");
  EXPECT_TRUE(skin.AttachSkin(SkinResource(), kNoSkinPassword, SkinSettings{}));
  EXPECT_EQ(platform.loads, std::vector<std::string>{kRunCopy});
  ASSERT_EQ(platform.calls.size(), 2u);
  EXPECT_EQ(platform.calls[0].exportId, platform.calls[1].exportId);
  // Not loaded just now, so a missing export leaves it loaded.
  EXPECT_FALSE(skin.BindSkinExport("SkinH_Missing"));
  EXPECT_TRUE(platform.releases.empty());
}

// 0x41 and 0x61 as trail bytes belong to two different characters.
TEST(AttachSkin, DoubleByteCharactersInPathsAreNotCaseFolded) {
  FakeSkinPlatform platform;
  const std::string first = "D:\\\x81\x41.dll";
  const std::string second = "D:\\\x81\x61.dll";
  // 0x81 leads a double-byte character, so SamePathIgnoringCase compares the next byte exactly and
  // 0x41 and 0x61 stay apart; folded, the second path would reuse the first library.
  platform.AddLibrary(first);
  platform.AddLibrary(second);
  Skin skin(platform, platform.fs);
  for (const std::string& path : {first, second}) {
    skin.LocateSkinLibrary(path);
    EXPECT_TRUE(skin.AttachSkin("x", kNoSkinPassword, SkinSettings{}));
  }
  EXPECT_EQ(platform.loads, (std::vector<std::string>{first, second}));
}

TEST(AttachSkin, SucceedsOnlyWhenTheCallReturnsZeroOnABalancedStack) {
  const std::vector<std::pair<std::optional<int>, bool>> cases = {
      {0, true}, {1, false}, {-1, false}, {std::nullopt, false}};
  for (const auto& [result, attached] : cases) {
    SCOPED_TRACE(result ? std::to_string(*result) : "unbalanced stack or a fault");
    FakeSkinPlatform platform;
    platform.AddLibrary(kRunCopy);
    platform.attachResult = result;
    Skin skin(platform, platform.fs);
    EXPECT_EQ(skin.SecondSkinStep(), attached);
    EXPECT_EQ(platform.calls.size(), 1u);
    // BindSkinExport adds the library to loaded_ before the call, so a failed attach still leaves
    // it loaded.
    EXPECT_TRUE(platform.releases.empty());
  }
}

TEST(AttachSkin, HandsOverTheSkinANullPasswordAndTheIntegersInOrder) {
  FakeSkinPlatform platform;
  platform.AddLibrary(kRunCopy);
  Skin skin(platform, platform.fs);
  ASSERT_TRUE(skin.SecondSkinStep());
  const std::string data = "\x81\x40skin";
  ASSERT_TRUE(skin.AttachSkin(data, "\xC3\xDC", {.first = 1, .second = -2, .third = 3}));
  ASSERT_TRUE(skin.AttachSkin("", kNoSkinPassword, SkinSettings{}));
  ASSERT_EQ(platform.calls.size(), 3u);

  const RecordedCall& step = platform.calls[0];
  // From SecondSkinStep: the built-in skin, kNoSkinPassword as a null pointer and all three
  // integers 0.
  EXPECT_EQ(step.data, reinterpret_cast<const unsigned char*>(SkinResource().data()));
  EXPECT_EQ(step.length, 20275);
  EXPECT_EQ(step.password, std::nullopt);
  EXPECT_EQ(
      std::vector<std::int32_t>({step.settings.first, step.settings.second, step.settings.third}),
      std::vector<std::int32_t>(3, 0));

  const RecordedCall& direct = platform.calls[1];
  EXPECT_EQ(direct.data, reinterpret_cast<const unsigned char*>(data.data()));
  EXPECT_EQ(direct.length, 6);
  EXPECT_EQ(direct.password, std::optional<std::string>("\xC3\xDC"));
  EXPECT_EQ(std::vector<std::int32_t>(
                {direct.settings.first, direct.settings.second, direct.settings.third}),
            std::vector<std::int32_t>({1, -2, 3}));

  EXPECT_EQ(platform.calls[2].data, nullptr);
  EXPECT_EQ(platform.calls[2].length, 0);
}

// Little-endian: the byte at `at` is lowest, so bytes 34 12 00 00 give 0x1234.
std::uint32_t ReadU32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  }
  return value;
}

// The library reads the file; the program only carries it. Its sections
// must still cover the file exactly, so no byte is unaccounted for.
TEST(SkinResource, IsASkinFileWhoseSectionsTileItsFixedSize) {
  const std::string_view skin = SkinResource();
  ASSERT_EQ(skin.size(), 20275u);
  EXPECT_EQ(skin.substr(0, 4), ".SHE");
  EXPECT_EQ(ReadU32(skin, 8), 20275u);
  // As read here: the count is the low 16 bits of the word at 12, the table starts at the offset
  // held at 16, and each 16-byte entry has a 4-byte name, the section's offset at +4 and its size
  // at +8.
  const std::uint32_t count = ReadU32(skin, 12) & 0xFFFF;
  const std::uint32_t table = ReadU32(skin, 16);
  // The first section must start right after the table, each next one where the last ended, and
  // the last must end at 20275; with 2 entries and the table at 32, the first section starts at
  // 64.
  std::uint32_t next = table + 16 * count;
  for (std::uint32_t i = 0; i < count; ++i) {
    SCOPED_TRACE(std::string(skin.substr(table + 16 * i, 4)));
    EXPECT_EQ(ReadU32(skin, table + 16 * i + 4), next);
    next += ReadU32(skin, table + 16 * i + 8);
  }
  EXPECT_EQ(next, 20275u);
}

}  // namespace
}  // namespace quenstrel
