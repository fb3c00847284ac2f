// Reading a list file in chunks on several threads, and searching it in
// pieces, give exactly what reading it line by line gives: the records (or
// the matches), and the first bad line's error.
#include "list/list_chunks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "error/run_error.h"
#include "list/list_search.h"
#include "support/pc/cp437_charset.h"
#include "text/utf8_charset.h"

namespace leap {
namespace {

struct outcome {
  std::vector<std::string> records;
  int error = 0;  // the first bad line's error number, or 0
  std::size_t line = 0;
  friend bool operator==(const outcome&, const outcome&) = default;
};

std::ostream& operator<<(std::ostream& out, const outcome& o) {
  out << o.records.size() << " records:";
  for (const auto& r : o.records) out << " \"" << r << "\"";
  if (o.error != 0) out << ", error " << o.error << " in line " << o.line;
  return out;
}

// The loader as plainly as it can be written: one line after another, one
// byte after another.
std::optional<int> reference_line(std::string line, bool cr_escape, std::string& path) {
  if (line.size() > longest_line) return error_number::no_closing_parenthesis;
  std::erase(line, '\r');
  std::size_t at = 0;
  while (at < line.size() && std::string_view("(),]").find(line[at]) == std::string_view::npos) {
    ++at;
  }
  if (line.substr(0, at) != "directories") return error_number::bad_record_name;
  if (at >= line.size() || line[at++] != '(') return error_number::no_opening_parenthesis;
  if (at >= line.size() || line[at++] != '"') return error_number::no_opening_quote;
  path.clear();
  for (;;) {
    if (at >= line.size() || line[at] == '\0') return error_number::no_closing_parenthesis;
    const char c = line[at++];
    if (c == '"') break;
    const char next = at < line.size() ? line[at] : 'x';
    if (c == '\\' && (next == 'n' || next == '\\' || next == '"' || (cr_escape && next == 'r'))) {
      path += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
      ++at;
    } else {
      path += c;
    }
  }
  if (at >= line.size() || line[at] != ')') return error_number::no_closing_parenthesis;
  return std::nullopt;
}

outcome reference_load(const std::string& bytes, bool cr_escape, const matcher* keep) {
  outcome o;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    ++o.line;
    std::string path;
    if (const auto error = reference_line(bytes.substr(start, end - start), cr_escape, path)) {
      o.error = *error;
      return o;
    }
    if (keep == nullptr || keep->matches(path)) o.records.push_back(path);
    start = end + 1;
  }
  o.line = 0;
  return o;
}

outcome chunked_load(std::span<const std::string_view> chunks, bool cr_escape,
                     const std::shared_ptr<const std::string>& owner) {
  const list_records read =
      read_chunks(chunks, {.escapes = {.carriage_return = cr_escape}, .owner = owner});
  outcome o{{read.records.begin(), read.records.end()}};
  if (read.fault) {
    o.error = read.fault->fault.number;
    o.line = read.fault->line_number;
  }
  return o;
}

std::string line(const std::string& path, const char* end = "\r\n") {
  return "directories(\"" + path + "\")" + end;
}

// Files whose lines give the chunk borders something to get wrong: escapes,
// carriage returns in odd places, multi-byte characters, a line longer than
// a chunk, lines ending in LF alone, a last line without a line end.
std::vector<std::pair<const char*, std::string>> good_files() {
  const std::string long_path = "/" + std::string(900, 'q') + "\\\\" + std::string(300, 'Z');
  return {
      {"empty", ""},
      {"one line", line("/")},
      {"escapes", line("/a\\\\b") + line("/q\\\"uote\\\"") + line("/new\\nline") +
                      line("/cr\\rhere") + line("/odd\\x\\") + line("") + line("/\\\\")},
      {"carriage returns", "direct\rories(\"/a\r\rb\")\r\r\n" + line("/c", "\n") +
                               "directories(\"/d\")\r" + "\r\n" + line("/e", "\r\r\n") +
                               line("/f\rg\r")},
      {"UTF-8 and bytes beyond it", line("/café") + line("/資料/Über") +
                                        line("/\xC4\xB1"
                                             "ab") +
                                        line("/\xFF\xC3") + line("/AB", "\n")},
      {"trailing text", line("/a", ") junk \" \\ \r\n") + line("/b", ",\r\n")},
      {"a long line", line("/ab") + line(long_path) + line("/AB/after") + line(long_path, "\n")},
      {"no final line end", line("/ab") + line("/last", "")},
      {"a final carriage return alone", line("/ab") + "\r"},
  };
}

// A bad line of each kind, placed first, in the middle and last.
std::vector<std::pair<std::string, std::string>> bad_files() {
  const std::vector<std::pair<const char*, std::string>> bad_lines = {
      {"empty line", "\r\n"},
      {"record name", "Directories(\"/x\")\r\n"},
      {"no parenthesis", "directories \"/x\"\r\n"},
      {"no quote", "directories(/x)\r\n"},
      {"no closing parenthesis", "directories(\"/x\" )\r\n"},
      {"unclosed path", "directories(\"/x\\\")\r\n"},
      {"NUL", std::string("directories(\"/a") + '\0' + "b\")\r\n"},
  };
  std::string body;
  for (int i = 0; i < 6; ++i) body += line("/ab/" + std::to_string(i) + "/é\\\\");
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& [name, bad] : bad_lines) {
    files.push_back({std::string(name) + " first", bad + body});
    files.push_back({std::string(name) + " in the middle", body + bad + body});
    files.push_back({std::string(name) + " last", body + body + bad});
    files.push_back({std::string(name) + " twice", body + bad + body + bad});
  }
  return files;
}

class ListChunks : public testing::Test {
 protected:
  // Every way of cutting the file that matters: at every byte into two
  // chunks (every few bytes in a long file), into 1 to 9 even chunks, and at
  // random places into up to eight.
  void expect_as_sequential(const std::string& name, const std::string& text,
                            std::initializer_list<bool> cr_escapes = {false, true}) {
    SCOPED_TRACE(name);
    const auto bytes = std::make_shared<const std::string>(text);
    for (const bool cr_escape : cr_escapes) {
      const outcome expected = reference_load(*bytes, cr_escape, nullptr);
      for (std::size_t count = 1; count <= 9; ++count) {
        const auto chunks = split_into_chunks(*bytes, count);
        ASSERT_EQ(chunked_load(chunks, cr_escape, bytes), expected) << count << " chunks";
      }
      const std::size_t step = bytes->size() < 1000 ? 1 : 7;
      for (std::size_t cut = 0; cut <= bytes->size(); cut += step) {
        const std::size_t cuts[] = {cut};
        const auto chunks = split_at_lines(*bytes, cuts);
        ASSERT_EQ(chunked_load(chunks, cr_escape, bytes), expected) << "cut at " << cut;
      }
      for (int round = 0; round < 30; ++round) {
        std::vector<std::size_t> cuts(random_() % 8);
        for (auto& c : cuts) c = random_() % (bytes->size() + 1);
        std::sort(cuts.begin(), cuts.end());
        const auto chunks = split_at_lines(*bytes, cuts);
        ASSERT_EQ(chunked_load(chunks, cr_escape, bytes), expected);
      }
    }
  }

  utf8_charset utf8_;
  matcher ab_{utf8_, "AB"};
  std::mt19937 random_{11};
};

TEST_F(ListChunks, GoodFilesGiveTheSequentialRecords) {
  for (const auto& [name, text] : good_files()) expect_as_sequential(name, text);
}

TEST_F(ListChunks, TheFirstBadLineGivesTheSequentialErrorAndLine) {
  for (const auto& [name, text] : bad_files()) expect_as_sequential(name, text, {true});
}

// A file of `size` bytes whose end moved to `end` since it was opened, and
// whose bytes from `failing` on cannot be read.
class shrunk_file : public readable_file {
 public:
  shrunk_file(std::string bytes, std::size_t end, std::size_t failing = SIZE_MAX)
      : bytes_(std::move(bytes)), end_(end), failing_(failing) {}
  std::size_t size() const override { return bytes_.size(); }
  std::size_t read_at(std::size_t offset, std::span<char> into) const override {
    if (offset + into.size() > failing_) {
      throw run_error(error_number::dos_error_base + 31, "cannot read", steps::load_directory_list);
    }
    if (offset >= end_) return 0;
    return bytes_.copy(into.data(), std::min(into.size(), end_ - offset), offset);
  }

 private:
  std::string bytes_;
  std::size_t end_, failing_;
};

// Read in pieces side by side, a file gives what a read from its start
// would: all of it, the bytes up to where it was cut, or the failure.
TEST(ReadWholeFile, GivesTheBytesUpToTheEndOrTheFailure) {
  std::string bytes;
  for (int i = 0; bytes.size() < (std::size_t{8} << 20); ++i) bytes += std::to_string(i) + "\n";
  EXPECT_TRUE(read_whole_file(shrunk_file(bytes, bytes.size())).view() == bytes);
  for (const std::size_t end :
       {std::size_t{0}, std::size_t{1}, bytes.size() / 3, bytes.size() - 1}) {
    SCOPED_TRACE(end);
    const file_bytes read = read_whole_file(shrunk_file(bytes, end));
    EXPECT_EQ(read.size, end);
    EXPECT_TRUE(read.view() == std::string_view(bytes).substr(0, end));
  }
  EXPECT_EQ(read_whole_file(shrunk_file("", 0)).size, 0u);
  try {
    read_whole_file(shrunk_file(bytes, bytes.size(), bytes.size() / 2));
    ADD_FAILURE() << "no failure";
  } catch (const run_error& e) {
    EXPECT_EQ(e.number(), 7031);
  }
}

TEST(ListChunksSplit, CutsMoveToTheNextLineStart) {
  const std::string bytes = "ab\ncd\nef";
  const std::size_t cuts[] = {0, 1, 3, 4, 7};
  const auto chunks = split_at_lines(bytes, cuts);
  const std::vector<std::string_view> expected = {"", "ab\n", "", "cd\n", "ef", ""};
  EXPECT_EQ(chunks, expected);
  EXPECT_EQ(chunk_count_for(2000), 1u) << "a small file is read on the calling thread";
}

// The search in pieces gives what the line-by-line read gives, however the
// file is shared out into parts and however small the pieces start (a
// piece of one byte grows for every line).
outcome searched(const readable_file& file, bool cr_escape, const matcher& wanted,
                 std::size_t parts, std::size_t piece_size) {
  const list_matches found = search_list(
      file, wanted,
      {.escapes = {.carriage_return = cr_escape}, .parts = parts, .piece_size = piece_size});
  outcome o{{found.paths.begin(), found.paths.end()}};
  EXPECT_EQ(found.count, o.records.size());
  const list_matches counted = search_list(file, wanted,
                                           {.escapes = {.carriage_return = cr_escape},
                                            .keep_matches = false,
                                            .parts = parts,
                                            .piece_size = piece_size});
  EXPECT_EQ(counted.count, found.count);
  EXPECT_TRUE(counted.paths.empty());
  if (found.fault) {
    o.error = found.fault->fault.number;
    o.line = found.fault->line_number;
  }
  return o;
}

TEST_F(ListChunks, TheSearchInPiecesGivesTheSequentialMatchesAndError) {
  auto files = bad_files();
  for (const auto& [name, text] : good_files()) files.emplace_back(name, text);
  for (const auto& [name, text] : files) {
    SCOPED_TRACE(name);
    const file_in_memory file(text);
    for (const bool cr_escape : {false, true}) {
      const outcome expected = reference_load(text, cr_escape, &ab_);
      for (std::size_t parts = 1; parts <= 9; ++parts) {
        for (const std::size_t piece :
             {std::size_t{1}, std::size_t{7}, std::size_t{64}, first_piece_size}) {
          ASSERT_EQ(searched(file, cr_escape, ab_, parts, piece), expected)
              << parts << " parts, pieces of " << piece;
        }
      }
    }
  }
}

// A file cut short while it is read gives what a read from its start gives
// of the bytes up to the cut, whichever part meets the cut; a failed read
// is the search's failure.
TEST_F(ListChunks, TheSearchOfAFileCutShortGivesTheLinesUpToTheCut) {
  std::string bytes;
  for (int i = 0; bytes.size() < 6000; ++i) bytes += line("/ab/" + std::to_string(i) + "/é");
  for (std::size_t end = 0; end <= bytes.size(); end += 37) {
    SCOPED_TRACE(end);
    const outcome expected = reference_load(bytes.substr(0, end), false, &ab_);
    for (const std::size_t parts : {1, 2, 5}) {
      ASSERT_EQ(searched(shrunk_file(bytes, end), false, ab_, parts, 100), expected) << parts;
    }
  }
  for (const std::size_t parts : {1, 3}) {
    try {
      searched(shrunk_file(bytes, bytes.size(), bytes.size() / 2), false, ab_, parts, 100);
      ADD_FAILURE() << "no failure";
    } catch (const run_error& e) {
      EXPECT_EQ(e.number(), 7031);
    }
  }
}

// A line longer than the longest a list may hold is malformed, read whole
// or in pieces; a file of such a line reads no more than about a buffer
// per part, however large it is.
TEST_F(ListChunks, ALineLongerThanTheLongestIsMalformed) {
  const std::string longest = "directories(\"/ab" + std::string(longest_line - 18, 'x') + "\")";
  ASSERT_EQ(longest.size(), longest_line);
  const std::vector<std::pair<const char*, std::string>> files = {
      {"the longest", line("/ab") + longest + "\n" + line("/ab2")},
      {"the longest with no line feed", line("/ab") + longest},
      {"one byte more", line("/ab") + longest + "\r\n" + line("/ab2")},
      {"no line feed at all", std::string(std::size_t{5} << 20, '\0')},
  };
  for (const auto& [name, text] : files) {
    SCOPED_TRACE(name);
    const auto bytes = std::make_shared<const std::string>(text);
    const auto chunks = split_into_chunks(*bytes, 3);
    EXPECT_EQ(chunked_load(chunks, false, bytes), reference_load(*bytes, false, nullptr));
    const outcome expected = reference_load(*bytes, false, &ab_);
    for (const std::size_t parts : {1, 4}) {
      EXPECT_EQ(searched(file_in_memory(text), false, ab_, parts, first_piece_size), expected);
    }
  }
}

// Lines made of the pieces that could fool a search of the raw bytes: every
// escape, carriage returns, the frame's own words, invalid UTF-8,
// characters whose case forms differ in length (ⱥ and Ⱥ) and those that
// fold into ASCII (ı, ſ), the Kelvin sign, and now and then a malformed
// line or a line with text after its parenthesis. Searched in pieces, each
// file gives the line-by-line read's matches and error, for texts that
// meet all of these, under UTF-8 and the PC's code page 437.
TEST_F(ListChunks, TheSearchOfTheRawBytesGivesTheSequentialMatches) {
  const std::vector<std::string> fragments = {"a",
                                              "b",
                                              "s",
                                              "k",
                                              "i",
                                              "/",
                                              "ab",
                                              "AB",
                                              "Ab",
                                              "ies(",
                                              "directories(\"",
                                              "\\\"",
                                              "\\\\",
                                              "\\n",
                                              "\\r",
                                              "\\x",
                                              "\r",
                                              "\xC4\xB1",
                                              "\xC5\xBF",
                                              "\xE2\x84\xAA",
                                              "\xC3\x9F",
                                              "\xFF",
                                              "\xC3",
                                              "é",
                                              "É",
                                              "\xE2\xB1\xA5",
                                              "\xC8\xBA",
                                              "\x82",
                                              "\x90",
                                              ")",
                                              "DIRECTORIES"};
  const std::vector<std::string> odd_lines = {"directories(\"/ab\"\r\n",
                                              "Directories(\"/ab\")\r\n",
                                              "directories(/ab)\r\n",
                                              "\r\n",
                                              std::string("directories(\"/a\0b\")\r\n", 21),
                                              "directories(\"/ab\") ab\")\r\n",
                                              "directories(\"/ab\")\r\r\n",
                                              "direct\rories(\"/a\rb\")\n"};
  const pc::cp437_charset cp437;
  const std::vector<std::pair<const charset*, std::vector<std::string>>> texts = {
      {&utf8_,
       {"ab", "b", "s", "k", "i", "ies(", "directories", "\")", "\"", "\\", "\r", "é", "ⱥ",
        "\xC3\x9F", "/a", "\xFF", "x", "AB/AB"}},
      {&cp437, {"AB", "\x90", "\x82", "S", "IES("}},
  };
  for (int file = 0; file < 40; ++file) {
    const int odd_one_in = file % 2 == 0 ? 40 : 5;  // mostly plain, or dense with odd bytes
    std::string text;
    for (int i = 0; i < 150; ++i) {
      if (random_() % 300 == 0) {
        text += odd_lines[random_() % odd_lines.size()];
        continue;
      }
      std::string path = "/";
      const std::size_t count = 1 + random_() % 8;
      for (std::size_t f = 0; f < count; ++f) {
        const bool plain = random_() % odd_one_in != 0;
        path += plain ? fragments[random_() % 9] : fragments[random_() % fragments.size()];
      }
      text += line(path, random_() % 3 == 0 ? "\n" : "\r\n");
    }
    SCOPED_TRACE(testing::PrintToString(text));
    const file_in_memory bytes(text);
    for (const auto& [chars, words] : texts) {
      for (const std::string& word : words) {
        const matcher wanted(*chars, chars->to_upper(word));
        for (const bool cr_escape : {false, true}) {
          const outcome expected = reference_load(text, cr_escape, &wanted);
          for (const auto& [parts, piece] :
               {std::pair<std::size_t, std::size_t>{1, first_piece_size}, {3, 64}, {2, 300}}) {
            ASSERT_EQ(searched(bytes, cr_escape, wanted, parts, piece), expected)
                << "text " << word << ", " << parts << " parts, pieces of " << piece;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace leap
