#include "posix/files/private_group.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace leap::posix {

namespace {

// Calls `get` (a getpwuid_r or getgrgid_r) with a buffer that grows until
// the entry fits; true when an entry was found.
template <typename Entry, typename Get>
bool look_up(Entry& entry, std::vector<char>& buffer, Get get) {
  buffer.resize(1024);
  for (;;) {
    Entry* found = nullptr;
    const int err = get(&entry, buffer.data(), buffer.size(), &found);
    if (err == ERANGE && buffer.size() < (std::size_t{1} << 24)) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    return err == 0 && found != nullptr;
  }
}

struct account {
  std::string name;
  gid_t primary_group;
};

std::optional<account> account_of(uid_t uid) {
  passwd entry;
  std::vector<char> buffer;
  if (!look_up(entry, buffer, [uid](passwd* e, char* b, std::size_t n, passwd** r) {
        return ::getpwuid_r(uid, e, b, n, r);
      })) {
    return std::nullopt;
  }
  return account{entry.pw_name, entry.pw_gid};
}

bool names_account(const std::string& member, uid_t uid) {
  passwd entry;
  std::vector<char> buffer;
  return look_up(entry, buffer,
                 [&member](passwd* e, char* b, std::size_t n, passwd** r) {
                   return ::getpwnam_r(member.c_str(), e, b, n, r);
                 }) &&
         entry.pw_uid == uid;
}

struct group_entry {
  std::string name;
  std::vector<std::string> members;
};

std::optional<group_entry> group_of(gid_t gid) {
  group entry;
  std::vector<char> buffer;
  if (!look_up(entry, buffer, [gid](group* e, char* b, std::size_t n, group** r) {
        return ::getgrgid_r(gid, e, b, n, r);
      })) {
    return std::nullopt;
  }
  group_entry found{entry.gr_name, {}};
  for (char** member = entry.gr_mem; member != nullptr && *member != nullptr; ++member) {
    found.members.emplace_back(*member);
  }
  return found;
}

// An account other than `owner` whose primary group is `gid`, by name: one
// pass over the accounts the system lists.
std::optional<std::string> other_account_in(gid_t gid, uid_t owner) {
  std::optional<std::string> other;
  ::setpwent();
  while (const passwd* entry = ::getpwent()) {
    if (entry->pw_gid == gid && entry->pw_uid != owner) {
      other = entry->pw_name;
      break;
    }
  }
  ::endpwent();
  return other;
}

group_verdict judge_now(gid_t gid, uid_t owner) {
  const std::optional<group_entry> group = group_of(gid);
  if (!group) return {std::to_string(gid), "is unknown to the system"};
  const std::optional<account> owner_account = account_of(owner);
  if (!owner_account) {
    return {group->name, "cannot be the private group of its owner (uid " + std::to_string(owner) +
                             "), who has no account"};
  }
  const std::string& user = owner_account->name;
  const auto others = [&](const std::string& other) {
    return "has members other than " + user + " (" + other + ")";
  };
  bool listed = false;
  for (const std::string& member : group->members) {
    if (member == user || names_account(member, owner)) {
      listed = true;
    } else {
      return {group->name, others(member)};
    }
  }
  if (!listed && owner_account->primary_group != gid) {
    return {group->name, "does not count " + user + " among its members"};
  }
  if (const auto other = other_account_in(gid, owner)) return {group->name, others(*other)};
  return {group->name, std::nullopt};
}

}  // namespace

group_verdict judge_group(gid_t group, uid_t owner) {
  // The account database's enumeration is one per process: one judge at a
  // time.
  static std::mutex judging;
  static std::map<std::pair<gid_t, uid_t>, group_verdict> judged;
  const std::lock_guard<std::mutex> lock(judging);
  const auto key = std::make_pair(group, owner);
  if (const auto known = judged.find(key); known != judged.end()) return known->second;
  return judged.emplace(key, judge_now(group, owner)).first->second;
}

}  // namespace leap::posix
