// The directory list file's rules, on real files and on the simulated PC.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "error/exit_status.h"
#include "error/run_error.h"
#include "list/directory_list.h"
#include "platform_list_files.h"  // this platform's real files, chosen by the build
#include "support/errors/expect_run_error.h"
#include "support/pc/cp437_charset.h"
#include "support/pc/dos_system.h"

namespace leap {
namespace {

// The list file lives on the simulated PC's drive C.
struct simulated_files {
  static constexpr bool escapes_carriage_return = false;
  pc::dos_system dos;
  simulated_files() { dos.add_directory("C:\\LEAP"); }
  file_system& fs() { return dos; }
  process& proc() { return dos; }
  std::string name() const { return "C:\\LEAP\\C_drive.dat"; }
  void put(const std::string& bytes) {
    auto w = dos.replace_file(name());
    w->write(bytes);
    w->finish();
  }
  std::string get() const { return dos.file(name()).value_or("<missing>"); }
};

// The list file is a real file of the platform the tests run on.
using real_files = test_support::platform_list_files;

template <typename Files>
class ListFile : public testing::Test {
 protected:
  Files files;

  std::vector<std::string> load() {
    record_store store;
    load_directory_list(files.fs(), store, files.name());
    return texts(store);
  }
  void save(const std::vector<std::string>& paths) {
    record_store store;
    for (const auto& p : paths) store.append_record(record_kind::directories, p);
    save_directory_list(files.fs(), files.proc(), store, files.name());
  }
  static std::vector<std::string> texts(const record_store& store) {
    const auto& r = store.records(record_kind::directories);
    return {r.begin(), r.end()};
  }
};

using Implementations = testing::Types<simulated_files, real_files>;
class ImplementationNames {
 public:
  template <typename T>
  static std::string GetName(int) {
    return std::is_same_v<T, simulated_files> ? "SimulatedPc" : real_files::kName;
  }
};
TYPED_TEST_SUITE(ListFile, Implementations, ImplementationNames);

TYPED_TEST(ListFile, SavedLinesAreEscapedAndEndInCrLf) {
  this->save({"C:\\", "C:\\DOS", "C:\\A\"B", "C:\\LINE\nFEED"});
  EXPECT_EQ(this->files.get(),
            "directories(\"C:\\\\\")\r\n"
            "directories(\"C:\\\\DOS\")\r\n"
            "directories(\"C:\\\\A\\\"B\")\r\n"
            "directories(\"C:\\\\LINE\\nFEED\")\r\n");
  EXPECT_EQ(this->files.get().find('\n'), 20u) << "the root's line is 21 bytes";
}

TYPED_TEST(ListFile, WhatIsSavedLoadsBackUnchanged) {
  const std::vector<std::string> paths = {
      "/",         "/a b",   "/quote\"d", "/back\\slash", "/new\nline", "/caf\xc3\xa9",
      "/\x84\x8e", "/-lead", "/$dollar",  "/a\\nb",       "/end\\",
  };
  this->save(paths);
  EXPECT_EQ(this->load(), paths);
}

// On POSIX a name may hold a carriage return, which the list file writes as
// a backslash and r, since the loader drops bare ones; on the PC a name never
// holds one, and the pair stands for itself.
TYPED_TEST(ListFile, ACarriageReturnEscapeFollowsThePlatform) {
  this->files.put("directories(\"C:\\rOOT\")\r\n");
  const std::vector<std::string> loaded = this->load();
  ASSERT_EQ(loaded.size(), 1u);
  this->save({"C:\\A\rB"});
  if (TypeParam::escapes_carriage_return) {
    EXPECT_EQ(loaded[0], "C:\rOOT");
    EXPECT_EQ(this->files.get(), "directories(\"C:\\\\A\\rB\")\r\n");
    EXPECT_EQ(this->load(), std::vector<std::string>{"C:\\A\rB"});
  } else {
    EXPECT_EQ(loaded[0], "C:\\rOOT");  // seven bytes, the backslash and r kept
    EXPECT_EQ(this->files.get(), "directories(\"C:\\\\A\rB\")\r\n");
    this->save(loaded);
    EXPECT_EQ(this->files.get(), "directories(\"C:\\\\rOOT\")\r\n");
    EXPECT_EQ(this->load(), loaded);
  }
}

TYPED_TEST(ListFile, ASaveReplacesALongerFileWhole) {
  this->save({"C:\\", "C:\\ONE", "C:\\TWO", "C:\\THREE"});
  this->save({"C:\\"});
  EXPECT_EQ(this->files.get(), "directories(\"C:\\\\\")\r\n");
}

TYPED_TEST(ListFile, LoadsTheLinesItAccepts) {
  struct accepted {
    const char* name;
    std::string bytes;
    std::vector<std::string> paths;
  };
  const accepted cases[] = {
      {"empty file", "", {}},
      {"bare line feeds", "directories(\"A\")\ndirectories(\"B\")\n", {"A", "B"}},
      {"last line without a line end", "directories(\"A\")\r\ndirectories(\"B\")", {"A", "B"}},
      {"carriage returns anywhere are dropped", "direc\rtories(\"A\r\rB\")\r\r\n", {"AB"}},
      {"text after the closing parenthesis", "directories(\"A\") trailing, junk\r\n", {"A"}},
      {"an unknown escape stands for itself", "directories(\"A\\xB\\\\C\")\r\n", {"A\\xB\\C"}},
      {"an escaped quote does not end the path", "directories(\"A\\\"B)\")\r\n", {"A\"B)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    this->files.put(c.bytes);
    EXPECT_EQ(this->load(), c.paths);
  }
}

TYPED_TEST(ListFile, AMalformedLineStopsTheLoadWithItsError) {
  using namespace std::string_literals;
  struct rejected {
    const char* name;
    std::string bad_line;
    int number;
  };
  const rejected cases[] = {
      {"empty line", "", error_number::bad_record_name},
      {"record name in another case", "Directories(\"A\")", error_number::bad_record_name},
      {"blank before the record name", " directories(\"A\")", error_number::bad_record_name},
      {"blank before the parenthesis", "directories (\"A\")", error_number::bad_record_name},
      {"no parenthesis", "directories", error_number::no_opening_parenthesis},
      {"wrong bracket", "directories]\"A\")", error_number::no_opening_parenthesis},
      {"blank before the quote", "directories( \"A\")", error_number::no_opening_quote},
      {"no quote", "directories(A)", error_number::no_opening_quote},
      {"blank before the closing parenthesis", "directories(\"A\" )",
       error_number::no_closing_parenthesis},
      {"unclosed path", "directories(\"A)", error_number::no_closing_parenthesis},
      {"backslash at the end of the line", "directories(\"A\\",
       error_number::no_closing_parenthesis},
      // A path cannot hold a NUL, wherever it stands in the path.
      {"NUL in the path", std::string("directories(\"A") + '\0' + "B\")",
       error_number::no_closing_parenthesis},
      {"NUL after a backslash", std::string("directories(\"A\\") + '\0' + "\")",
       error_number::no_closing_parenthesis},
      {"NUL at the start of a long path",
       std::string("directories(\"") + '\0' + std::string(40, 'x') + "\")",
       error_number::no_closing_parenthesis},
      {"NUL after an escape", "directories(\"\\n\0\")"s, error_number::no_closing_parenthesis},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The bad line sits between two good ones; the line after it would close
    // an unclosed path if the parser read beyond its line.
    this->files.put("directories(\"FIRST\")\r\n" + c.bad_line + "\r\ndirectories(\"\")\")\r\n");
    record_store store;
    test_support::expect_run_error(
        c.number, [&] { load_directory_list(this->files.fs(), store, this->files.name()); },
        {this->files.name(), "line 2"});
    EXPECT_EQ(this->texts(store), std::vector<std::string>{"FIRST"});
  }
}

// A file of several megabytes is read in chunks on several threads; the
// records, the bad line's number and what a search keeps are those of a
// line-by-line read.
TYPED_TEST(ListFile, ALargeFileLoadsAsItsLinesSay) {
  const int lines = 40000;
  const int bad_line = lines - 10;
  std::string bytes;
  std::vector<std::string> paths;
  for (int i = 1; i < bad_line; ++i) {
    paths.push_back("C:\\PROJECTS\\WORK" + std::to_string(i) + (i % 1000 == 7 ? "\\KEEP" : "") +
                    "\\SRC\\SOME\\DEEPER\\LEVELS\\OF\\DIRECTORIES");
    bytes += "directories(\"" + std::string(paths.back()).replace(2, 1, "\\\\") + "\")\r\n";
  }
  bytes += "directories(\"C:\\\\BAD\" )\r\n";
  for (int i = bad_line + 1; i <= lines; ++i) bytes += "directories(\"C:\\\\AFTER\")\r\n";
  ASSERT_GT(bytes.size(), 3'000'000u);
  this->files.put(bytes);
  record_store store;
  test_support::expect_run_error(
      error_number::no_closing_parenthesis,
      [&] { load_directory_list(this->files.fs(), store, this->files.name()); },
      {"line " + std::to_string(bad_line) + " "});
  EXPECT_EQ(this->texts(store), paths);

  record_store searched;
  pc::cp437_charset chars;
  const matcher keep(chars, "\\KEEP\\");
  EXPECT_THROW(load_directory_list(this->files.fs(), searched, this->files.name(), &keep),
               run_error);
  EXPECT_EQ(this->texts(searched).size(), 40u);
  EXPECT_EQ(this->texts(searched).front(), paths[6]);
}

TYPED_TEST(ListFile, AMissingFileIsErrorFileNotFound) {
  EXPECT_FALSE(this->files.fs().file_exists(this->files.name()));
  test_support::expect_run_error(error_number::file_not_found, [&] { this->load(); },
                                 {this->files.name()});
  EXPECT_EQ(exit_status::for_error(error_number::file_not_found), 90);
  this->files.put("");
  EXPECT_TRUE(this->files.fs().file_exists(this->files.name()));
}

}  // namespace
}  // namespace leap
