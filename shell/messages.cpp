/*
 * Builds every warning the program shows about the catalogue file and refused edits. Two tables
 * pair each FileFlaw and each EditResult with a "what happened" text and a "what to do" text.
 * Filled puts the line number or the mnemonic in place of each "{}", and Paragraphs joins the
 * parts with a blank line between them. RefusalText adds the notes that the file and the box were
 * left alone. LoadWarningText joins a flaw paragraph and a list-overflow paragraph, and is empty
 * when neither applies.
 */
#include "shell/messages.h"

#include <initializer_list>
#include <string_view>

namespace quenstrel {
namespace {

// "{}" in a text stands for the line number or the mnemonic.
struct Text {
  // Shown first: what went wrong; may hold "{}".
  const char* what;
  // Shown last: what the user can do; may hold "{}".
  const char* todo;
};

struct FlawText {
  FileFlaw flaw;
  Text text;
};

// FlawTextOf searches this table in order, so the order only matters for the first entry, which is
// also the fallback for a flaw that is not listed.
constexpr FlawText kFlawTexts[] = {
    {FileFlaw::kUnreadable,
     {"无法读取“汇编指令集.txt”：它可能正被其他程序独占打开，或者没有读取它的权限。",
      "请关闭占用它的程序，或者给这个文件读取权限，然后再试一次。"}},
    {FileFlaw::kOutOfMemory,
     {"内存不足，无法完整载入“汇编指令集.txt”。",
      "请关闭其他程序以释放内存，或者把文件拆成较小的几份，然后重新启动本程序。"}},
    {FileFlaw::kNul,
     {"“汇编指令集.txt”第{}行有一个空字符（NUL），它后面的内容都无法读取。",
      "请用记事本打开这个文件，删去第{}行的空字符后保存。"}},
    {FileFlaw::kMalformed,
     {"“汇编指令集.txt”第{}行有不合规范的UTF-8或UTF-16编码。",
      "请用记事本打开这个文件，改正第{}行后另存为ANSI或UTF-8编码。"}},
    {FileFlaw::kUnspellable,
     {"“汇编指令集.txt”第{}行有GBK编码无法表示的字符（例如表情符号或欧元符号）。",
      "请用记事本打开这个文件，删去第{}行的这些字符后另存为ANSI或UTF-8编码。"}},
    {FileFlaw::kInvalidGbk,
     {"“汇编指令集.txt”第{}行有不属于GBK编码的字节（例如欧元符号，或者被截断的汉字），"
      "它会把后面的换行当作自己的一部分。",
      "请用记事本打开这个文件，改正第{}行（删去欧元符号或残缺的字）后保存。"}},
    {FileFlaw::kLoneLineBreak,
     {"“汇编指令集.txt”第{}行有单独的回车符或换行符，不是Windows的换行（CR LF）。",
      "请用记事本打开这个文件，在第{}行重新换行，或把整个文件的换行统一后保存。"}},
};

struct ResultText {
  EditResult result;
  Text text;
};

// kFileProtected and kDone have no entry. RefusalText handles kFileProtected on its own path, and
// any result missing here, kDone among them, gives an empty text.
constexpr ResultText kResultTexts[] = {
    {EditResult::kNothingSelected,
     {"没有选中指令。",
      "请先在左边的列表中点选一条指令，再点“修改”或“删除”。这两个按钮只作用于列表中选中的"
      "指令，与功能框里显示的内容无关。"}},
    {EditResult::kNoRecordTyped,
     {"功能框里没有可以添加的指令。",
      "请在功能框里按“助记符 空格 注解”的格式输入，例如“MOV 传送字或字节”。助记符后面的空格"
      "必须是半角空格（英文输入状态下的空格）。"}},
    {EditResult::kBoxNotStorable,
     {"功能框里有GBK编码无法保存的字符（例如表情符号或欧元符号）。", "请删去这些字符后再试一次。"}},
    {EditResult::kTextNotStorable,
     {"这次修改后的文件无法按原样保存：再次读取时，它会被误认为另一种编码（UTF-8）。",
      "这通常是因为文件里混有UTF-8编码的行：请用记事本打开这个文件，改正这些行后另存为ANSI编码，"
      "然后再试一次。添加或修改时，也可以换一种写法（例如增减几个字）。"}},
    {EditResult::kNotInFile,
     {"“汇编指令集.txt”里已经没有助记符为“{}”的指令，它可能已被其他程序改名或删除。",
      "列表已按文件现在的内容重新载入，请重新选择后再试一次。"}},
    {EditResult::kFileKeptChanging,
     {"保存时“汇编指令集.txt”一直在被其他程序改动。",
      "请关闭正在改动它的程序，或者稍等片刻，然后再试一次。"}},
    {EditResult::kFileBusy,
     {"“汇编指令集.txt”正被其他程序占用，无法保存。",
      "请关闭占用它的程序（例如打开了它的编辑器），然后再试一次。"}},
    {EditResult::kReadOnly,
     {"“汇编指令集.txt”是只读文件，无法保存。", "请在这个文件的属性中取消“只读”，然后再试一次。"}},
    {EditResult::kNoAccess,
     {"没有写入“汇编指令集.txt”或它所在文件夹的权限，无法保存。",
      "请把本程序和“汇编指令集.txt”一起放到可以写入的文件夹（例如“文档”）中，或者给这个文件夹"
      "写入权限，然后再试一次。"}},
    {EditResult::kDiskFull, {"磁盘空间不足，无法保存。", "请腾出一些磁盘空间，然后再试一次。"}},
    {EditResult::kWriteFailed,
     {"保存“汇编指令集.txt”失败。", "请检查磁盘和文件夹是否可以写入，然后再试一次。"}},
    {EditResult::kOutOfMemory,
     {"内存不足，无法完成这次修改。", "请关闭其他程序以释放内存，然后再试一次。"}},
};

// Used only for ordinary refusals; a protected file gets kProtected in its place, which also
// explains why nothing was written.
constexpr char kFileKept[] = "“汇编指令集.txt”保持原样，没有写入任何内容。";
// Added to every refusal but not to load warnings, since a load never touches the box.
constexpr char kBoxKept[] = "功能框里的文字没有改动。";
constexpr char kProtected[] =
    "为了不丢失或改动列表中没有显示的内容，本程序不会改写这个文件，它保持原样。";
// This and the next two pieces surround the record count and the listed count in one sentence, for
// example "…共有" + "5000" + "…前" + "4096" + "条。".
constexpr char kListFullBefore[] = "“汇编指令集.txt”共有";
constexpr char kListFullMiddle[] = "条指令，列表放不下这么多，只列出了前";
constexpr char kListFullAfter[] = "条。";
constexpr char kListFullTodo[] =
    "按助记符或拼音首字母查询仍然可以找到全部指令；要在列表中看到全部，请把文件拆成较小的几份。";

constexpr char kOutOfMemory[] = "内存不足，无法完成这个操作。";
constexpr char kOutOfMemoryTodo[] = "请关闭其他程序以释放内存，然后再试一次。";

// Each pass searches only the text still to be copied, so a value that itself holds "{}" is never
// expanded again. Example: "a{}b{}" with "17" finds "{}" at 1 and gives "a17", then "b17", then an
// empty rest, so the result is "a17b17". Text with no "{}" comes back unchanged.
std::string Filled(std::string_view text, const std::string& value) {
  std::string out;
  for (std::size_t at = text.find("{}"); at != std::string_view::npos; at = text.find("{}")) {
    out.append(text.substr(0, at)).append(value);
    text.remove_prefix(at + 2);
  }
  return out.append(text);
}

std::string Paragraphs(std::initializer_list<std::string> parts) {
  std::string out;
  for (const std::string& part : parts) {
    // Skipping empty parts lets callers pass an absent paragraph. A warning with only a list part
    // then has no leading separator, and all-empty parts give an empty string.
    if (part.empty()) continue;
    if (!out.empty()) out += "\r\n\r\n";
    out += part;
  }
  return out;
}

Text FlawTextOf(FileFlaw flaw) {
  for (const FlawText& entry : kFlawTexts) {
    if (entry.flaw == flaw) return entry.text;
  }
  // A flaw missing from the table falls back to the first entry rather than to an empty text.
  return kFlawTexts[0].text;
}

}  // namespace

std::string RefusalText(const EditOutcome& outcome, const std::string& mnemonic) {
  if (outcome.result == EditResult::kFileProtected) {
    const Text text = FlawTextOf(outcome.flaw.kind);
    const std::string line = std::to_string(outcome.flaw.line);
    return Paragraphs({Filled(text.what, line), kProtected, kBoxKept, Filled(text.todo, line)});
  }
  for (const ResultText& entry : kResultTexts) {
    if (entry.result == outcome.result) {
      return Paragraphs({Filled(entry.text.what, mnemonic), kFileKept, kBoxKept, entry.text.todo});
    }
  }
  return {};
}

std::string OutOfMemoryText() { return Paragraphs({kOutOfMemory, kOutOfMemoryTodo}); }

std::string LoadWarningText(const Catalogue& catalogue) {
  std::string flaw;
  if (catalogue.fileProtected()) {
    const Text text = FlawTextOf(catalogue.flaw.kind);
    const std::string line = std::to_string(catalogue.flaw.line);
    flaw = Paragraphs({Filled(text.what, line), kProtected, Filled(text.todo, line)});
  }
  std::string list;
  if (catalogue.listIncomplete()) {
    // records.size() is every record read from the file, and listedCount is how many reached the
    // list.
    list = Paragraphs({kListFullBefore + std::to_string(catalogue.records.size()) +
                           kListFullMiddle + std::to_string(catalogue.listedCount) + kListFullAfter,
                       kListFullTodo});
  }
  // Either part may be empty; Paragraphs drops it, so a catalogue with neither problem yields "".
  return Paragraphs({flaw, list});
}

}  // namespace quenstrel
