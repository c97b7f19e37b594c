// Seeded, deterministic mutations of an installation file's bytes for the
// fuzz tests of its readers (GCC has no libFuzzer): the same seed gives the
// same list on every run, so a failing case is found again by its index.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

#include "library/core/procfail.hpp"
#include "library/core/progswitch.hpp"
#include "platform/console.hpp"
#include "platform/dospath.hpp"
#include "library/core/state.hpp"
#include "platform/runerror.hpp"
#include "tests/support/fixture.hpp"

namespace vardo::test {

// `count` mutations of `base`, led by the empty file. `record` is the record
// length of a fixed-length file (0 for a text file of lines): truncations and
// longer or shorter pieces then fall on and around its record boundaries,
// otherwise on and around its line ends. Each mutation is one of: bytes
// changed (0x00, 0x1A, CR, LF, bytes above 127, any byte), a cut at a
// boundary, a line or record made longer or shorter, digits turned into
// letters, a piece repeated.
inline std::vector<std::string> mutations(const std::string& base, uint32_t seed, int count, size_t record = 0) {
  std::mt19937 rng(seed);
  std::vector<size_t> bounds;  // where a line or record ends
  if (record > 0) {
    for (size_t at = record; at <= base.size(); at += record) bounds.push_back(at);
  } else {
    for (size_t i = 0; i < base.size(); ++i)
      if (base[i] == '\n') bounds.push_back(i + 1);
  }
  if (bounds.empty()) bounds.push_back(base.size());
  auto pick = [&](size_t n) { return n == 0 ? size_t{0} : static_cast<size_t>(rng() % n); };
  auto boundary = [&] { return bounds[pick(bounds.size())]; };
  static const char special[] = {'\0', '\x1a', '\r', '\n', '\x80', '\xff', '\xc4', '\xb3', ' ', '-'};
  std::vector<std::string> out{std::string()};
  while (static_cast<int>(out.size()) < count) {
    std::string s = base;
    const int kind = static_cast<int>(rng() % 6);
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits && kind != 1; ++e) {
      const size_t at = pick(s.size());
      switch (kind) {
        case 0:  // bytes changed
          if (!s.empty()) s[at] = rng() % 2 ? special[pick(sizeof special)] : static_cast<char>(rng() % 256);
          break;
        case 2: {  // a line or record longer
          const size_t b = std::min(boundary(), s.size());
          const size_t where = b > 2 ? b - 2 : b;
          s.insert(where, std::string(1 + pick(90), "X9 .,"[pick(5)]));
          break;
        }
        case 3: {  // a line or record shorter
          const size_t b = std::min(boundary(), s.size());
          const size_t n = 1 + pick(40);
          const size_t from = b > n + 2 ? b - n - 2 : 0;
          s.erase(from, n);
          break;
        }
        case 4:  // digits turned into letters, over a stretch
          for (size_t i = at; i < s.size() && i < at + 40; ++i)
            if (s[i] >= '0' && s[i] <= '9') s[i] = static_cast<char>('A' + (s[i] - '0'));
          break;
        default:  // a piece repeated
          s.insert(at, s.substr(at, pick(200)));
          break;
      }
    }
    if (kind == 1) {  // cut at a boundary, just before or after it, or within the first bytes
      const size_t b = boundary();
      switch (rng() % 4) {
        case 0: s.resize(b); break;
        case 1: s.resize(b > 0 ? b - 1 : 0); break;
        case 2: s.resize(std::min(s.size(), b + 1)); break;
        default: s.resize(pick(std::min<size_t>(s.size(), 200) + 1)); break;
      }
    }
    out.push_back(std::move(s));
  }
  return out;
}

// Runs one reader call on mutation `index`: it may end normally or with the
// system's own refusal (a run-time error with its number, a ProcedureFailure,
// the end of the suite or of the key script); an exception of the C++ library
// or any other fails the test, naming the mutation.
template <class F>
void expect_own_outcome(F&& call, size_t index) {
  try {
    call();
  } catch (const platform::RuntimeError&) {
  } catch (const platform::RunEnded&) {
  } catch (const ProcedureFailure&) {
  } catch (const SuiteEnd&) {
  } catch (const std::exception& e) {
    ADD_FAILURE() << "mutation " << index << ": " << typeid(e).name() << ": " << e.what();
  } catch (...) {
    ADD_FAILURE() << "mutation " << index << ": an unknown exception";
  }
}

// The installation file `dos` replaced by each of its mutations in turn:
// `prepare` runs, then `call` reads the file as the programs do and must end
// with one of the system's own outcomes; at the end everything is reset and
// the file's own bytes go back.
template <class P, class F>
void fuzz_file(const std::string& dos, uint32_t seed, int count, size_t record, P&& prepare, F&& call) {
  const auto file = platform::dospath::resolve(dos).path;
  const std::string base = slurp(file);
  ASSERT_FALSE(base.empty()) << dos;
  const auto cases = mutations(base, seed, count, record);
  for (size_t i = 0; i < cases.size(); ++i) {
    put_file(file, cases[i]);
    prepare();
    expect_own_outcome(call, i);
  }
  reset_all();
  put_file(file, base);
}

// A scratch demo installation fuzzed file by file; before each mutation is
// read, everything is reset as at a program start (a headless screen,
// DATADIR the suite folder) and `prepare` runs.
class FileFuzz : public SuiteTest {
 protected:
  template <class P, class F>
  void fuzz(const std::string& dos, uint32_t seed, int count, size_t record, P&& prepare, F&& call) {
    fuzz_file(
        dos, seed, count, record,
        [&] {
          reset_all();
          script("");
          state().DATADIR = "C:\\VARDO\\";
          prepare();
        },
        call);
  }
  template <class F>
  void fuzz(const std::string& dos, uint32_t seed, int count, size_t record, F&& call) {
    fuzz(dos, seed, count, record, [] {}, call);
  }
};

}  // namespace vardo::test
