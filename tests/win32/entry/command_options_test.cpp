// The options on Windows: read from the words of the command tail, the text
// after --list or "--" being the rest of the tail as it stands.
#include "win32/entry/command_options.h"

#include <gtest/gtest.h>

namespace leap::win32 {
namespace {

using kind = command::kind;

TEST(WindowsOptions, AreReadFromTheFirstWordOfTheTail) {
  struct row {
    const char* tail;
    kind what;
    const char* text;
    bool literal = false;
    bool nul = false;
  };
  const row rows[] = {
      {"", kind::run, ""},
      {"src  /rr  ", kind::run, "src  /rr  "},  // the dispatch's, unchanged
      {"-dev", kind::run, "-dev"},
      {"src --list", kind::run, "src --list"},
      {"-- lib/rrdtool", kind::run, "lib/rrdtool", true},
      {"--  --odd  x", kind::run, "--odd  x", true},
      {"--", kind::run, "", true},
      {"/?", kind::help, ""},
      {"-h", kind::help, ""},
      {"--help  ", kind::help, ""},
      {"-V", kind::version, ""},
      {"--version", kind::version, ""},
      {"--init PowerShell", kind::init, "PowerShell"},
      {"--update", kind::update, ""},
      {"--list", kind::list, ""},
      {"--list\tmy  dir --x", kind::list, "my  dir --x"},
      {"--list -0 src", kind::list, "src", false, true},
      {"--list -- --odd /rr", kind::list, "--odd /rr"},
      {"--list -0 -- -0", kind::list, "-0", false, true},
      // cmd keeps the blank before ">" or "|": a searched text ends before it.
      {"--list src \t ", kind::list, "src"},
      {"--list -- src ", kind::list, "src"},
      {"-- src\t", kind::run, "src", true},
      {"--list  ", kind::list, ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.tail);
    const command c = parse_command(r.tail);
    EXPECT_EQ(c.what, r.what) << c.complaint;
    EXPECT_EQ(c.text, r.text);
    EXPECT_EQ(c.literal, r.literal);
    EXPECT_EQ(c.nul_separated, r.nul);
  }
}

TEST(WindowsOptions, MisuseSaysWhy) {
  struct row {
    const char* tail;
    const char* complaint;
  };
  const row rows[] = {
      {"--bogus src",
       "unknown option --bogus (leap --help lists the options; leap -- --bogus searches for it)"},
      {"--init", "--init takes one of cmd or powershell"},
      {"--init bash", "--init takes one of cmd or powershell"},
      {"--init cmd x", "--init takes one of cmd or powershell"},
      {"--version x", "--version takes no other arguments"},
      {"/? x", "/? takes no other arguments"},
      {"--update /rr", "--update takes no other arguments"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.tail);
    const command c = parse_command(r.tail);
    EXPECT_EQ(c.what, kind::misuse);
    EXPECT_EQ(c.complaint, r.complaint);
  }
}

// The help names %LOCALAPPDATA% as it stands, so no user's path widens it.
TEST(WindowsOptions, TheHelpFitsEightyColumns) {
  const std::string_view help = help_text();
  std::size_t start = 0;
  for (std::size_t end; (end = help.find('\n', start)) != std::string_view::npos; start = end + 1) {
    EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
  }
  EXPECT_EQ(start, help.size()) << "the help ends with a newline";
}

}  // namespace
}  // namespace leap::win32
