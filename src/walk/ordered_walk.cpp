#include "walk/ordered_walk.h"

namespace leap {

namespace {

// One directory's subdirectories. The walks of a tree share its walk_engine;
// the last one to go ends the workers and frees what is left.
class engine_directory_walk final : public directory_walk {
 public:
  engine_directory_walk(std::shared_ptr<walk_engine> walk, node* dir)
      : walk_(std::move(walk)), dir_(dir) {}

  bool next(std::string_view& name) override {
    if (done_) return false;
    if (!reached_) {
      reached_ = true;
      done_ = true;  // should reach() throw, the walk stays ended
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

  std::unique_ptr<directory_walk> descend() override {
    return std::make_unique<engine_directory_walk>(walk_, current_);
  }

 private:
  std::shared_ptr<walk_engine> walk_;
  node* dir_;
  node* current_ = nullptr;
  std::uint32_t next_ = 0;
  bool reached_ = false;
  bool done_ = false;
};

}  // namespace

std::unique_ptr<directory_walk> walk_in_order(const std::string& root, walk_options options,
                                              std::unique_ptr<directory_reader> reader) {
  auto walk = std::make_shared<walk_engine>(root, options, std::move(reader));
  node* top = walk->root();
  return std::make_unique<engine_directory_walk>(std::move(walk), top);
}

}  // namespace leap
