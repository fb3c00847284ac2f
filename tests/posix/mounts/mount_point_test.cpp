// The drive of a directory among a system's mount points, on the mount table
// of a macOS system: its data volume and the folders that are firmlinked into
// it belong to "/".
#include "posix/mounts/mount_point.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "posix/mounts/mount_trie.h"

namespace leap::posix {
namespace {

// As getmntinfo gives them, in mount order.
const std::vector<std::string> macos_mounts = {
    "/",
    "/dev",
    "/System/Volumes/VM",
    "/System/Volumes/Preboot",
    "/System/Volumes/Update",
    "/System/Volumes/Data",
    "/System/Volumes/Data/home",
    "/Volumes/USB KEY",
};

TEST(MountPoint, TheDataVolumeIsPartOfTheRootDrive) {
  const std::vector<std::string> drives = without_data_volume(macos_mounts);
  struct row {
    const char* real_path;
    const char* drive;
  };
  const row rows[] = {
      {"/Users/u", "/"},  // how getcwd names ~
      {"/Users/u/src", "/"},
      {"/System/Volumes/Data", "/"},
      {"/System/Volumes/Data/Users/u", "/"},  // the same folder by its other name
      {"/System/Volumes/Data/home/u", "/System/Volumes/Data/home"},  // a mount inside stays one
      {"/System/Volumes/VM", "/System/Volumes/VM"},
      {"/Volumes/USB KEY/photos", "/Volumes/USB KEY"},
      {"/Volumes/USB", "/"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.real_path);
    EXPECT_EQ(mount_point_among(r.real_path, drives), r.drive);
  }
  // Without the fold, ~ would be a drive of its own.
  EXPECT_EQ(mount_point_among("/System/Volumes/Data/Users/u", macos_mounts),
            "/System/Volumes/Data");
}

TEST(MountPoint, TheWalkOfTheRootStillStopsAtTheDataVolume) {
  // The walk takes every mount point, so the data volume's folders are walked
  // once, by their firmlinked names, and not again below /System/Volumes/Data.
  const mount_trie trie = mount_trie::below("/", macos_mounts);
  const mount_trie* at = &trie;
  for (const char* name : {"System", "Volumes", "Data"}) {
    ASSERT_NE(at = at->find(name), nullptr) << name;
  }
  EXPECT_TRUE(at->is_mount_point());
  EXPECT_EQ(trie.find("Users"), nullptr);
}

}  // namespace
}  // namespace leap::posix
