// A tree of real directories and the list file that a walk of it would have
// written, for tests that run the real program on it without walking the
// whole file system that holds it.
#pragma once

#include <string>
#include <vector>

#include "support/lists/list_file_line.h"
#include "support/posix/temp_dir.h"

namespace leap::test_support {

class listed_tree {
 public:
  // Makes each of `relative_dirs` below a new temporary directory, in order,
  // and writes the list file of the file system holding it, under
  // cache_home(), naming the top directory and then those directories.
  explicit listed_tree(const std::vector<std::string>& relative_dirs);

  // The top directory, as its real path.
  const std::string& top() const { return top_; }
  std::string operator/(const std::string& relative) const { return top_ + "/" + relative; }
  // What XDG_CACHE_HOME must be for the program to find the list file.
  std::string cache_home() const { return top_ + "/cache"; }
  // The list file, for a test that writes a list by hand.
  const std::string& list_file() const { return list_file_; }
  // The variables a run of the program in this tree needs, the given
  // program's directory first on the PATH so that `leap` is that program.
  std::vector<std::string> environment(const std::string& program) const;

 private:
  temp_dir dir_;
  std::string top_;
  std::string list_file_;
};

}  // namespace leap::test_support
