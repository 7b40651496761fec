// An item library loaded into this process. Loading it fills the catalogue
// with exactly the items it registers; unloading it empties the catalogue.
#pragma once

#include <filesystem>
#include <stdexcept>

namespace host {

// The item library could not be loaded; the message carries the loader's reason.
class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One item library at a time: the catalogue is process-wide, and loading a
// second library would replace the first one's items.
class ItemLibrary {
 public:
  explicit ItemLibrary(const std::filesystem::path &path);  // throws LoadError
  ~ItemLibrary();

  ItemLibrary(const ItemLibrary &) = delete;
  ItemLibrary &operator=(const ItemLibrary &) = delete;

 private:
  void *handle_;
};

}  // namespace host
