#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "resources/resources.h"
#include "skin/skin.h"
#include "skin/win32/skin_platform_win.h"
#include "tests/support/folders_win.h"
#include "text/win32/encoding_win.h"

namespace quenstrel {
namespace {

std::wstring Folder(const std::wstring& path) { return path.substr(0, path.find_last_of(L'\\')); }

std::wstring ProgramFolder() {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  return Folder(self);
}

// Wine keeps a library file locked after a load that failed for a missing
// dependency, until the process ends; earlier runs' folders go here.
void SweepStaleTrees(const std::wstring& temp) {
  static bool swept = false;
  if (swept) return;
  swept = true;
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const auto ticks = [](const FILETIME& t) {
    return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  };
  constexpr unsigned long long kHour = 36'000'000'000ull;  // in 100 ns
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((temp + L"quenstrel-skin-*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
        ticks(now) - ticks(data.ftLastWriteTime) > kHour) {
      RemoveTree(temp + data.cFileName);
    }
  } while (FindNextFileW(find, &data));
  FindClose(find);
}

// What a call into a library must hand back to its caller as it found it.
struct CallerState {
  std::uint16_t x87Control = 0;
  std::uint16_t x87Tags = 0;  // 0xFFFF: nothing on the x87 stack
  bool x87Raising = false;    // an unmasked exception pending: the next x87 instruction raises it
  std::uint32_t mxcsr = 0;
  bool directionFlag = false;
  std::uint32_t exceptionChain = 0;  // the innermost exception frame
  bool operator==(const CallerState&) const = default;
};

CallerState CurrentCallerState() {
  CallerState state;
  std::uint32_t environment[7];  // fnstenv masks every x87 exception: fldenv puts them back
  asm volatile("fnstenv %0" : "=m"(environment));
  state.x87Control = static_cast<std::uint16_t>(environment[0]);
  state.x87Tags = static_cast<std::uint16_t>(environment[2]);
  state.x87Raising = (environment[1] & 0x80) != 0;
  // fldenv would bring back an unmasked exception pending, for the next x87
  // instruction to raise: the unit stays masked then, and PutBack mends it.
  if (!state.x87Raising) asm volatile("fldenv %0" : : "m"(environment));
  asm volatile("stmxcsr %0" : "=m"(state.mxcsr));
  std::uint32_t flags = 0;
  asm volatile("pushfl\n\tpopl %0" : "=r"(flags));
  state.directionFlag = (flags & 0x400) != 0;
  state.exceptionChain = __readfsdword(0);
  return state;
}

// After a call that spoilt the state, so that the rest of the tests still run.
void PutBack(const CallerState& state) {
  asm volatile("cld\n\tfninit\n\tfldcw %0\n\tldmxcsr %1"
               :
               : "m"(state.x87Control), "m"(state.mxcsr));
  __writefsdword(0, state.exceptionChain);
}

std::ostream& operator<<(std::ostream& out, const CallerState& state) {
  return out << std::hex << "x87 control " << state.x87Control << ", tags " << state.x87Tags
             << ", raising " << state.x87Raising << ", MXCSR " << state.mxcsr << ", direction "
             << state.directionFlag << ", exception chain " << state.exceptionChain;
}

// EBX, ESI, EDI and EBP.
using Registers = std::array<std::uint32_t, 4>;
constexpr Registers kMarks = {0x1B1B1B1B, 0x15151515, 0x1D1D1D1D, 0x1E1E1E1E};

// Runs `call(context)` with the callee-saved registers set to `registers`,
// and leaves there what it left in them. The compiler would never let a
// test see them otherwise.
extern "C" void quenstrel_test_CallWithRegisters(void (*call)(void*), void* context,
                                                 Registers* registers);
asm(R"(
  .text
_quenstrel_test_CallWithRegisters:
  pushl %ebp
  pushl %ebx
  pushl %esi
  pushl %edi
  movl 20(%esp), %ecx
  movl 24(%esp), %edx
  movl 28(%esp), %eax
  subl $8, %esp
  pushl %edx
  movl (%eax), %ebx
  movl 4(%eax), %esi
  movl 8(%eax), %edi
  movl 12(%eax), %ebp
  call *%ecx
  movl 40(%esp), %eax
  movl %ebx, (%eax)
  movl %esi, 4(%eax)
  movl %edi, 8(%eax)
  movl %ebp, 12(%eax)
  addl $12, %esp
  popl %edi
  popl %esi
  popl %ebx
  popl %ebp
  ret
)");

// The callee-saved registers as `call` left them, marked before it.
Registers RegistersLeftBy(const std::function<void()>& call) {
  Registers registers = kMarks;
  quenstrel_test_CallWithRegisters(
      [](void* context) { (*static_cast<const std::function<void()>*>(context))(); },
      const_cast<std::function<void()>*>(&call), &registers);
  return registers;
}

// The real file system and loader, with the run and system directories moved
// into folders of the test's own, so no copy ever goes into the shared system
// directory.
class RedirectedFileSystem : public WindowsFileSystem {
 public:
  std::string runDirectory;
  std::string RunDirectory() override { return runDirectory; }
};

class RedirectedPlatform : public WindowsSkinPlatform {
 public:
  explicit RedirectedPlatform(WindowsFileSystem& fs) : WindowsSkinPlatform(fs) {}
  std::string systemDirectory;
  unsigned SystemDirectory(char* buffer, unsigned size) override {
    const auto length = static_cast<unsigned>(systemDirectory.size());
    if (length + 1 > size) return length + 1;
    std::memcpy(buffer, systemDirectory.c_str(), length + 1);
    return length;
  }
};

// Each case has a fresh folder with Chinese-named run, system and current
// directories; the fixture libraries are copied in as SkinH_EL.dll.
class SkinOnWindows : public testing::Test {
 protected:
  void SetUp() override {
    GetCurrentDirectoryW(MAX_PATH, originalCwd);
    SweepStaleTrees(TemporaryFolder());
    root = FreshFolder(L"quenstrel-skin-");
    ASSERT_FALSE(root.empty());
    run = root + L"\\\x7A0B\x5E8F";     // 程序
    system = root + L"\\\x7CFB\x7EDF";  // 系统
    cwd = root + L"\\\x5F53\x524D";     // 当前
    for (const std::wstring& dir : {run, system, cwd}) {
      ASSERT_TRUE(CreateDirectoryW(dir.c_str(), nullptr)) << GbkFromWide(dir);
    }
    fs.runDirectory = GbkFromWide(run);
    platform.systemDirectory = GbkFromWide(system) + "\\";
  }
  void TearDown() override {
    SetCurrentDirectoryW(originalCwd);
    for (const std::wstring& path : placed) {
      while (HMODULE module = GetModuleHandleW(path.c_str())) FreeLibrary(module);
    }
    RemoveTree(root);
  }

  std::wstring Place(const wchar_t* fixture, const std::wstring& dir,
                     const std::wstring& name = L"SkinH_EL.dll") {
    const std::wstring from = ProgramFolder() + L"\\" + fixture + L".dll";
    const std::wstring to = dir + L"\\" + name;
    EXPECT_TRUE(CopyFileW(from.c_str(), to.c_str(), FALSE)) << GbkFromWide(from);
    placed.push_back(to);
    return to;
  }
  std::string Read(const std::wstring& path) {
    return fs.ReadWholeFile(GbkFromWide(path)).value_or("<none>");
  }
  void Write(const std::wstring& path, const std::string& bytes) {
    const std::string gbk = GbkFromWide(path);
    const std::optional<std::string> now = fs.ReadWholeFile(gbk);
    ASSERT_EQ(
        fs.ReplaceWholeFile(gbk, bytes, now ? std::optional<std::string_view>(*now) : std::nullopt),
        ReplaceResult::kReplaced);
  }
  static bool Loaded(const std::wstring& path) { return GetModuleHandleW(path.c_str()) != nullptr; }
  static std::string CallLine(std::string_view data, const char* rest) {
    return "data=" + std::to_string(reinterpret_cast<std::uintptr_t>(data.data())) +
           " length=" + std::to_string(data.size()) + " " + rest + "\r\n";
  }

  RedirectedFileSystem fs;
  RedirectedPlatform platform{fs};
  Skin skin{platform, fs};
  wchar_t originalCwd[MAX_PATH] = {};
  std::wstring root, run, system, cwd;
  std::vector<std::wstring> placed;
};

TEST_F(SkinOnWindows, AttachesTheCopyBesideTheProgramWithTheBuiltInSkin) {
  const std::wstring library = Place(L"skin_fixture", run);
  skin.FirstSkinStep();
  EXPECT_EQ(skin.SkinLibraryPath(), GbkFromWide(library));
  ASSERT_TRUE(skin.SecondSkinStep());
  EXPECT_EQ(Read(library + L".log"), CallLine(SkinResource(), "password=null a=0 b=0 c=0"));
  EXPECT_EQ(Read(library + L".bin"), SkinResource());
  EXPECT_TRUE(Loaded(library));  // the skin keeps working through it
}

TEST_F(SkinOnWindows, TakesTheSystemCopyOnlyWhenTheRunDirectoryHasNone) {
  const std::wstring inSystem = Place(L"skin_fixture", system);
  ASSERT_TRUE(skin.SecondSkinStep());
  EXPECT_EQ(skin.SkinLibraryPath(), GbkFromWide(inSystem));
  EXPECT_EQ(Read(inSystem + L".log"), CallLine(SkinResource(), "password=null a=0 b=0 c=0"));

  const std::wstring besideProgram = Place(L"skin_fixture", run);
  skin.FirstSkinStep();
  EXPECT_EQ(skin.SkinLibraryPath(), GbkFromWide(inSystem));
  ASSERT_TRUE(skin.SecondSkinStep());
  EXPECT_EQ(skin.SkinLibraryPath(), GbkFromWide(besideProgram));
  EXPECT_EQ(Read(besideProgram + L".log"), CallLine(SkinResource(), "password=null a=0 b=0 c=0"));
}

TEST_F(SkinOnWindows, WithoutAnyCopyNothingIsCalled) {
  skin.FirstSkinStep();
  EXPECT_EQ(skin.SkinLibraryPath(), "");
  EXPECT_FALSE(skin.SecondSkinStep());
  EXPECT_EQ(skin.SkinLibraryPath(), GbkFromWide(run + L"\\SkinH_EL.dll"));
  EXPECT_EQ(GetModuleHandleW(L"SkinH_EL.dll"), nullptr);
}

// Both exist, are chosen over the system copy, and fail to load.
TEST_F(SkinOnWindows, ADirectoryOrATextFileNamedLikeTheLibraryGivesThePlainLook) {
  const std::wstring inSystem = Place(L"skin_fixture", system);
  const std::wstring besideProgram = run + L"\\SkinH_EL.dll";
  ASSERT_TRUE(CreateDirectoryW(besideProgram.c_str(), nullptr));
  EXPECT_FALSE(skin.SecondSkinStep());
  EXPECT_EQ(skin.SkinLibraryPath(), GbkFromWide(besideProgram));

  ASSERT_TRUE(RemoveDirectoryW(besideProgram.c_str()));
  Write(besideProgram, "MZ is not enough to make a library\r\n");
  EXPECT_FALSE(skin.SecondSkinStep());
  EXPECT_EQ(skin.SkinLibraryPath(), GbkFromWide(besideProgram));
  SetLastError(0);
  EXPECT_EQ(platform.LoadLibraryAt(GbkFromWide(besideProgram)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT));

  EXPECT_FALSE(Loaded(inSystem));
  EXPECT_EQ(Read(inSystem + L".log"), "<none>");
}

TEST_F(SkinOnWindows, ALibraryWithoutTheExportIsUnloadedAgain) {
  const std::wstring library = Place(L"skin_fixture_noexport", run);
  EXPECT_FALSE(skin.SecondSkinStep());
  EXPECT_FALSE(Loaded(library));
  EXPECT_EQ(Read(library + L".log"), "<none>");
}

TEST_F(SkinOnWindows, ANonZeroResultIsAFailureAfterTheCall) {
  const std::wstring library = Place(L"skin_fixture", run);
  Write(library + L".ret", "-7");
  EXPECT_FALSE(skin.SecondSkinStep());
  EXPECT_EQ(Read(library + L".log"), CallLine(SkinResource(), "password=null a=0 b=0 c=0"));
}

TEST_F(SkinOnWindows, PassesTheArgumentsInTheirOrder) {
  const std::wstring library = Place(L"skin_fixture", run);
  skin.LocateSkinLibrary(GbkFromWide(library));
  const std::string data = "\x81\x5C.SHE";
  ASSERT_TRUE(skin.AttachSkin(data, "\xC3\xDC\xC2\xEB", {.first = 1, .second = -2, .third = 3}));
  EXPECT_EQ(Read(library + L".log"), CallLine(data, "password=\xC3\xDC\xC2\xEB a=1 b=-2 c=3"));
  EXPECT_EQ(Read(library + L".bin"), data);
}

// A relative path is made absolute against the current directory, and the
// same library named in another letter case is the one already loaded.
TEST_F(SkinOnWindows, ARelativeOrDifferentlyCasedPathReachesTheSameLibrary) {
  const std::wstring library = Place(L"skin_fixture", run);
  ASSERT_TRUE(SetCurrentDirectoryW(run.c_str()));
  skin.LocateSkinLibrary(" skinh_el.DLL ");
  ASSERT_TRUE(skin.AttachSkin("a", kNoSkinPassword, SkinSettings{}));
  skin.LocateSkinLibrary(GbkFromWide(library));
  ASSERT_TRUE(skin.AttachSkin("b", kNoSkinPassword, SkinSettings{}));
  EXPECT_EQ(Read(library + L".bin"), "b");
  FreeLibrary(GetModuleHandleW(library.c_str()));  // held once, by the first bind
  EXPECT_FALSE(Loaded(library));
}

// A library of the wrong convention leaves 24 bytes on the stack; the call
// puts the stack back, reports failure, and the program goes on.
TEST_F(SkinOnWindows, ACdeclExportIsCaughtAndTheStackPutBack) {
  const std::wstring library = Place(L"skin_fixture_cdecl", run);
  for (int i = 0; i < 1000; ++i) {
    ASSERT_FALSE(skin.SecondSkinStep());
  }
  const std::string log = Read(library + L".log");
  EXPECT_EQ(log.size(), 1000 * CallLine(SkinResource(), "password=null a=0 b=0 c=0").size());

  const std::wstring proper = Place(L"skin_fixture", system);
  HMODULE module = LoadLibraryW(proper.c_str());
  ASSERT_NE(module, nullptr);
  const auto attach = platform.FindExport(module, "SkinH_AttachRes");
  EXPECT_EQ(platform.CallAttach(attach, AttachArguments{}), std::optional<int>(0));
  FreeLibrary(module);
}

// The stand-ins handle a fault of their own first, spoil the x87 unit, MXCSR,
// the direction flag, every callee-saved register and the stack pointer, and
// then write through a null pointer with an exception frame of their own in
// place, whose cleanup may fault too, or after writing over the words above
// their arguments. The attach fails, the library stays loaded, its frame is
// unwound, and the caller goes on as it was, call after call.
TEST_F(SkinOnWindows, AFaultInsideTheCallFailsTheAttachAndLeavesTheCallerAsItWas) {
  for (const wchar_t* fixture :
       {L"skin_fixture_fault", L"skin_fixture_fault_twice", L"skin_fixture_scribble_fault"}) {
    SCOPED_TRACE(GbkFromWide(fixture));
    const std::wstring library = Place(fixture, run, std::wstring(fixture) + L".dll");
    skin.LocateSkinLibrary(GbkFromWide(library));
    const CallerState before = CurrentCallerState();
    constexpr int kCalls = 200;
    for (int i = 0; i < kCalls; ++i) {
      bool attached = true;
      ASSERT_EQ(RegistersLeftBy([&] {
                  attached = skin.AttachSkin(SkinResource(), kNoSkinPassword, SkinSettings{});
                }),
                kMarks)
          << "after call " << i + 1;
      ASSERT_FALSE(attached);
      ASSERT_EQ(CurrentCallerState(), before) << "after call " << i + 1;
    }
    EXPECT_TRUE(Loaded(library));
    std::string log, fault;
    for (int i = 0; i < kCalls; ++i) {
      log += CallLine(SkinResource(), "password=null a=0 b=0 c=0");
      fault += "probe=1\r\nunwound\r\n";
    }
    EXPECT_EQ(Read(library + L".log"), log);
    EXPECT_EQ(Read(library + L".fault"), fault);
  }

  // The exception chain still serves, and a sound library attaches.
  EXPECT_TRUE(IsBadWritePtr(reinterpret_cast<void*>(16), 4));
  const std::wstring sound = Place(L"skin_fixture", run, L"sound.dll");
  skin.LocateSkinLibrary(GbkFromWide(sound));
  EXPECT_TRUE(skin.AttachSkin(SkinResource(), kNoSkinPassword, SkinSettings{}));
}

// Stand-ins that return normally, and attach, after spoiling what a callee
// must keep: the x87 unit and MXCSR; the callee-saved registers and the
// direction flag; the words above their arguments, where a caller's own
// frame may lie. The caller goes on as it was.
TEST_F(SkinOnWindows, ALibraryThatSpoilsTheCallersStateAndReturnsLeavesTheCallerAsItWas) {
  for (const wchar_t* fixture :
       {L"skin_fixture_fpu", L"skin_fixture_scribble", L"skin_fixture_registers"}) {
    SCOPED_TRACE(GbkFromWide(fixture));
    const std::wstring library = Place(fixture, run, std::wstring(fixture) + L".dll");
    skin.LocateSkinLibrary(GbkFromWide(library));
    for (int i = 0; i < 3; ++i) {
      const CallerState before = CurrentCallerState();
      bool attached = false;
      const Registers left = RegistersLeftBy(
          [&] { attached = skin.AttachSkin(SkinResource(), kNoSkinPassword, SkinSettings{}); });
      const CallerState after = CurrentCallerState();
      if (after != before) PutBack(before);
      EXPECT_TRUE(attached);
      EXPECT_EQ(after, before) << "after call " << i + 1;
      EXPECT_EQ(left, kMarks) << "after call " << i + 1;
    }
    std::string log;
    for (int i = 0; i < 3; ++i) log += CallLine(SkinResource(), "password=null a=0 b=0 c=0");
    EXPECT_EQ(Read(library + L".log"), log);
  }
  // The exception chain still serves.
  EXPECT_TRUE(IsBadWritePtr(reinterpret_cast<void*>(16), 4));
}

// Caught once: the stack's guard page is spent by then, and Windows (unlike
// Wine) may end the process at a second overflow.
TEST_F(SkinOnWindows, AStackOverflowInsideTheCallFailsTheAttach) {
  const std::wstring library = Place(L"skin_fixture_overflow", run);
  const CallerState before = CurrentCallerState();
  EXPECT_FALSE(skin.SecondSkinStep());
  EXPECT_EQ(CurrentCallerState(), before);
  EXPECT_TRUE(Loaded(library));
  EXPECT_EQ(Read(library + L".log"), CallLine(SkinResource(), "password=null a=0 b=0 c=0"));
}

TEST_F(SkinOnWindows, ADependencyIsTakenBesideTheLibraryNeverFromTheCurrentDirectory) {
  const std::wstring library = Place(L"skin_fixture_dependent", run);
  Place(L"skin_fixture_dependency", cwd, L"skin_fixture_dependency.dll");
  ASSERT_TRUE(SetCurrentDirectoryW(cwd.c_str()));
  EXPECT_FALSE(skin.SecondSkinStep());
  EXPECT_FALSE(Loaded(library));

  const std::wstring beside =
      Place(L"skin_fixture_dependency", run, L"skin_fixture_dependency.dll");
  EXPECT_TRUE(skin.SecondSkinStep());
  EXPECT_TRUE(Loaded(beside));
  EXPECT_FALSE(Loaded(cwd + L"\\skin_fixture_dependency.dll"));
}

TEST(WindowsSkinPlatform, GivesTheSystemDirectoryInTheWayOfGetSystemDirectoryA) {
  WindowsFileSystem fs;
  WindowsSkinPlatform platform(fs);
  wchar_t wide[MAX_PATH];
  const UINT n = GetSystemDirectoryW(wide, MAX_PATH);
  ASSERT_GT(n, 0u);
  const std::string expected = GbkFromWide(std::wstring_view(wide, n));
  EXPECT_EQ(Skin(platform, fs).SystemDirectoryWithSlash(), expected + "\\");

  char small[4] = "xyz";
  EXPECT_EQ(platform.SystemDirectory(small, sizeof small), expected.size() + 1);
  EXPECT_STREQ(small, "xyz");
}

}  // namespace
}  // namespace quenstrel
