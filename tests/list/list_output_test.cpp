// Writing a list's lines from several threads gives exactly the bytes of
// writing them one after another, and a failing write ends the save.
#include "list/list_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "error/run_error.h"
#include "support/errors/expect_run_error.h"
#include "support/pc/dos_system.h"

namespace leap {
namespace {

text_arena paths_of(std::size_t count) {
  // Paths that need escapes, at places that shift from slice to slice.
  const std::vector<std::string> odd = {"\\", "\"", "\n", "\r", "caf\xC3\xA9", ""};
  text_arena paths;
  for (std::size_t i = 0; i < count; ++i) {
    paths.append("/d" + std::to_string(i) + odd[i % odd.size()] + std::string(i % 13, 'x'));
  }
  return paths;
}

std::string one_after_another(const text_arena& paths, list_escapes escapes) {
  std::string lines;
  for (const std::string_view path : paths) append_line(lines, path, escapes);
  return lines;
}

TEST(ListOutput, GivesTheBytesOfWritingLineByLine) {
  struct shape {
    std::size_t records;
    std::size_t slice_records;
  };
  const shape shapes[] = {{0, 4}, {1, 4}, {4, 4}, {5, 4}, {100, 1}, {1000, 7}, {50000, 64}};
  for (const shape s : shapes) {
    for (const bool cr_escape : {false, true}) {
      SCOPED_TRACE(std::to_string(s.records) + " records in slices of " +
                   std::to_string(s.slice_records) + (cr_escape ? ", \\r escaped" : ""));
      const text_arena paths = paths_of(s.records);
      const list_escapes escapes{.carriage_return = cr_escape};
      pc::dos_system dos;
      auto out = dos.replace_file("C:\\LIST.DAT");
      write_list_lines(*out, paths, escapes, s.slice_records);
      out->finish();
      ASSERT_EQ(dos.file("C:\\LIST.DAT"), one_after_another(paths, escapes));
    }
  }
}

// A writer whose disk fills up after a few writes.
class filling_writer : public file_writer {
 public:
  explicit filling_writer(int room) : room_(room) {}
  void write(std::string_view) override {
    if (room_-- == 0)
      throw run_error(error_number::disk_full, "the disk is full", steps::save_directory_list);
  }
  void finish() override {}

 private:
  int room_;
};

TEST(ListOutput, AFailedWriteEndsTheSaveWithItsError) {
  const text_arena paths = paths_of(20000);
  for (const int room : {0, 1, 30}) {
    SCOPED_TRACE(room);
    filling_writer out(room);
    test_support::expect_run_error(error_number::disk_full,
                                   [&] { write_list_lines(out, paths, {}, 10); });
  }
}

}  // namespace
}  // namespace leap
