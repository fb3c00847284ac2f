// Which mounts of a mount table a path lookup reaches: a mount hidden under
// another, on the same place or on a directory above it, is no mount point.
#include "posix/mounts/visible_mounts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace leap::posix {
namespace {

TEST(VisibleMounts, LeavesOutWhatAnotherMountHides) {
  struct row {
    const char* name;
    std::vector<mount_record> table;  // id, parent, mount point, in mount order
    std::vector<std::string> visible;
  };
  const row rows[] = {
      {"mounts inside mounts", {{1, 0, "/"}, {2, 1, "/a"}, {3, 2, "/a/b"}}, {"/", "/a", "/a/b"}},
      {"mounted at ov, ov/b, then ov again",
       {{1, 0, "/"}, {2, 1, "/ov"}, {3, 2, "/ov/b"}, {4, 2, "/ov"}},
       {"/", "/ov"}},
      {"a mount inside the one on top",
       {{1, 0, "/"}, {2, 1, "/ov"}, {3, 2, "/ov"}, {4, 3, "/ov/e"}},
       {"/", "/ov", "/ov/e"}},
      {"covered by a mount on a directory above",
       {{1, 0, "/"}, {2, 1, "/x/ov/b"}, {3, 1, "/x/ov"}},
       {"/", "/x/ov"}},
      {"a mount on the directory above, made earlier, hides nothing below",
       {{1, 0, "/"}, {2, 1, "/x"}, {3, 2, "/x/ov"}},
       {"/", "/x", "/x/ov"}},
      {"the same place on one parent twice: the later is found",
       {{1, 0, "/"}, {2, 1, "/s"}, {3, 1, "/s"}, {4, 2, "/s/x"}},
       {"/", "/s"}},
      {"over the root itself", {{1, 0, "/"}, {2, 1, "/a"}, {3, 1, "/"}, {4, 3, "/b"}}, {"/", "/b"}},
      {"a root whose parent is outside the table (a container)",
       {{20, 5, "/"}, {21, 20, "/a"}},
       {"/", "/a"}},
      {"a table that goes round", {{1, 2, "/"}, {2, 1, "/b"}}, {}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(visible_mount_points(r.table), r.visible);
  }
}

}  // namespace
}  // namespace leap::posix
