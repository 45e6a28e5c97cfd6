// Holds a file open the way another program might:
//   e2e_holder FILE [read]
// holds it until its standard input ends. Without "read" nobody else may
// open the file; with it, others may read it but not write, rename or delete
// it. Prints "held" once the file is open, or "failed <error>".
//   e2e_holder FILE write DELAY_MS NEW_BYTES
// holds it open for writing, shared for reading only, as an editor that is
// saving does. Once a save's temporary file ("FILE.*.tmp") appears beside
// it, waits DELAY_MS, makes FILE hold the bytes of the file NEW_BYTES, and
// lets go. Prints "held", then "wrote" when that save's temporary file was
// still there just before the write (the save was still retrying), "late"
// when it was gone, or "no save" when none appeared within a minute.
#include <windows.h>

#include <string>

namespace {

void Say(const std::string& text) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written,
            nullptr);
}

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The name of a save's temporary file beside `file`, or "" when none is there.
std::wstring TemporaryBeside(const std::wstring& file) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((file + L".*.tmp").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return {};
  FindClose(search);
  const std::size_t cut = file.find_last_of(L"\\/") + 1;  // npos + 1 is 0
  return file.substr(0, cut) + found.cFileName;
}

int HoldUntilInputEnds(HANDLE file) {
  char buffer[64];
  DWORD got = 0;
  while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &got, nullptr) && got) {
  }
  CloseHandle(file);
  return 0;
}

int WriteDuringASave(HANDLE file, const std::wstring& path, DWORD delayMs,
                     const std::wstring& newBytes) {
  std::string bytes;
  HANDLE source = CreateFileW(newBytes.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (source == INVALID_HANDLE_VALUE) {
    Say("failed " + std::to_string(GetLastError()) + "\n");
    CloseHandle(file);
    return 1;
  }
  char chunk[1 << 16];
  DWORD got = 0;
  while (ReadFile(source, chunk, sizeof chunk, &got, nullptr) && got) bytes.append(chunk, got);
  CloseHandle(source);

  std::wstring temporary;
  for (int waited = 0; temporary.empty() && waited < 60000; ++waited) {
    temporary = TemporaryBeside(path);
    if (temporary.empty()) Sleep(1);
  }
  if (temporary.empty()) {
    Say("no save\n");
    CloseHandle(file);
    return 3;
  }
  Sleep(delayMs);
  // Held all along, the file cannot have been replaced: a save whose
  // temporary file is still there is still retrying.
  const bool during = Exists(temporary);
  DWORD written = 0;
  const bool wrote =
      SetFilePointer(file, 0, nullptr, FILE_BEGIN) == 0 &&
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
      written == bytes.size() && SetEndOfFile(file);
  const DWORD error = GetLastError();
  CloseHandle(file);
  if (!wrote) {
    Say("failed " + std::to_string(error) + "\n");
    return 1;
  }
  Say(during ? "wrote\n" : "late\n");
  return 0;
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv || argc < 2) return 2;
  const std::wstring mode = argc > 2 ? argv[2] : L"";
  const bool writing = mode == L"write";
  if (writing && argc < 5) return 2;
  const DWORD access = writing ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
  const DWORD share = writing || mode == L"read" ? FILE_SHARE_READ : 0;
  HANDLE file =
      CreateFileW(argv[1], access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    Say("failed " + std::to_string(GetLastError()) + "\n");
    return 1;
  }
  Say("held\n");
  if (!writing) return HoldUntilInputEnds(file);
  return WriteDuringASave(file, argv[1], static_cast<DWORD>(_wtoi(argv[3])), argv[4]);
}
