#include "walk/ordered_walk.h"

#include <cstddef>
#include <utility>

namespace leap {

namespace {

// What the walks of one tree share: its engine, and how many of them are
// left. The walks of one tree are used on one thread, the walker's, so the
// count is a plain one (the walker makes and drops one walk for every
// directory, and an atomic count would cost it a locked instruction each
// time); the last walk to go ends the workers and frees what is left.
struct shared_engine {
  template <typename... arguments>
  explicit shared_engine(arguments&&... args) : engine(std::forward<arguments>(args)...) {}
  walk_engine engine;
  std::size_t walks = 0;
};

// One directory's subdirectories.
class engine_directory_walk final : public directory_walk {
 public:
  engine_directory_walk(shared_engine* shared, node* dir)
      : shared_(shared), walk_(&shared->engine), dir_(dir) {
    ++shared_->walks;
  }
  ~engine_directory_walk() override {
    if (--shared_->walks == 0) delete shared_;
  }
  engine_directory_walk(const engine_directory_walk&) = delete;
  engine_directory_walk& operator=(const engine_directory_walk&) = delete;

  bool next(std::string_view& name) override {
    if (done_) return false;
    if (!reached_) {
      reached_ = true;
      done_ = true;  // should reach() throw, the walk stays ended
      walk_->reach(dir_);
      done_ = false;
    }
    const reading_view children = walk_->children_of(dir_);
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
    return std::make_unique<engine_directory_walk>(shared_, current_);
  }

 private:
  shared_engine* shared_;
  walk_engine* walk_;
  node* dir_;
  node* current_ = nullptr;
  std::uint32_t next_ = 0;
  bool reached_ = false;
  bool done_ = false;
};

}  // namespace

std::unique_ptr<directory_walk> walk_in_order(const std::string& root, walk_options options,
                                              std::unique_ptr<directory_reader> reader) {
  auto shared = std::make_unique<shared_engine>(root, options, std::move(reader));
  node* top = shared->engine.root();
  auto walk = std::make_unique<engine_directory_walk>(shared.get(), top);
  (void)shared.release();  // the walk owns it now
  return walk;
}

}  // namespace leap
