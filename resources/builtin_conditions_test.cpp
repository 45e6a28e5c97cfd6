// The conditions that the built-in catalogue states for the conditional jumps,
// LOOPE/LOOPNE and REPE/REPNE, read from its text and held against the
// processor: each instruction runs under every combination of the flags and
// counts involved. x86 only; elsewhere the tests skip.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "resources/resources.h"

namespace quenstrel {
namespace {

enum Flag { kCF, kPF, kZF, kSF, kOF, kFlagCount };
constexpr std::array<std::uintptr_t, kFlagCount> kFlagBits = {0x1, 0x4, 0x40, 0x80, 0x800};
constexpr std::string_view kFlagLetters = "CPZSO";

// What a stated condition may ask about.
struct Machine {
  std::array<bool, kFlagCount> flags{};
  std::uint32_t counter = 0;  // ECX; CX is its low half
};

// One comparison of the text: a flag against 0, 1 or another flag, or the
// counter against zero.
struct Atom {
  enum Kind { kFlagIs, kFlagsEqual, kFlagsDiffer, kCounterIsZero, kCounterNotZero } kind;
  int flag = 0, other = 0;
  bool value = false, wide = true;  // wide: ECX, else CX

  bool Holds(const Machine& m) const {
    const std::uint32_t counter = wide ? m.counter : m.counter & 0xFFFF;
    switch (kind) {
      case kFlagIs:
        return m.flags[flag] == value;
      case kFlagsEqual:
        return m.flags[flag] == m.flags[other];
      case kFlagsDiffer:
        return m.flags[flag] != m.flags[other];
      case kCounterIsZero:
        return counter == 0;
      case kCounterNotZero:
        return counter != 0;
    }
    return false;
  }
};

// Atoms joined by 且 and 或, 且 binding first: any of these all-of groups.
using Condition = std::vector<std::vector<Atom>>;

bool Holds(const Condition& condition, const Machine& m) {
  for (const std::vector<Atom>& group : condition) {
    bool all = true;
    for (const Atom& atom : group) all = all && atom.Holds(m);
    if (all) return true;
  }
  return false;
}

std::optional<int> FlagAt(std::string_view text, std::size_t i) {
  if (i + 1 >= text.size() || text[i + 1] != 'F') return std::nullopt;
  std::size_t at = kFlagLetters.find(text[i]);
  if (at == std::string_view::npos) return std::nullopt;
  return static_cast<int>(at);
}

// A flag comparison at i: "CF=0", "SF=OF", "SF<>OF", "标志Z=1", "符号位为 "1"".
std::optional<Atom> FlagAtomAt(std::string_view text, std::size_t& i) {
  std::string_view rest = text.substr(i);
  if (rest.starts_with("符号位为")) {
    std::size_t digit = rest.find_first_not_of(" \"", std::string_view("符号位为").size());
    if (digit == std::string_view::npos || (rest[digit] != '0' && rest[digit] != '1')) return {};
    i += digit + 1;
    return Atom{Atom::kFlagIs, kSF, 0, rest[digit] == '1'};
  }
  std::optional<int> flag;
  std::size_t end = i;
  if (rest.starts_with("标志") && rest.size() > 5 && rest[5] == '=') {
    std::size_t letter = kFlagLetters.find(rest[4]);
    if (letter != std::string_view::npos) flag = static_cast<int>(letter);
    end = i + 5;
  } else if ((flag = FlagAt(text, i))) {
    end = i + 2;
  }
  if (!flag) return {};
  std::string_view op = text.substr(end).starts_with("<>") ? "<>" : "=";
  if (!text.substr(end).starts_with(op)) return {};
  end += op.size();
  if (std::optional<int> other = FlagAt(text, end)) {
    i = end + 2;
    return Atom{op == "=" ? Atom::kFlagsEqual : Atom::kFlagsDiffer, *flag, *other};
  }
  if (op != "=" || end >= text.size() || (text[end] != '0' && text[end] != '1')) return {};
  i = end + 1;
  return Atom{Atom::kFlagIs, *flag, 0, text[end] == '1'};
}

// A counter comparison at i: "CX为零", "ECX为零", "CX不为零", "CX/ECX<>0".
std::optional<Atom> CounterAtomAt(std::string_view text, std::size_t& i) {
  std::string_view rest = text.substr(i);
  bool wide = true;
  std::size_t name = 0;
  for (std::string_view n : {"CX/ECX", "ECX", "CX"}) {
    if (rest.starts_with(n)) {
      name = n.size();
      wide = n != "CX";
      break;
    }
  }
  if (name == 0) return {};
  struct Test {
    std::string_view words;
    Atom::Kind kind;
  };
  for (const Test& test :
       {Test{"<>0", Atom::kCounterNotZero}, Test{"不为零", Atom::kCounterNotZero},
        Test{"=0", Atom::kCounterIsZero}, Test{"为零", Atom::kCounterIsZero}}) {
    if (rest.substr(name).starts_with(test.words)) {
      i += name + test.words.size();
      Atom atom{test.kind};
      atom.wide = wide;
      return atom;
    }
  }
  return {};
}

// The condition a description states, or nothing when it states none or two
// comparisons stand without 且 or 或 between them. Between two comparisons
// the last of 且 and 或 joins them: "ZF=0或比较结果不相等,且CX/ECX<>0" is
// (ZF=0) 且 (CX/ECX<>0), the words after 或 only saying what ZF=0 means.
std::optional<Condition> ReadCondition(std::string_view text) {
  Condition condition;
  char join = 0;  // '&' or '|' since the last comparison
  for (std::size_t i = 0; i < text.size();) {
    std::optional<Atom> atom = FlagAtomAt(text, i);
    if (!atom) atom = CounterAtomAt(text, i);
    if (atom) {
      if (condition.empty() || join == '|') {
        condition.emplace_back();
      } else if (join != '&') {
        return std::nullopt;
      }
      condition.back().push_back(*atom);
      join = 0;
      continue;
    }
    std::string_view rest = text.substr(i);
    if (rest.starts_with("且")) join = '&';
    if (rest.starts_with("或")) join = '|';
    i += static_cast<unsigned char>(text[i]) >= 0x80 ? 2 : 1;  // a GBK pair stays whole
  }
  if (condition.empty()) return std::nullopt;
  return condition;
}

TEST(ReadCondition, JoinsComparisonsAsTheTextSays) {
  struct Case {
    std::string_view text;
    std::array<bool, kFlagCount> flags;  // CF PF ZF SF OF
    std::uint32_t counter;
    bool holds;
  };
  const Case cases[] = {
      {"(CF=0且ZF=0).", {0, 0, 0, 0, 0}, 0, true},
      {"(CF=0且ZF=0).", {0, 0, 1, 0, 0}, 0, false},
      {"(CF=1或ZF=1).", {0, 0, 1, 0, 0}, 0, true},
      {"(ZF=0且SF=OF).", {0, 0, 0, 1, 1}, 0, true},
      {"(ZF=1或SF<>OF).", {0, 0, 0, 1, 1}, 0, false},
      {"符号位为 \"1\" 时转移.", {0, 0, 0, 1, 0}, 0, true},
      {"CX不为零且标志Z=1时循环.", {0, 0, 1, 0, 0}, 0x10000, false},
      {"ECX为零时转移.", {0, 0, 0, 0, 0}, 0x10000, false},
      {"当ZF=0或比较结果不相等,且CX/ECX<>0时重复", {0, 0, 0, 0, 0}, 0, false},
      {"当ZF=0或比较结果不相等,且CX/ECX<>0时重复", {0, 0, 0, 0, 0}, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::optional<Condition> condition = ReadCondition(c.text);
    ASSERT_TRUE(condition);
    EXPECT_EQ(Holds(*condition, Machine{c.flags, c.counter}), c.holds);
  }
  for (std::string_view none : {"无条件转移.", "(CF=0 ZF=0)", "符号位为 \"x\" 时转移."}) {
    EXPECT_FALSE(ReadCondition(none)) << none;
  }
}

struct Record {
  std::string mnemonic;  // the whole field, synonyms included
  std::string_view description;
};

// The records of the built-in text whose mnemonic field begins with `prefix`.
std::vector<Record> RecordsStartingWith(std::string_view prefix) {
  std::vector<Record> records;
  std::string_view text = BuiltInCatalogue();
  for (std::size_t end; (end = text.find("\r\n")) != std::string_view::npos;) {
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 2);
    std::size_t space = line.find(' ');
    if (!line.starts_with(prefix) || space == std::string_view::npos) continue;
    records.push_back({std::string(line.substr(0, space)), line.substr(space)});
  }
  return records;
}

std::vector<std::string> Synonyms(const std::string& field) {
  std::vector<std::string> names;
  for (std::size_t start = 0, slash;; start = slash + 1) {
    slash = field.find('/', start);
    names.push_back(field.substr(start, slash - start));
    if (slash == std::string::npos) return names;
  }
}

Machine WithFlags(unsigned combination, std::uint32_t counter) {
  Machine m;
  for (int f = 0; f < kFlagCount; ++f) m.flags[f] = (combination >> f & 1) != 0;
  m.counter = counter;
  return m;
}

std::uintptr_t FlagsWord(const Machine& m) {
  std::uintptr_t word = 0x202;  // the reserved bit, interrupts on, direction up
  for (int f = 0; f < kFlagCount; ++f) word |= m.flags[f] ? kFlagBits[f] : 0;
  return word;
}

#if defined(__i386__) || defined(__x86_64__)

#if defined(__x86_64__)
// The System V red zone below the stack pointer may hold the caller's locals.
#define QUENSTREL_LEAVE_RED_ZONE "lea -128(%%rsp), %%rsp\n\t"
#define QUENSTREL_RETURN_TO_RED_ZONE "lea 128(%%rsp), %%rsp\n\t"
#else
#define QUENSTREL_LEAVE_RED_ZONE ""
#define QUENSTREL_RETURN_TO_RED_ZONE ""
#endif

// Loads the flags word, runs the instruction with ECX (RCX) holding the
// counter, and tells whether it branched.
// clang-format off
#define QUENSTREL_DEFINE_BRANCH(name)                                                 \
  bool Run##name(std::uintptr_t flags, std::uintptr_t counter) {                      \
    unsigned char taken;                                                              \
    __asm__ volatile(QUENSTREL_LEAVE_RED_ZONE                                         \
                     "push %[flags]\n\t"                                              \
                     "popf\n\t"                                                       \
                     #name " 1f\n\t"                                                  \
                     "movb $0, %[taken]\n\t"                                          \
                     "jmp 2f\n"                                                       \
                     "1:\n\t"                                                         \
                     "movb $1, %[taken]\n"                                            \
                     "2:\n\t"                                                         \
                     QUENSTREL_RETURN_TO_RED_ZONE                                     \
                     : [taken] "=q"(taken), "+c"(counter)                             \
                     : [flags] "r"(flags)                                             \
                     : "cc");                                                         \
    return taken != 0;                                                                \
  }
#define QUENSTREL_LIST_BRANCH(name) {#name, Run##name},

#if defined(__i386__)
#define QUENSTREL_CX_BRANCHES(X) X(JCXZ)
#else
#define QUENSTREL_CX_BRANCHES(X)  // 64-bit code has no JCXZ
#endif
#define QUENSTREL_BRANCHES(X)                                                         \
  X(JA) X(JNBE) X(JAE) X(JNB) X(JB) X(JNAE) X(JBE) X(JNA) X(JG) X(JNLE) X(JGE) X(JNL) \
  X(JL) X(JNGE) X(JLE) X(JNG) X(JE) X(JZ) X(JNE) X(JNZ) X(JC) X(JNC) X(JNO) X(JNP)    \
  X(JPO) X(JNS) X(JO) X(JP) X(JPE) X(JS) X(JECXZ) X(LOOPE) X(LOOPZ) X(LOOPNE)         \
  X(LOOPNZ) QUENSTREL_CX_BRANCHES(X)
// clang-format on

QUENSTREL_BRANCHES(QUENSTREL_DEFINE_BRANCH)

struct Probe {
  std::string_view name;
  bool (*run)(std::uintptr_t flags, std::uintptr_t counter);
};

const Probe kBranches[] = {QUENSTREL_BRANCHES(QUENSTREL_LIST_BRANCH)};

const Probe* FindProbe(std::string_view name) {
  for (const Probe& probe : kBranches) {
    if (probe.name == name) return &probe;
  }
  return nullptr;
}

// Each instruction of the records, under all 32 combinations of CF, PF, ZF,
// SF and OF and with each counter, must branch exactly when the record's
// condition holds; a loop tests the counter after taking one from it.
void CheckBranches(std::string_view prefix, bool loop, std::size_t records) {
  const std::uint32_t counters[] = {0, 1, 2, 0xFFFF, 0x10000};
  std::size_t checked = 0;
  for (const Record& record : RecordsStartingWith(prefix)) {
    if (record.mnemonic == "JMP") continue;
    SCOPED_TRACE(record.mnemonic);
    std::optional<Condition> condition = ReadCondition(record.description);
    ASSERT_TRUE(condition) << "no condition in the text";
    ++checked;
    for (const std::string& name : Synonyms(record.mnemonic)) {
      const Probe* probe = FindProbe(name);
#if !defined(__i386__)
      if (!probe && name == "JCXZ") continue;
#endif
      ASSERT_TRUE(probe) << name;
      for (std::uint32_t counter : counters) {
        for (unsigned combination = 0; combination < 1u << kFlagCount; ++combination) {
          const Machine before = WithFlags(combination, counter);
          const Machine tested = WithFlags(combination, loop ? counter - 1 : counter);
          EXPECT_EQ(probe->run(FlagsWord(before), counter), Holds(*condition, tested))
              << name << " with CF PF ZF SF OF = " << (combination & 1) << (combination >> 1 & 1)
              << (combination >> 2 & 1) << (combination >> 3 & 1) << (combination >> 4 & 1)
              << ", counter " << counter;
        }
      }
    }
  }
  EXPECT_EQ(checked, records);
}

TEST(BuiltInConditions, EachConditionalJumpBranchesExactlyWhenItsStatedConditionHolds) {
  CheckBranches("J", false, 20);  // every J record but JMP: 18 on flags, JCXZ and JECXZ
}

TEST(BuiltInConditions, LoopeAndLoopneLoopExactlyWhenTheirStatedConditionHolds) {
  CheckBranches("LOOPE/", true, 1);
  CheckBranches("LOOPNE/", true, 1);
}

// The flags CMPSB leaves after comparing byte a with byte b: those of CMP a, b.
Machine CompareFlags(unsigned char a, unsigned char b) {
  Machine m;
  unsigned char cf, pf, zf, sf, of;
  __asm__("cmpb %[b], %[a]\n\tsetc %0\n\tsetp %1\n\tsetz %2\n\tsets %3\n\tseto %4"
          : "=qm"(cf), "=qm"(pf), "=qm"(zf), "=qm"(sf), "=qm"(of)
          : [a] "q"(a), [b] "q"(b)
          : "cc");
  m.flags = {cf != 0, pf != 0, zf != 0, sf != 0, of != 0};
  return m;
}

// How many bytes CMPSB under the prefix compared, at most `count`.
std::size_t Compared(std::string_view prefix, const unsigned char* a, const unsigned char* b,
                     std::uintptr_t count) {
  const unsigned char* source = a;
  const unsigned char* destination = b;
  if (prefix == "REPE") {
    __asm__ volatile("repe cmpsb" : "+S"(source), "+D"(destination), "+c"(count)::"cc", "memory");
  } else if (prefix == "REPZ") {
    __asm__ volatile("repz cmpsb" : "+S"(source), "+D"(destination), "+c"(count)::"cc", "memory");
  } else if (prefix == "REPNE") {
    __asm__ volatile("repne cmpsb" : "+S"(source), "+D"(destination), "+c"(count)::"cc", "memory");
  } else if (prefix == "REPNZ") {
    __asm__ volatile("repnz cmpsb" : "+S"(source), "+D"(destination), "+c"(count)::"cc", "memory");
  } else {
    ADD_FAILURE() << "no such prefix: " << prefix;
  }
  return static_cast<std::size_t>(source - a);
}

// Repeats as the text says: a first compare when the counter is not zero,
// then another while the condition holds for the flags of the last compare
// (as the processor sets them) and the counter taken down by one per compare.
std::size_t ComparedAsStated(const Condition& condition, const unsigned char* a,
                             const unsigned char* b, std::uint32_t count, std::size_t most) {
  if (count == 0) return 0;
  std::size_t done = 0;
  Machine m;
  do {
    m.flags = CompareFlags(a[done], b[done]).flags;
    m.counter = count - static_cast<std::uint32_t>(++done);
  } while (done < most && Holds(condition, m));
  return done;
}

TEST(BuiltInConditions, RepeAndRepneRepeatExactlyWhileTheirStatedConditionHolds) {
  constexpr std::size_t kLength = 12;
  // Where b differs from a: everywhere, from one place on, nowhere, or at every other byte.
  std::vector<std::array<unsigned char, kLength>> others;
  const std::array<unsigned char, kLength> a = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  for (std::size_t from :
       {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{4}, kLength}) {
    std::array<unsigned char, kLength> b = a;
    for (std::size_t k = from; k < kLength; ++k) b[k] = 0x80;
    others.push_back(b);
  }
  std::array<unsigned char, kLength> alternating = a;
  for (std::size_t k = 0; k < kLength; k += 2) alternating[k] = 0xFF;
  others.push_back(alternating);
  std::size_t checked = 0;
  for (std::string_view prefix : {"REPE/", "REPNE/"}) {
    for (const Record& record : RecordsStartingWith(prefix)) {
      SCOPED_TRACE(record.mnemonic);
      std::optional<Condition> condition = ReadCondition(record.description);
      ASSERT_TRUE(condition) << "no condition in the text";
      ++checked;
      for (const std::string& name : Synonyms(record.mnemonic)) {
        for (const auto& b : others) {
          for (std::uint32_t count : {0u, 1u, 2u, 3u, 6u, 8u}) {
            EXPECT_EQ(Compared(name, a.data(), b.data(), count),
                      ComparedAsStated(*condition, a.data(), b.data(), count, kLength))
                << name << " over " << count << " bytes, first difference at "
                << (std::mismatch(a.begin(), a.end(), b.begin()).first - a.begin());
          }
        }
      }
    }
  }
  EXPECT_EQ(checked, 2u);
}

#else

TEST(BuiltInConditions, RunOnlyOnX86) { GTEST_SKIP() << "the instructions are x86 ones"; }

#endif

}  // namespace
}  // namespace quenstrel
