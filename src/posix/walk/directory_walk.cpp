#include "posix/walk/directory_walk.h"

namespace leap::posix {

namespace {

// One directory's subdirectories. The searches of a tree share its tree_walk;
// the last one to go ends the workers and frees what is left.
class tree_search final : public directory_search {
 public:
  tree_search(std::shared_ptr<tree_walk> walk, node* dir) : walk_(std::move(walk)), dir_(dir) {}

  bool next(std::string_view& name) override {
    if (done_) return false;
    if (!reached_) {
      reached_ = true;
      done_ = true;  // should reach() throw, the search stays ended
      walk_->reach(dir_);
      done_ = false;
    }
    const listing_view children = walk_->children_of(dir_);
    if (next_ == children.count) {
      done_ = true;
      walk_->finish(dir_);
      return false;
    }
    current_ = &children.nodes[next_++];
    name = current_->name_view();
    return true;
  }

  std::unique_ptr<directory_search> descend() override {
    return std::make_unique<tree_search>(walk_, current_);
  }

 private:
  std::shared_ptr<tree_walk> walk_;
  node* dir_;
  node* current_ = nullptr;
  std::uint32_t next_ = 0;
  bool reached_ = false;
  bool done_ = false;
};

}  // namespace

std::unique_ptr<directory_search> search_tree(const std::string& root, walk_options options) {
  auto walk = std::make_shared<tree_walk>(root, options);
  node* top = walk->root();
  return std::make_unique<tree_search>(std::move(walk), top);
}

}  // namespace leap::posix
