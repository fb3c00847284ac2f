// The entry conventions: which arguments are options, which are the search
// text, and what misuse looks like, from the parse and from the real program.
#include "posix/entry/command_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/posix/listed_tree.h"
#include "support/posix/run_command.h"

namespace leap::posix {
namespace {

using kind = leap::command::kind;

// Puts the program name in front, as main would receive it, so a row lists only what the user
// types. The pointers are collected after the insertion because inserting can move the strings,
// and they stay valid only until this function returns.
command parse(std::vector<std::string> args) {
  args.insert(args.begin(), "leap");
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  return parse_command(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandConventions, TellOptionsFromSearchText) {
  struct row {
    const char* name;
    std::vector<std::string> args;
    kind what;
    const char* text;
    // Set by a -- in a plain run, even when text came before it; after --list the -- still ends
    // the options but this stays false.
    bool literal = false;
    // Set only by -0 after --list.
    bool nul = false;
  };
  // Rows leave out the trailing flags they expect to be false. Words are joined by one blank, so
  // "src" and "/rr" arrive as "src /rr" with the /rr still inside the text.
  const row rows[] = {
      {"nothing", {}, kind::run, ""},
      {"words and /RR go to the dispatch", {"src", "/rr"}, kind::run, "src /rr"},
      {"a single dash is text", {"-dev"}, kind::run, "-dev"},
      {"words joined as they are", {" ", "my", "", "app"}, kind::run, "my  app"},
      {"-- ends the options", {"--", "--odd", "-h"}, kind::run, "--odd -h", true},
      {"/RR after -- is text", {"--", "lib/rrdtool"}, kind::run, "lib/rrdtool", true},
      {"-- after text", {"src", "--", "--x", "/rr"}, kind::run, "src --x /rr", true},
      {"-- alone", {"--"}, kind::run, "", true},
      {"-h", {"-h"}, kind::help, ""},
      {"--help", {"--help"}, kind::help, ""},
      {"-V", {"-V"}, kind::version, ""},
      {"--version", {"--version"}, kind::version, ""},
      {"--init", {"--init", "zsh"}, kind::init, "zsh"},
      {"--update", {"--update"}, kind::update, ""},
      {"--list alone", {"--list"}, kind::list, ""},
      {"--list TEXT", {"--list", "src", "x"}, kind::list, "src x"},
      {"--list -0 TEXT", {"--list", "-0", "src"}, kind::list, "src", false, true},
      {"--list -- --odd", {"--list", "--", "--odd"}, kind::list, "--odd"},
      {"--list -dev", {"--list", "-dev"}, kind::list, "-dev"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const command c = parse(r.args);
    // A row wrongly taken for misuse prints the parser's own reason.
    EXPECT_EQ(c.what, r.what) << c.complaint;
    EXPECT_EQ(c.text, r.text);
    EXPECT_EQ(c.literal, r.literal);
    EXPECT_EQ(c.nul_separated, r.nul);
  }
}

TEST(CommandConventions, UpdateTakesDirectoriesInTheOrderGiven) {
  struct row {
    std::vector<std::string> args;
    std::vector<std::string> directories;
  };
  const row rows[] = {
      {{"--update"}, {}},
      {{"--update", "b", "/a", "b"}, {"b", "/a", "b"}},
      {{"--update", "/rr", "-dir"}, {"/rr", "-dir"}},
      {{"--update", "a", "--", "--odd", "--"}, {"a", "--odd", "--"}},
  };
  for (const auto& r : rows) {
    const command c = parse(r.args);
    EXPECT_EQ(c.what, kind::update) << c.complaint;
    EXPECT_EQ(c.directories, r.directories);
  }
}

TEST(CommandConventions, MisuseSaysWhy) {
  struct row {
    std::vector<std::string> args;
    const char* complaint;
  };
  const row rows[] = {
      {{"--bogus"},
       "unknown option --bogus (leap --help lists the options; leap -- --bogus searches for it)"},
      {{"src", "--bogus"},
       "unknown option --bogus (leap --help lists the options; leap -- --bogus searches for it)"},
      {{"--list", "--bogus"},
       "unknown option --bogus (leap --help lists the options; leap -- --bogus searches for it)"},
      {{"--init"}, "--init takes one of bash, zsh or fish"},
      {{"--init", "tcsh"}, "--init takes one of bash, zsh or fish"},
      {{"--init", "bash", "extra"}, "--init takes one of bash, zsh or fish"},
      {{"--version", "x"}, "--version takes no other arguments"},
      {{"-V", "x"}, "-V takes no other arguments"},
      {{"--help", "x"}, "--help takes no other arguments"},
      {{"--update", "a", "--list"},
       "--list must be the first argument (leap -- TEXT searches for a text that begins with -)"},
      {{"src", "-V"},
       "-V must be the first argument (leap -- TEXT searches for a text that begins with -)"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.args[0] + (r.args.size() > 1 ? " " + r.args[1] : ""));
    const command c = parse(r.args);
    EXPECT_EQ(c.what, kind::misuse);
    EXPECT_EQ(c.complaint, r.complaint);
  }
}

TEST(CommandConventions, TheProgramEndsMisuseWithStatusTwoAndOneLine) {
  const auto r = test_support::run_command({LEAP_BINARY, "--bogus"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "leap: unknown option --bogus (leap --help lists the options; leap -- --bogus searches "
            "for it)\n");

  const auto version = test_support::run_command({LEAP_BINARY, "-V"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, test_support::run_command({LEAP_BINARY, "--version"}).out);
}

TEST(CommandConventions, TextThatLooksLikeAnOptionIsSearchedFor) {
  const test_support::listed_tree tree({"linux-dev", "--odd", "other"});
  const auto env = tree.environment(LEAP_BINARY);
  // Needs no --, since "-dev" is no option; it is found at the end of "linux-dev".
  const auto dash = test_support::run_command({LEAP_BINARY, "-dev"}, env, tree.top());
  EXPECT_EQ(dash.status, 0) << dash.err;
  EXPECT_EQ(dash.out, tree / "linux-dev\n");
  // Without the -- this word would be misuse and end with status 2.
  const auto odd = test_support::run_command({LEAP_BINARY, "--", "--odd"}, env, tree.top());
  EXPECT_EQ(odd.status, 0) << odd.err;
  EXPECT_EQ(odd.out, tree / "--odd\n");
}

// What the list folder holds, file by file: a walk would rewrite it.
std::string list_folder_contents(const test_support::listed_tree& tree) {
  std::string all;
  for (const auto& file : std::filesystem::directory_iterator(tree.cache_home() + "/leap")) {
    // The path goes in with the contents, so a file added, removed or renamed changes the result
    // as well as one rewritten with other text. The iterator throws if the folder is absent, so
    // the tree must have made it first.
    all += file.path().string() + ":\n" + test_support::read_file(file.path().string());
  }
  return all;
}

TEST(CommandConventions, AfterTheEndOfOptionsASlashRrIsTextAndNothingIsWalked) {
  const test_support::listed_tree tree({"lib", "lib/rrdtool", "rrdata"});
  const auto env = tree.environment(LEAP_BINARY);
  // Taken before the first run, so that the comparison at the end covers both runs.
  const std::string listed = list_folder_contents(tree);

  // The text holds "/rr" in its middle, yet it must be searched for whole and match one directory.
  const auto one = test_support::run_command({LEAP_BINARY, "--", "lib/rrdtool"}, env, tree.top());
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(one.out, tree / "lib/rrdtool\n");
  // Two matches and no terminal for the list: 1201, as any list would end.
  const auto two = test_support::run_command({LEAP_BINARY, "--", "/rrd"}, env, tree.top());
  // An exit status keeps only the low eight bits: 1201 - 4 * 256 = 177.
  EXPECT_EQ(two.status, 1201 % 256) << two.err;
  EXPECT_EQ(two.out, "");
  EXPECT_EQ(list_folder_contents(tree), listed) << "the list was walked again";
}

}  // namespace
}  // namespace leap::posix
