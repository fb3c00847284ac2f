// The directory list file's rules, on real files and on the simulated PC.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "error/run_error.h"
#include "leap/directory_list.h"
#include "platform_list_files.h"  // this platform's real files, chosen by the build
#include "support/errors/expect_run_error.h"
#include "support/pc/dos_system.h"

namespace leap {
namespace {

// The list file lives on the simulated PC's drive C.
struct simulated_files {
  // One object serves as both file system and process, so fs() and proc() work on the same
  // simulated disk.
  pc::dos_system dos;
  simulated_files() { dos.add_directory("C:\\LEAP"); }
  file_system& fs() { return dos; }
  process& proc() { return dos; }
  std::string name() const { return "C:\\LEAP\\C_drive.dat"; }
  // Writes the bytes as they are, without escaping, so that a test can plant malformed lines. Each
  // call replaces the whole file, which lets a loop over cases use one fixture.
  void put(const std::string& bytes) {
    auto w = dos.replace_file(name());
    w->write(bytes);
    w->finish();
  }
  // A missing file gives a text that no list file in these tests holds, so a comparison fails with
  // a readable message instead of on an empty optional.
  std::string get() const { return dos.file(name()).value_or("<missing>"); }
};

// The list file is a real file of the platform the tests run on.
using real_files = testing::platform_list_files;

template <typename Files>
class ListFile : public ::testing::Test {
 protected:
  Files files;

  // When the load throws, the store and the records read so far are lost with it; tests that check
  // those records keep a store of their own.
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
  // Copies the records out, so that the result outlives the store that load() drops on return.
  static std::vector<std::string> texts(const record_store& store) {
    const auto& r = store.records(record_kind::directories);
    return {r.begin(), r.end()};
  }
};

using Implementations = ::testing::Types<simulated_files, real_files>;
class ImplementationNames {
 public:
  // GoogleTest calls this for each type in the list and puts the result into the test names, where
  // an index would stand otherwise.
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
  // The record name, parenthesis and quote take 13 bytes, the escaped root 4, the closing quote
  // and parenthesis 2. The carriage return is then at index 19 and the line feed at 20.
  EXPECT_EQ(this->files.get().find('\n'), 20u) << "the root's line is 21 bytes";
}

TYPED_TEST(ListFile, WhatIsSavedLoadsBackUnchanged) {
  const std::vector<std::string> paths = {
      "/",
      "/a b",
      "/quote\"d",
      "/back\\slash",
      "/new\nline",
      "/carriage\rreturn",
      "/caf\xc3\xa9",
      "/\x84\x8e",
      "/-lead",
      "/$dollar",
      "/a\\nb",
      "/end\\",
  };
  this->save(paths);
  EXPECT_EQ(this->load(), paths);
}

TYPED_TEST(ListFile, ASaveReplacesALongerFileWhole) {
  this->save({"C:\\", "C:\\ONE", "C:\\TWO", "C:\\THREE"});
  // The second save is much shorter than the first, so lines left over from the old content would
  // show behind the root's line.
  this->save({"C:\\"});
  EXPECT_EQ(this->files.get(), "directories(\"C:\\\\\")\r\n");
}

TYPED_TEST(ListFile, LoadsTheLinesItAccepts) {
  struct accepted {
    const char* name;
    std::string bytes;
    std::vector<std::string> paths;
  };
  // In the unknown escape's row the file holds A\xB\\C: the backslash before x is kept along with
  // the x, and the pair before C becomes one, which gives A\xB\C.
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
      // No path holds a NUL; the part before it and the whole would name
      // different directories.
      {"NUL in the path", "directories(\"/r/a\0/b\")"s, error_number::no_closing_parenthesis},
      {"NUL after an escape", "directories(\"\\n\0\")"s, error_number::no_closing_parenthesis},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The bad line sits between two good ones; the line after it would close
    // an unclosed path if the parser read beyond its line.
    this->files.put("directories(\"FIRST\")\r\n" + c.bad_line + "\r\ndirectories(\"\")\")\r\n");
    record_store store;
    testing::expect_run_error(
        c.number, [&] { load_directory_list(this->files.fs(), store, this->files.name()); },
        {this->files.name(), "line 2"});
    EXPECT_EQ(this->texts(store), std::vector<std::string>{"FIRST"});
  }
}

TYPED_TEST(ListFile, AMissingFileIsErrorFileNotFound) {
  EXPECT_FALSE(this->files.fs().file_exists(this->files.name()));
  testing::expect_run_error(error_number::file_not_found, [&] { this->load(); },
                            {this->files.name()});
  EXPECT_EQ(exit_status_for(error_number::file_not_found), 90);
  this->files.put("");
  EXPECT_TRUE(this->files.fs().file_exists(this->files.name()));
}

}  // namespace
}  // namespace leap
