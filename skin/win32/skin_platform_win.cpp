#include "skin/win32/skin_platform_win.h"

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "text/win32/encoding_win.h"

static_assert(sizeof(void*) == 4, "SkinH_AttachRes takes 32-bit arguments");

// What quenstrel_CallGuarded tells besides the callee's result.
struct GuardedOutcome {
  std::int32_t drift;     // how far the callee left the stack pointer: 0, or -24 for cdecl
  std::uint32_t faulted;  // an exception escaped the callee
};

// The exception registration record that quenstrel_CallGuarded keeps on its
// stack around the call, with what the way back needs.
struct GuardFrame {
  void* next;
  void* handler;
  void* framePointer;   // quenstrel_CallGuarded's own
  std::uint32_t state;  // 1 once an escaping exception was met
};

// Calls `fn` as stdcall with six 32-bit words, and hands the caller back the
// processor state it had, whether the callee returns or an exception escapes
// it: the stack pointer, whatever the callee took off (so a library of the
// wrong convention cannot take the program down with it); EBX, ESI, EDI and
// EBP; the exception chain; a clear direction flag; an empty x87 unit with
// the control word it had; MXCSR, when `sse`. An exception that the callee
// does not handle itself ends the call as an __except would: the callee's
// frames are unwound (its own cleanup runs) and the result is 0. An ordinary
// cdecl function to its callers.
extern "C" int quenstrel_CallGuarded(quenstrel::SkinPlatform::Export fn, const std::uint32_t* words,
                                     GuardedOutcome* outcome, std::int32_t sse);
// The way back from the handler: unwinds to `frame` (unless `record` is null)
// and returns from quenstrel_CallGuarded.
extern "C" [[noreturn]] void quenstrel_ReturnToGuard(GuardFrame* frame, EXCEPTION_RECORD* record);

// Called for an exception that every frame of the callee passed on. Windows
// accepts a handler found on the stack only from an image without a SafeSEH
// table, or listed in it; the mingw linker writes no such table.
extern "C" EXCEPTION_DISPOSITION __cdecl quenstrel_GuardHandler(EXCEPTION_RECORD* record,
                                                                void* establisher, CONTEXT*,
                                                                void*) {
  if (record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) {
    return ExceptionContinueSearch;
  }
  auto* frame = static_cast<GuardFrame*>(establisher);
  // Another exception while the callee's frames are being unwound: the rest
  // of its cleanup is skipped rather than risked again.
  if (frame->state != 0) quenstrel_ReturnToGuard(frame, nullptr);
  frame->state = 1;
  quenstrel_ReturnToGuard(frame, record);
}

// Frame of quenstrel_CallGuarded, from %ebp: -4 %ebx, -8 %esi, -12 %edi,
// -16 x87 control word, -20 MXCSR, -24 the exception chain it found, -28 the
// frame pointer of an enclosing guarded call (or 0), -44 the GuardFrame, four
// words that belong to no one, and at -84 the callee's six arguments. A
// callee that writes above its arguments, as if it had more, hits those four
// words first, and the chain is put back from -24, never from the record.
// No register survives the callee for certain, not even %ebp: the frame
// pointer waits in quenstrel_guardFrame, one word for the process, which
// is enough since the call only ever runs on the window's thread; a nested
// call keeps the outer value at -28. RtlUnwind keeps neither %ebx, %esi nor
// %edi either. Both ways back end at .Lquenstrel_guard_return; fninit there
// drops whatever the callee left on the x87 stack or pending, so loading the
// control word cannot raise.
extern "C" {
void* quenstrel_guardFrame = nullptr;
}
asm(R"(
  .text
  .globl _quenstrel_CallGuarded
_quenstrel_CallGuarded:
  pushl %ebp
  movl %esp, %ebp
  pushl %ebx
  pushl %esi
  pushl %edi
  subl $16, %esp
  fnstcw -16(%ebp)
  cmpl $0, 20(%ebp)
  je 1f
  stmxcsr -20(%ebp)
1:
  movl %fs:0, %eax
  movl %eax, -24(%ebp)
  movl _quenstrel_guardFrame, %ecx
  movl %ecx, -28(%ebp)
  movl %ebp, _quenstrel_guardFrame
  pushl $0
  pushl %ebp
  pushl $_quenstrel_GuardHandler
  pushl %eax
  movl %esp, %fs:0
  subl $16, %esp
  movl 12(%ebp), %edx
  pushl 20(%edx)
  pushl 16(%edx)
  pushl 12(%edx)
  pushl 8(%edx)
  pushl 4(%edx)
  pushl (%edx)
  call *8(%ebp)
  movl _quenstrel_guardFrame, %ebp
  movl %esp, %ecx
  leal -60(%ebp), %esp
  subl %esp, %ecx
  movl 16(%ebp), %edx
  movl %ecx, (%edx)
  movl $0, 4(%edx)
.Lquenstrel_guard_return:
  movl -24(%ebp), %ecx
  movl %ecx, %fs:0
  movl -28(%ebp), %ecx
  movl %ecx, _quenstrel_guardFrame
  cld
  fninit
  fldcw -16(%ebp)
  cmpl $0, 20(%ebp)
  je 2f
  ldmxcsr -20(%ebp)
2:
  leal -12(%ebp), %esp
  popl %edi
  popl %esi
  popl %ebx
  popl %ebp
  ret

  .globl _quenstrel_ReturnToGuard
_quenstrel_ReturnToGuard:
  movl 4(%esp), %eax
  movl 8(%esp), %ecx
  testl %ecx, %ecx
  jz 3f
  pushl $0
  pushl %ecx
  pushl $3f
  pushl %eax
  call _RtlUnwind@16
3:
  movl 4(%esp), %eax
  movl 8(%eax), %ebp
  movl 16(%ebp), %edx
  movl $0, (%edx)
  movl $1, 4(%edx)
  xorl %eax, %eax
  jmp .Lquenstrel_guard_return
)");

namespace quenstrel {
namespace {

template <typename Function>
Function Kernel32Function(const char* name) {
  const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  if (kernel == nullptr) return nullptr;
  // Through void (*)(): the one cast between function types GCC lets pass.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(kernel, name)));
}

// Where SetDefaultDllDirectories exists, so do the LOAD_LIBRARY_SEARCH flags
// (Windows 8, or 7 with its loader update).
bool RestrictLibrarySearch() {
  using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
  const auto setDefault = Kernel32Function<SetDefaultDllDirectoriesFn>("SetDefaultDllDirectories");
  if (setDefault == nullptr) return false;
  setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32 | LOAD_LIBRARY_SEARCH_USER_DIRS);
  return true;
}

// Keeps the loader from asking the user anything while it tries a file that
// is no library or lacks a dependency; restores the mode and keeps the error.
class QuietLoader {
 public:
  QuietLoader() {
    constexpr DWORD kQuiet = SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX;
    if (setThreadMode_ != nullptr && setThreadMode_(kQuiet, &old_)) return;
    setThreadMode_ = nullptr;
    old_ = SetErrorMode(kQuiet);
    SetErrorMode(old_ | kQuiet);
  }
  QuietLoader(const QuietLoader&) = delete;
  QuietLoader& operator=(const QuietLoader&) = delete;
  ~QuietLoader() {
    const DWORD error = GetLastError();
    if (setThreadMode_ != nullptr) {
      setThreadMode_(old_, nullptr);
    } else {
      SetErrorMode(old_);
    }
    SetLastError(error);
  }

 private:
  using SetThreadErrorModeFn = BOOL(WINAPI*)(DWORD, LPDWORD);
  SetThreadErrorModeFn setThreadMode_ =
      Kernel32Function<SetThreadErrorModeFn>("SetThreadErrorMode");
  DWORD old_ = 0;
};

}  // namespace

WindowsSkinPlatform::WindowsSkinPlatform(WindowsFileSystem& fs)
    : fs_(fs), searchFlagsSupported_(RestrictLibrarySearch()) {}

unsigned WindowsSkinPlatform::SystemDirectory(char* buffer, unsigned size) {
  wchar_t wide[MAX_PATH + 1];
  const UINT n = GetSystemDirectoryW(wide, MAX_PATH + 1);
  if (n == 0 || n > MAX_PATH) return 0;
  bool lossless = false;
  const std::string gbk = GbkFromWide(std::wstring_view(wide, n), &lossless);
  if (!lossless) return 0;
  const auto length = static_cast<unsigned>(gbk.size());
  if (length + 1 > size) return length + 1;
  std::memcpy(buffer, gbk.c_str(), length + 1);
  return length;
}

std::string WindowsSkinPlatform::MakeAbsolute(const std::string& path) {
  const std::wstring wide = fs_.WidePath(path);
  if (wide.empty()) return {};
  std::vector<wchar_t> full(MAX_PATH);
  for (;;) {
    const DWORD n =
        GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n == 0) return {};
    if (n < full.size()) {
      return fs_.GbkPath(std::wstring(full.data(), n)).value_or("");
    }
    full.resize(n);
  }
}

SkinPlatform::Library WindowsSkinPlatform::LoadLibraryAt(const std::string& absolutePath) {
  const std::wstring path = fs_.WidePath(absolutePath);
  if (path.empty()) return nullptr;
  const DWORD flags = searchFlagsSupported_
                          ? LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32
                          : LOAD_WITH_ALTERED_SEARCH_PATH;  // the library's folder first
  QuietLoader quiet;
  return LoadLibraryExW(path.c_str(), nullptr, flags);
}

SkinPlatform::Export WindowsSkinPlatform::FindExport(Library library, const std::string& name) {
  return reinterpret_cast<Export>(GetProcAddress(static_cast<HMODULE>(library), name.c_str()));
}

void WindowsSkinPlatform::ReleaseLibrary(Library library) {
  FreeLibrary(static_cast<HMODULE>(library));
}

std::optional<int> WindowsSkinPlatform::CallAttach(Export attach, const AttachArguments& args) {
  const std::uint32_t words[6] = {
      static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(args.skinData)),
      static_cast<std::uint32_t>(args.skinLength),
      static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(args.skinPassword)),
      static_cast<std::uint32_t>(args.settings.first),
      static_cast<std::uint32_t>(args.settings.second),
      static_cast<std::uint32_t>(args.settings.third)};
  GuardedOutcome outcome{};
  const int result = quenstrel_CallGuarded(
      attach, words, &outcome, IsProcessorFeaturePresent(PF_XMMI_INSTRUCTIONS_AVAILABLE) ? 1 : 0);
  if (outcome.faulted != 0 || outcome.drift != 0) return std::nullopt;
  return result;
}

}  // namespace quenstrel
